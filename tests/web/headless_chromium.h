#pragma once
// Loads an address in a fresh headless Chromium profile and returns the document as it stands
// once the page's scripts and their requests have settled.
#include <string>

namespace quelvane::testing {

std::string chromium_dump_dom(const std::string& url);

}  // namespace quelvane::testing
