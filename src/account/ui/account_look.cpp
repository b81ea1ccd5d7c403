/*
 * Supplies the fixed texts, the accent colour and the file-transfer flag that make the shared
 * account tab read as the Host or the Client version. Each function returns a fresh AccountLook by
 * value, built with designated initializers that must stay in the struct's member order.
 */
#include "account/ui/account_look.h"

#include "brand/brand.h"

namespace quelvane::account_ui {

AccountLook host_account_look() {
    // Host version: the second line uses the alternate accent colour, and the summary leaves out
    // the file-transfer state.
    return {.tab_caption = QStringLiteral("Giris ve Plan"),
            .card_caption = QStringLiteral("Hesap Erisimi"),
            .plan_default = QStringLiteral(
                "Hesap bilgileri girildiginde plan limitleri ve kullanim ozeti burada gosterilir."),
            .second_default = QStringLiteral(
                "Starter ve Pro planlari, destek hizmetini paketli bir teklife donusturmak icin en "
                "uygun seviyelerdir."),
            .second_color = brand::COLORS.accent_alt,
            .register_subtitle = QStringLiteral(
                "Daha sonra bu hesabi paketli destek hizmeti icin kullanabilirsiniz."),
            .welcome = QStringLiteral("Hos geldiniz, "),
            .show_file_transfer = false};
}

AccountLook client_account_look() {
    // Client version: the second line uses the main accent colour, and show_file_transfer appends
    // the file-transfer state to the plan summary after sign-in.
    return {.tab_caption = QStringLiteral("Giris ve Hesap"),
            .card_caption = QStringLiteral("Kullanici Girisi"),
            .plan_default = QStringLiteral(
                "Giristen sonra plan sinirlari ve baglanti kapsaminiz burada gorunur."),
            .second_default = QStringLiteral(
                "Starter ve Pro seviyeleri, daha uzun seanslar ve daha profesyonel destek akisi "
                "sunar."),
            .second_color = brand::COLORS.accent,
            .register_subtitle = QStringLiteral(
                "Bu hesap ile destek seanslarinizi kurumsal bicimde yonetebilirsiniz."),
            .welcome = QStringLiteral("Giris basarili: "),
            .show_file_transfer = true};
}

}  // namespace quelvane::account_ui
