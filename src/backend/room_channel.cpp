/*
 * Runs one WebSocket relay session on a detached thread that owns its own io_context. start()
 * launches run(), which parses the address, opens the transport, writes the first frame, then
 * loops reading one frame and dispatching it to callbacks while a ping timer watches the link.
 * Other threads reach the loop only through post(), which refuses once finished_ is set; the
 * channel thread writes directly and pumps the loop itself. Flags read across threads are atomics,
 * while ended_, closing_ and the ping state are changed only on the channel thread. finish() is
 * the single end point that stops timers, aborts the transport and reports the end.
 */
#include "backend/room_channel.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>
#include <future>
#include <openssl/crypto.h>

#include "backend/room_event.h"
#include "backend/ws_address.h"

namespace quelvane {

namespace asio = boost::asio;
using error_code = boost::system::error_code;

namespace {
// Longest wait of each run_one_for while the channel thread waits for the send lock or its own
// write, so the lock is retried at least every 5 ms.
constexpr auto kPumpSlice = std::chrono::milliseconds(5);
}

RoomChannel::RoomChannel(std::string url, std::string first_frame, RoomCallbacks callbacks,
                         RoomKeepalive keepalive)
    : ping_timer_(io_), pong_deadline_(io_), url_(std::move(url)), first_frame_(std::move(first_frame)),
      callbacks_(std::move(callbacks)), keepalive_(keepalive) {}

void RoomChannel::start() {
    if (started_.exchange(true)) return;
    // The thread holds a shared_ptr, so the channel lives until run() returns even after its
    // RoomConnection is gone.
    std::thread([self = shared_from_this()] { self->run(); }).detach();
}

// Before run() stores its id, the stored id names no thread, so this is false everywhere.
bool RoomChannel::on_channel_thread() const noexcept { return channel_thread_ == std::this_thread::get_id(); }

template <class Handler>
bool RoomChannel::post(Handler&& handler) {
    // Checking finished_ under the lock means a handler is either queued before the final poll in
    // run() or refused with false, never left unrun while a sender waits.
    std::lock_guard lock(post_mutex_);
    if (finished_) return false;
    asio::post(io_, std::forward<Handler>(handler));
    return true;
}

void RoomChannel::run() {
    // Set before any handler exists, so every handler sees itself on the channel thread.
    channel_thread_ = std::this_thread::get_id();
    if (const auto address = parse_ws_address(url_)) {
        transport_ = make_ws_transport(io_, *address);
        // A pong clears the pending deadline, letting the next ping start a fresh one.
        transport_->set_pong_observer([this] {
            awaiting_pong_ = false;
            pong_deadline_.cancel();
        });
        transport_->async_open([this](error_code ec) { on_open(ec); });
    } else {
        // finish() then reports this text through on_error and on_disconnected, running them on
        // this thread before the loop starts.
        lost_reason_ = "Gecersiz relay adresi: '" + url_ + "'";
        finish({});
    }
    try {
        // Returns once no work is left, which finish() brings about by cancelling the timers and
        // aborting the transport.
        io_.run();
    } catch (...) {
        // Nothing of ours throws out of a handler; a library failure ends the channel quietly.
    }
    {
        std::lock_guard lock(post_mutex_);
        finished_ = true;
    }
    // Hand-overs posted before the loop ended still run, so their senders stop waiting.
    io_.restart();
    io_.poll();
    // The process does not wait for this thread: free OpenSSL's per-thread state now rather
    // than in a thread-exit hook that may never run.
    OPENSSL_thread_stop();
}

void RoomChannel::send_text(std::string_view text) noexcept {
    try {
        // `text` stays a view into the caller's buffer; that works because the caller waits below
        // until the write completes.
        if (!started_ || !open_) return;
        if (on_channel_thread()) return send_from_channel_thread(text);
        std::lock_guard lock(send_mutex_);
        // Checked again because the socket may have closed while this sender waited for the lock.
        if (!open_) return;
        std::promise<void> written;
        auto done = written.get_future();
        const bool posted = post([this, text, written = std::move(written)]() mutable {
            if (ended_ || !open_) return written.set_value();
            // The promise moves into a shared_ptr so the completion handler can carry it by copy;
            // the write's error is ignored, and only completion releases the sender.
            auto shared = std::make_shared<std::promise<void>>(std::move(written));
            transport_->async_write_text(asio::buffer(text.data(), text.size()),
                                         [shared](error_code) { shared->set_value(); });
        });
        if (posted) done.wait();  // a dropped hand-over breaks the promise, which ends the wait
    } catch (...) {
        // Send failures are swallowed by contract.
    }
}

void RoomChannel::send_from_channel_thread(std::string_view text) {
    // Another sender may hold the lock while its write waits for this very thread: keep the loop
    // running until the lock is ours.
    std::unique_lock lock(send_mutex_, std::try_to_lock);
    while (!lock.owns_lock()) {
        io_.run_one_for(kPumpSlice);
        lock.try_lock();
    }
    if (ended_ || !open_) return;
    bool done = false;
    // `done` lives on this stack and the loop below runs until it is set; meanwhile other ready
    // handlers of the loop run inside this call.
    transport_->async_write_text(asio::buffer(text.data(), text.size()), [&done](error_code) { done = true; });
    while (!done) io_.run_one_for(kPumpSlice);
}

void RoomChannel::disconnect() noexcept {
    if (!started_) return;
    // send_text returns only after "leave" is written or skipped, so the close is requested after
    // it.
    send_text(R"({"type": "leave"})");
    request_close();
}

void RoomChannel::abandon() noexcept {
    // On the channel thread the callback lock may already be held by this thread's running
    // callback, so the flag is set without it.
    if (on_channel_thread()) {
        abandoned_ = true;
    } else {
        std::lock_guard lock(callback_mutex_);  // waits for a running callback to return
        abandoned_ = true;
    }
    if (started_) request_close();
}

void RoomChannel::request_close() {
    try {
        if (on_channel_thread()) return close_now();
        // After the loop has finished the post is refused, which is harmless since the channel has
        // already ended.
        post([self = shared_from_this()] { self->close_now(); });
    } catch (...) {
    }
}

void RoomChannel::close_now() {
    if (ended_ || closing_ || !transport_) return;
    closing_ = true;
    // Aborting makes the pending open fail, and on_open then calls finish().
    if (!open_) return transport_->abort();  // still connecting: give up the attempt
    transport_->async_close([this](error_code ec) {
        // A failed close handshake aborts the socket so the pending read fails and finish() runs.
        if (ec && !ended_) transport_->abort();
    });
}

void RoomChannel::on_open(error_code ec) {
    // A close requested while connecting ends the attempt here.
    if (ec || closing_) return finish(ec);
    if (first_frame_.empty()) return on_first_frame_written();
    transport_->async_write_text(asio::buffer(first_frame_), [this](error_code write_ec) {
        if (write_ec || closing_) return finish(write_ec);
        on_first_frame_written();
    });
}

void RoomChannel::on_first_frame_written() {
    // open_ turns true only after the first frame, so no sent message can go out ahead of the
    // token or hello.
    open_ = true;
    arm_ping();
    read_next();
}

void RoomChannel::read_next() {
    transport_->async_read(buffer_, [this](error_code ec) { on_read(ec); });
}

void RoomChannel::on_read(error_code ec) {
    if (ec) return finish(ec);
    // The frame is copied and the buffer emptied before dispatch, so the next read starts empty.
    // The read is restarted only after the callbacks return, which keeps frames one at a time.
    const std::string frame = boost::beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    dispatch(frame);
    read_next();
}

template <class Call>
void RoomChannel::deliver(Call&& call) {
    // Held during the call so abandon() on another thread waits; abandoned_ is checked under the
    // same lock.
    std::lock_guard lock(callback_mutex_);
    if (abandoned_) return;
    try {
        call();
    } catch (...) {
        // A failing callback must not stop the channel; the next frame is read as usual.
    }
}

void RoomChannel::dispatch(std::string_view frame) {
    RoomEvent event = interpret_room_frame(frame);
    switch (event.kind) {
    case RoomEvent::Kind::Ignored:
        break;
    case RoomEvent::Kind::PeerConnected:
        // Set before the callback, so connected() is already true inside on_connected.
        connected_ = true;
        if (callbacks_.on_connected) deliver([&] { callbacks_.on_connected(); });
        break;
    case RoomEvent::Kind::PeerDisconnected:
        connected_ = false;
        [[fallthrough]];
    case RoomEvent::Kind::SessionEnded:
        if (callbacks_.on_disconnected) deliver([&] { callbacks_.on_disconnected(event.text); });
        break;
    case RoomEvent::Kind::Message:
        if (callbacks_.on_message) deliver([&] { callbacks_.on_message(event.message); });
        break;
    case RoomEvent::Kind::Error:
        if (callbacks_.on_error) deliver([&] { callbacks_.on_error(event.text); });
        break;
    }
}

void RoomChannel::arm_ping() {
    ping_timer_.expires_after(keepalive_.ping_interval);
    // Example with 20 s interval and 10 s timeout: a ping at 20 s starts a deadline; a pong at 25
    // s cancels it; with no pong, the socket is aborted at 30 s. A new ping is skipped while the
    // last one is still being written. Cancelled waits return at once.
    ping_timer_.async_wait([this](error_code ec) {
        if (ec || ended_) return;
        if (!ping_in_flight_) {
            ping_in_flight_ = true;
            transport_->async_ping([this](error_code) { ping_in_flight_ = false; });
        }
        if (!awaiting_pong_) {  // the deadline runs from the oldest unanswered ping
            awaiting_pong_ = true;
            pong_deadline_.expires_after(keepalive_.pong_timeout);
            pong_deadline_.async_wait([this](error_code deadline_ec) {
                if (deadline_ec || ended_) return;
                lost_reason_ = "ping/pong timed out";
                transport_->abort();
            });
        }
        arm_ping();
    });
}

void RoomChannel::finish(error_code ec) {
    if (ended_) return;
    ended_ = true;
    open_ = false;
    ping_timer_.cancel();
    pong_deadline_.cancel();
    if (transport_) transport_->abort();

    std::string failure = lost_reason_;
    // An error is reported only when it is unexpected: a close we asked for or a normal close by
    // the peer gives only on_disconnected with "Baglanti kesildi".
    if (failure.empty() && ec && !closing_ && ec != boost::beast::websocket::error::closed) failure = ec.message();
    if (!failure.empty() && callbacks_.on_error) deliver([&] { callbacks_.on_error(failure); });
    connected_ = false;
    if (callbacks_.on_disconnected) deliver([&] { callbacks_.on_disconnected("Baglanti kesildi"); });
}

}  // namespace quelvane
