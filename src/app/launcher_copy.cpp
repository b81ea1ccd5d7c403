#include "app/launcher_copy.h"

#include "brand/brand.h"

namespace quelvane::app {
namespace {

constexpr LauncherCopy kTurkish{
    .tagline = brand::TAGLINE,
    .subtitle = brand::SUBTITLE,
    .host_title = "Host",
    .host_subtitle = "Destek veren taraf",
    .host_body = "Oturum kodu olu\u015fturun, ekran\u0131n\u0131z\u0131 yay\u0131nlay\u0131n ve "
                 "cihaz y\u00f6netimini uzaktan yap\u0131n.",
    .client_title = "Client",
    .client_subtitle = "Ba\u011flanan taraf",
    .client_body = "Kod ile ba\u011flan\u0131n, uzak ekran\u0131 g\u00f6r\u00fcn ve destek al\u0131n.",
    .open_mode = "{title} Modunu A\u00e7",
    .lang_tr = "TR",
    .lang_en = "EN",
};

constexpr LauncherCopy kEnglish{
    .tagline = "Corporate remote support and device management.",
    .subtitle = "Turn support operations into a simple and secure service.",
    .host_title = "Host",
    .host_subtitle = "Support side",
    .host_body = "Create a session code, share your screen, and manage devices remotely.",
    .client_title = "Client",
    .client_subtitle = "Connecting side",
    .client_body = "Connect with a code, view the remote screen, and receive support.",
    .open_mode = "Open {title}",
    .lang_tr = "TR",
    .lang_en = "EN",
};

}  // namespace

// Only the exact string "en" selects English; "EN", an empty string or any other code returns the
// Turkish table.
const LauncherCopy& COPY(std::string_view lang) { return lang == "en" ? kEnglish : kTurkish; }

}  // namespace quelvane::app
