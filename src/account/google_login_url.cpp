/*
 * Builds the address that starts Google sign-in at the auth service, with the loopback callback
 * address form-encoded into its redirect_to parameter; supabase_url supplies the default base.
 */
#include "account/google_login_url.h"

namespace quelvane {

const std::string& supabase_url() {
    static const std::string value = QUELVANE_SUPABASE_URL;
    return value;
}

std::string form_encode(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // Any other byte, UTF-8 bytes included, becomes %XX in uppercase hex from its high and
            // low nibble: ':' (0x3A) gives %3A and '/' gives %2F.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string build_google_login_url(unsigned short port, const std::string& base) {
    const std::string redirect = std::string("http://") + CALLBACK_HOST + ":" + std::to_string(port) + "/auth/callback";
    return base + "/auth/v1/authorize?provider=google&redirect_to=" + form_encode(redirect);
}

}  // namespace quelvane
