/*
 * Compile-time names, version text, taglines and the colour palette shared by the Qt theme code;
 * every value is a string_view into a literal, so nothing here needs construction at startup or
 * any locking.
 */
#pragma once
// The product's names and palette. Constants only; safe from any thread.
#include <string_view>

namespace quelvane::brand {

inline constexpr std::string_view APP_NAME = "Quelvane Remote";
inline constexpr std::string_view APP_SLUG = "Quelvane_Remote";
inline constexpr std::string_view VERSION = "2.1.0";
inline constexpr std::string_view TAGLINE = "Kurumsal uzaktan destek ve cihaz y\u00f6netimi.";
inline constexpr std::string_view SUBTITLE =
    "Destek operasyonlar\u0131n\u0131 sade ve g\u00fcvenli bir hizmete d\u00f6n\u00fc\u015ft\u00fcr\u00fcn.";

// Text drawn on an accent or accent_alt surface.
inline constexpr std::string_view INK = "#04111f";

// Each colour is "#rrggbb" text; qcolor turns one into a QColor, and the style sheet splices it in
// verbatim.
struct Palette {
    std::string_view bg = "#09111f";
    std::string_view panel = "#0f1b33";
    std::string_view panel_alt = "#132544";
    std::string_view panel_soft = "#1a3158";
    std::string_view text = "#f5f7fb";
    std::string_view muted = "#93a4c3";
    std::string_view accent = "#59d0ff";
    std::string_view accent_alt = "#6ef0c2";
    std::string_view warning = "#ffb86b";
    std::string_view danger = "#ff7a90";
    std::string_view success = "#8be28b";
    std::string_view border = "#29436e";
};

// The single default-built instance that the palette, style sheet and widget builders all read.
inline constexpr Palette COLORS{};

}  // namespace quelvane::brand
