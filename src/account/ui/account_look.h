#pragma once
// What differs between the Host and Client windows' account tabs.
#include <QString>
#include <string_view>

namespace quelvane::account_ui {

struct AccountLook {
    QString tab_caption;
    QString card_caption;
    QString plan_default;
    QString second_default;      // the plan card's second line before sign-in
    std::string_view second_color;
    QString register_subtitle;
    QString welcome;             // status after sign-in, before the email
    bool show_file_transfer;     // the client adds the file-transfer state to the summary
};

AccountLook host_account_look();
AccountLook client_account_look();

}  // namespace quelvane::account_ui
