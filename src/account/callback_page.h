#pragma once
// The page the loopback server gives the browser: it reads the tokens from the address fragment
// (which browsers never send to a server) and posts them back as JSON to /auth/token.
// Built once; any thread.
#include <string>

namespace quelvane {

const std::string& callback_page_html();

}  // namespace quelvane
