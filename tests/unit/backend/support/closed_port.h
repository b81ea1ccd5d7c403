#pragma once
// A loopback port on which nothing listens: bound once, then released.
#include <boost/asio/ip/tcp.hpp>

namespace quelvane::testing {

inline unsigned short closed_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace quelvane::testing
