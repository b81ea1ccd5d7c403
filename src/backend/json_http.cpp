/*
 * Sends one JSON request over a fresh libcurl easy handle and turns the answer into Json or a
 * BackendError. json_http checks the URL, builds the header list and an optional body, and points
 * libcurl's callbacks at an Answer that collects the body bytes and the reason phrase of the last
 * status line. After a blocking perform, a status outside 2xx goes to throw_refusal, which prefers
 * the server's `detail`, then the received reason, then the standard phrase. The handle, header
 * list and URL parser sit in unique_ptrs with libcurl deleters, so every throw frees them.
 */
#include "backend/json_http.h"

#include <curl/curl.h>

#include <memory>

#include "backend/backend_error.h"
#include "backend/http_reason.h"

namespace quelvane {
namespace {

struct CurlEasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

void ensure_curl_global_init() {
    // curl_global_init is not thread-safe on every build; a function-local static runs it once.
    static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)once;
}

struct Answer {
    std::string body;
    std::string reason;  // reason phrase of the last status line
};

// Called once per received chunk; the body grows across calls. Returning the full byte count tells
// libcurl all was taken, and any other count makes it end the transfer with a write error.
size_t collect_body(char* data, size_t size, size_t count, void* user) {
    static_cast<Answer*>(user)->body.append(data, size * count);
    return size * count;
}

// Keeps the reason phrase of the final status line ("HTTP/1.1 404 Not Found").
size_t collect_header(char* data, size_t size, size_t count, void* user) {
    // Called once per header line, and status lines of every response in the exchange pass through
    // here. The reason is cleared on each status line so only the final one counts. For "HTTP/1.1
    // 404 Not Found\r\n" the spaces sit at 8 and 12, giving "Not Found" once CR and LF are
    // trimmed. "HTTP/2 200\r\n" has one space, so the reason stays empty.
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        auto& reason = static_cast<Answer*>(user)->reason;
        reason.clear();
        const auto first = line.find(' ');
        const auto second = first == line.npos ? line.npos : line.find(' ', first + 1);
        if (second != line.npos) {
            reason = std::string(line.substr(second + 1));
            while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
        }
    }
    return size * count;
}

// With no flags, curl_url_set rejects a URL that lacks a scheme, so a relative path fails here
// before libcurl is initialised or anything is sent.
void check_absolute_url(const std::string& url) {
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        throw BackendError("Gecersiz sunucu adresi: '" + url + "'");
    }
}

// The error buffer starts zeroed, so an empty first byte means libcurl left no text and the
// generic message for the code is used.
std::string connection_failure(CURLcode code, const char* detail) {
    return std::string("Baglanti hatasi: ") + (detail[0] ? detail : curl_easy_strerror(code));
}

// Order of preference: a body that does not parse throws the parser's message; a non-object names
// its JSON type; a non-null `detail` wins, a null one counts as absent. Example: 404 with body {}
// and no phrase in the status line gives "HTTP 404 " plus the standard phrase.
[[noreturn]] void throw_refusal(long status, const Answer& answer) {
    Json body;
    try {
        body = Json::parse(answer.body);
    } catch (const std::exception& e) {
        throw BackendError(e.what());
    }
    if (!body.is_object()) {
        throw BackendError("Sunucunun hata yaniti bir JSON nesnesi degil: " +
                           std::string(body.type_name()));
    }
    const auto detail = body.find("detail");
    if (detail != body.end() && !detail->is_null()) {
        throw BackendError(detail->is_string() ? detail->get<std::string>() : to_json_text(*detail));
    }
    std::string reason = answer.reason.empty() ? std::string(standard_http_reason(status)) : answer.reason;
    throw BackendError("HTTP " + std::to_string(status) + (reason.empty() ? "" : " " + reason));
}

}  // namespace

Json json_http(const JsonHttpRequest& request) {
    check_absolute_url(request.url);
    // Must run before curl_easy_init; repeated calls cost only the static check.
    ensure_curl_global_init();

    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    if (!curl) throw BackendError("Baglanti hatasi: curl_easy_init");
    CURL* h = curl.get();

    // Content-Type goes out on every request, even one without a body.
    curl_slist* raw_headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!request.token.empty()) {
        raw_headers = curl_slist_append(raw_headers, ("Authorization: Bearer " + request.token).c_str());
    }
    // Drops curl's own "Expect: 100-continue" on larger bodies: not ours to add.
    raw_headers = curl_slist_append(raw_headers, "Expect:");
    std::unique_ptr<curl_slist, CurlListDeleter> headers(raw_headers);

    std::string body;
    // An array, a scalar or {} sends no body at all.
    if (request.data && request.data->is_object() && !request.data->empty()) {
        body = to_json_text(*request.data);
    }

    Answer answer;
    // Must stay alive until perform returns, since libcurl writes into it during the transfer.
    char error_text[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);  // a "//" from a base ending in "/" goes out as is
    // Restricts the transfer to HTTP and HTTPS; other schemes fail in perform.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Keeps libcurl from using signals for its timeouts, so the call can run on any thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, collect_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer);
    // POSTFIELDS alone would make a POST; CUSTOMREQUEST keeps the caller's verb (e.g. PUT) while
    // the body is still sent. Without a body, GET is set explicitly and any other verb such as
    // DELETE goes out bodiless.
    if (!body.empty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) throw BackendError(connection_failure(code, error_text));

    long status = 0;
    // Stays 0 when no status was received.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) throw_refusal(status, answer);
    try {
        return Json::parse(answer.body);
    } catch (const std::exception& e) {
        throw BackendError(std::string("Baglanti hatasi: ") + e.what());
    }
}

}  // namespace quelvane
