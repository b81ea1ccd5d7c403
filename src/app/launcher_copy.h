#pragma once
// The launcher's texts in its two languages. Constants only.
#include <string_view>

namespace quelvane::app {

struct LauncherCopy {
    std::string_view tagline, subtitle;
    std::string_view host_title, host_subtitle, host_body;
    std::string_view client_title, client_subtitle, client_body;
    std::string_view open_mode;  // "{title}" stands for the card's title
    std::string_view lang_tr, lang_en;
};

// `lang` is "tr" or "en"; anything else reads as "tr".
const LauncherCopy& COPY(std::string_view lang);

}  // namespace quelvane::app
