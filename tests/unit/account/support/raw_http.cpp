#include "raw_http.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>

namespace quelvane::testing {

RawAnswer raw_http(unsigned short port, const std::string& request_text) {
    namespace asio = boost::asio;
    namespace http = boost::beast::http;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(socket, asio::buffer(request_text));
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    // Blocks until one complete response has been read; a broken connection throws.
    http::read(socket, buffer, response);
    RawAnswer answer{static_cast<int>(response.result_int()), {}, response.body()};
    for (const auto& field : response) {
        std::string name(field.name_string());
        // Lowercasing lets tests look up "content-type" whatever case the server used; a repeated
        // header keeps its last value.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer.headers[name] = std::string(field.value());
    }
    return answer;
}

std::string post_request(const std::string& target, const std::string& body, const std::string& extra_headers) {
    // Content-Length counts the body's bytes, 2 for "{}", and follows any extra headers.
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace quelvane::testing
