#pragma once
// Opens an address in the user's default browser (xdg-open), without a shell; does not wait
// for the browser and does not report whether it opened. Any thread.
#include <string>

namespace quelvane {

void open_in_default_browser(const std::string& url);

}  // namespace quelvane
