#pragma once
// Internal engine behind RoomConnection: the channel thread, its io_context, the write
// serialisation and the callback guard. See room_connection.h for the thread contract.
//
// Every write happens on the io thread (Beast streams are not thread-safe): a sender on another
// thread hands its frame over and waits for the write to finish; a sender on the channel thread
// starts the write itself and keeps running the io loop until it is done. `send_mutex_` lets one
// message out at a time. The thread holds a shared_ptr to the channel, so it never outlives
// what it touches.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "backend/room_callbacks.h"
#include "backend/room_connection.h"
#include "backend/ws_transport.h"

namespace quelvane {

class RoomChannel : public std::enable_shared_from_this<RoomChannel> {
public:
    RoomChannel(std::string url, std::string first_frame, RoomCallbacks callbacks, RoomKeepalive keepalive);

    void start();
    void send_text(std::string_view text) noexcept;
    void disconnect() noexcept;
    void abandon() noexcept;
    bool connected() const noexcept { return connected_; }

private:
    void run();
    bool on_channel_thread() const noexcept;
    template <class Handler> bool post(Handler&& handler);
    void send_from_channel_thread(std::string_view text);
    void request_close();

    // io thread only
    void on_open(boost::system::error_code ec);
    void on_first_frame_written();
    void read_next();
    void on_read(boost::system::error_code ec);
    void dispatch(std::string_view frame);
    void arm_ping();
    void close_now();
    void finish(boost::system::error_code ec);
    template <class Call> void deliver(Call&& call);

    boost::asio::io_context io_;  // first: destroyed after everything that uses it
    std::unique_ptr<WsTransport> transport_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer ping_timer_;
    boost::asio::steady_timer pong_deadline_;

    const std::string url_;
    const std::string first_frame_;
    const RoomCallbacks callbacks_;
    const RoomKeepalive keepalive_;

    std::atomic<bool> started_{false};
    std::atomic<bool> open_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> abandoned_{false};
    std::atomic<std::thread::id> channel_thread_{};

    std::mutex send_mutex_;      // one message on the wire at a time
    std::mutex post_mutex_;      // guards finished_
    bool finished_ = false;      // io loop over: nothing posted runs any more
    std::mutex callback_mutex_;  // held while a callback runs, so abandon() can wait for it

    // io thread only
    bool ended_ = false;
    bool closing_ = false;
    bool ping_in_flight_ = false;
    bool awaiting_pong_ = false;
    std::string lost_reason_;
};

}  // namespace quelvane
