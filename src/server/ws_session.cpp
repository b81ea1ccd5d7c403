/*
 * Runs one relay WebSocket peer, host or client, of a room. After the handshake the session is
 * tracked, a hello timer starts, and one first frame of at most 64 KiB is read. A host must send a
 * token and a client a client_hello, and Room::attach decides admission. Admitted peers read
 * messages up to max_message and hand them to the room, which passes the other side's frames back
 * through send. All outgoing frames and the close go through one queue written one entry at a
 * time. Droppable screen frames are shed past backlog_bytes, the peer is cut off past
 * backlog_hard, and finish detaches and untracks the session once.
 */
#include "server/ws_session.h"

#include <boost/asio/post.hpp>

#include "common/json_text.h"
#include "server/frame_scan.h"
#include "server/log.h"
#include "server/room_registry.h"

namespace quelvane::server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {
constexpr std::size_t kFirstFrameMax = 64 * 1024;
// Caps each read_some call, so the buffer grows by at most 1 MiB per read.
constexpr std::size_t kReadChunk = 1024 * 1024;

// Returns a pointer into j, valid only while j lives; null when the key is missing or not a
// string.
const std::string* text_field(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}
}  // namespace

WsSession::WsSession(net::ip::tcp::socket&& socket, Context& ctx, std::string address, std::string code, Role role)
    : ws_(std::move(socket)),
      ctx_(ctx),
      address_(std::move(address)),
      code_(std::move(code)),
      role_(role),
      hello_timer_(ws_.get_executor()) {}

void WsSession::run(beast::http::request<beast::http::string_body> request) {
  // The TCP-level timeout is turned off so the WebSocket timeouts set below are the ones that
  // apply.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(30);
  timeouts.idle_timeout = std::chrono::seconds(ctx_.settings.idle_timeout_secs);
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(beast::http::field::server, "quelvane-server"); }));
  // The size bound is applied while reading, so that an oversize message can be answered.
  ws_.read_message_max(0);
  // With auto-fragmentation off, each outgoing message goes out as a single frame.
  ws_.auto_fragment(false);
  ws_.async_accept(request, [self = shared_from_this()](boost::system::error_code ec) { self->on_accept(ec); });
}

void WsSession::on_accept(boost::system::error_code ec) {
  if (ec) return;
  // Tracked even when refused just below, so close_all and session_count see the session until
  // finish.
  ctx_.rooms.track(shared_from_this());
  if (ctx_.guesses.blocked(address_)) {
    refuse("Cok fazla hatali deneme. Lutfen biraz sonra tekrar deneyin.", false);
    return;
  }
  hello_timer_.expires_after(std::chrono::seconds(ctx_.settings.hello_timeout_secs));
  hello_timer_.async_wait([self = shared_from_this()](boost::system::error_code e) {
    // The flags are checked because the timer can fire after the first frame was handled or a
    // refusal started.
    if (!e && !self->admitted_ && !self->closing_) self->refuse("Ilk mesaj zamaninda gelmedi.", false);
  });
  do_read();
}

void WsSession::do_read() {
  reading_ = true;
  std::size_t bound = admitted_ ? ctx_.settings.max_message : kFirstFrameMax;
  // Total buffered bytes are held to at most bound+1, so an oversize message is detected without
  // buffering more. E.g. bound 65536 with 65000 buffered allows 537 more bytes, reaching 65537.
  std::size_t room_left = bound + 1 - std::min(in_.size(), bound + 1);
  ws_.async_read_some(in_, std::min(room_left, kReadChunk),
                      [self = shared_from_this()](boost::system::error_code ec, std::size_t) { self->on_read(ec); });
}

void WsSession::on_read(boost::system::error_code ec) {
  reading_ = false;
  if (ec) {
    finish();
    return;
  }
  std::size_t bound = admitted_ ? ctx_.settings.max_message : kFirstFrameMax;
  if (in_.size() > bound) {
    // A fresh buffer releases the oversize data right away.
    in_ = beast::flat_buffer();
    if (!admitted_) {
      refuse("Gecersiz ilk mesaj.", false);
    } else {
      log_info("relay: oversize message closes a peer of room " + code_);
      // Detached first so the room stops forwarding to this peer; left_ keeps finish from
      // detaching a second time.
      if (room_) room_->detach(role_, this);
      left_ = true;
      refuse("Mesaj cok buyuk.", false, websocket::close_code::too_big);
    }
    return;
  }
  if (!ws_.is_message_done()) {
    // The message is still incomplete, so its next frames are gathered into the same buffer.
    do_read();
    return;
  }
  auto view = std::string_view(static_cast<const char*>(in_.data().data()), in_.size());
  bool is_text = ws_.got_text();
  if (!admitted_) {
    // Copied before the buffer is consumed, because the buffer is reused for later reads.
    std::string first(view);
    in_.consume(in_.size());
    on_first_frame(first, is_text);
    return;
  }
  on_message(view, is_text);
  in_.consume(in_.size());
  // After a large message the buffer is shrunk once its capacity passes 2 MiB.
  if (in_.capacity() > 2 * kReadChunk) in_.shrink_to_fit();
  do_read();
}

void WsSession::on_first_frame(const std::string& text, bool is_text) {
  hello_timer_.cancel();
  // A refusal already under way, e.g. from the hello timer, makes this frame moot.
  if (closing_) return;
  // Parsing runs with exceptions off; binary frames or bad JSON yield a non-object and are
  // refused.
  auto j = is_text ? Json::parse(text, nullptr, false) : Json();
  if (!j.is_object()) {
    refuse("Gecersiz ilk mesaj.", false);
    return;
  }
  if (role_ == Role::host) {
    const auto* token = text_field(j, "token");
    if (token == nullptr) {
      refuse("Gecersiz ilk mesaj: token bekleniyordu.", false);
      return;
    }
    auto room = ctx_.rooms.find(code_);
    if (!room) {
      // Passing true counts a failed guess against this address, as do the other refusals that
      // pass true.
      refuse("Oda bulunamadi.", true);
      return;
    }
    auto user = ctx_.tokens.resolve(*token);
    if (!user) {
      refuse("Oturum gecersiz veya suresi dolmus.", true);
      return;
    }
    admit(room, user->id);
    return;
  }
  const auto* type = text_field(j, "type");
  if (type == nullptr || *type != "client_hello") {
    refuse("Gecersiz ilk mesaj: client_hello bekleniyordu.", false);
    return;
  }
  auto room = ctx_.rooms.find(code_);
  if (!room) {
    refuse("Oda bulunamadi.", true);
    return;
  }
  admit(room, 0);
  // Device details are recorded only for a client that was actually admitted.
  if (!admitted_) return;
  const auto* machine = text_field(j, "machine_id");
  if (machine == nullptr || machine->empty()) return;
  const auto* name = text_field(j, "device_name");
  const auto* platform = text_field(j, "platform");
  // last_seen_at is taken in milliseconds; a missing name or platform is stored as "-".
  Device device{*machine, name != nullptr ? *name : "-", platform != nullptr ? *platform : "-",
                std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count(), 0};
  try {
    // Recorded under the room owner's account. A store failure is only logged, and the peer stays
    // connected.
    ctx_.store.record_device(room->owner_id(), device);
  } catch (const std::exception& e) {
    log_error(std::string("relay: device record failed: ") + e.what());
  }
}

void WsSession::admit(const std::shared_ptr<Room>& room, std::int64_t user_id) {
  switch (room->attach(role_, user_id, shared_from_this())) {
    case Room::Admission::admitted:
      admitted_ = true;
      room_ = room;
      // A successful admission clears this address's failed guesses.
      ctx_.guesses.clear(address_);
      log_debug(std::string("relay: ") + (role_ == Role::host ? "host" : "client") + " joined room " + code_);
      // Reading resumes with the larger max_message bound now that admitted_ is set.
      do_read();
      return;
    case Room::Admission::ended:
      refuse("Oda bulunamadi.", true);
      return;
    case Room::Admission::wrong_owner:
      refuse("Bu oda bu hesaba ait degil.", true);
      return;
    case Room::Admission::taken:
      // A full room is not counted as a guess, since the code itself was valid.
      refuse(role_ == Role::host ? "Odada zaten bir host var." : "Oda dolu: odada zaten bir istemci var.", false);
      return;
  }
}

void WsSession::on_message(std::string_view text, bool is_text) {
  if (left_ || !room_) return;
  auto type = is_text ? scan_message_type(text) : std::nullopt;
  if (type && *type == "leave") {
    left_ = true;
    room_->detach(role_, this);
    // The close is queued after any pending frames, so the peer still receives them.
    close_after_send();
    return;
  }
  bool droppable = type && *type == "screen_data";
  // Wrapped once in a shared string so the same bytes can sit in the other peer's queue.
  room_->forward(role_, std::make_shared<const std::string>(text), is_text, droppable);
}

void WsSession::refuse(const std::string& msg, bool count_guess, websocket::close_code code) {
  if (count_guess) ctx_.guesses.fail(address_);
  log_info("relay: refused a peer of room " + code_ + ": " + msg);
  // An error frame and then a close entry are queued. closing_ is set only after both, so both
  // pass enqueue's check and any later sends are ignored.
  enqueue({relay_message("error", "msg", msg), true, false, false, code});
  enqueue({nullptr, true, false, true, code});
  closing_ = true;
}

void WsSession::send(SharedText data, bool text, bool droppable) {
  // The caller, often the room on another peer's behalf, does not touch the queue directly; the
  // frame is posted to this session's executor.
  net::post(ws_.get_executor(), [self = shared_from_this(), data = std::move(data), text, droppable]() mutable {
    self->enqueue({std::move(data), text, droppable, false});
  });
}

void WsSession::close_after_send(websocket::close_code code) {
  net::post(ws_.get_executor(), [self = shared_from_this(), code] {
    // Only the first close request queues a close entry.
    if (self->closing_) return;
    self->enqueue({nullptr, true, false, true, code});
    self->closing_ = true;
  });
}

void WsSession::shutdown() { close_after_send(websocket::close_code::going_away); }

void WsSession::enqueue(Outgoing out) {
  if (closing_ || finished_) return;
  // Close entries carry no data and add 0 bytes.
  queued_bytes_ += out.data ? out.data->size() : 0;
  queue_.push_back(std::move(out));
  // Past the soft limit, old droppable frames are shed first; the peer is cut only if the queue
  // still exceeds the hard limit.
  if (queued_bytes_ > ctx_.settings.backlog_bytes) drop_old_frames();
  if (queued_bytes_ > ctx_.settings.backlog_hard) {
    log_warn("relay: a peer of room " + code_ + " reads too slowly; cut off");
    cut_off();
    return;
  }
  if (!writing_) do_write();
}

void WsSession::drop_old_frames() {
  // The entry being written stays; the newest frame is the one worth keeping.
  auto it = queue_.begin() + (writing_ ? 1 : 0);
  // Skips non-droppable entries and always keeps the last one. E.g. with an 8 MiB limit and
  // [writing 1, screen 4, screen 4, screen 4] = 13 MiB, the first two waiting screens go, leaving
  // 5 MiB.
  while (it != queue_.end() && queued_bytes_ > ctx_.settings.backlog_bytes) {
    if (it->droppable && std::next(it) != queue_.end()) {
      queued_bytes_ -= it->data->size();
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}

void WsSession::do_write() {
  writing_ = true;
  auto& front = queue_.front();
  if (front.close) {
    // After the close handshake the queue is emptied. finish runs here only if no read is pending;
    // otherwise the read's error reaches finish.
    ws_.async_close(front.code, [self = shared_from_this()](boost::system::error_code) {
      self->writing_ = false;
      self->queue_.clear();
      self->queued_bytes_ = 0;
      if (!self->reading_) self->finish();
    });
    return;
  }
  // Each entry sets its own text or binary mode just before it is written.
  ws_.text(front.text);
  ws_.async_write(net::buffer(*front.data),
                  [self = shared_from_this()](boost::system::error_code ec, std::size_t) { self->on_write(ec); });
}

void WsSession::on_write(boost::system::error_code ec) {
  if (!queue_.empty()) {
    // The written entry stays at the front until now, which is why drop_old_frames and cut_off
    // step over it.
    queued_bytes_ -= queue_.front().data->size();
    queue_.pop_front();
  }
  if (ec) {
    writing_ = false;
    cut_off();
    return;
  }
  if (queue_.empty()) {
    writing_ = false;
    return;
  }
  do_write();
}

void WsSession::cut_off() {
  closing_ = true;
  // A write in flight still reads the front entry's bytes.
  while (queue_.size() > (writing_ ? 1u : 0u)) {
    queued_bytes_ -= queue_.back().data ? queue_.back().data->size() : 0;
    queue_.pop_back();
  }
  beast::error_code ignored;
  // Shutdown and cancel make any pending read or write complete with an error, and those handlers
  // then reach finish.
  beast::get_lowest_layer(ws_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(ws_).cancel();
  // With nothing pending, no handler will call finish, so it runs now.
  if (!reading_ && !writing_) finish();
}

void WsSession::finish() {
  // Several paths (read error, close completion, cut-off) can reach finish; only the first one
  // does the work.
  if (finished_) return;
  finished_ = true;
  hello_timer_.cancel();
  // A peer that already left or was detached for oversize is not detached again.
  if (room_ && !left_) room_->detach(role_, this);
  room_.reset();
  // Untracking comes last, so the shutdown drain counts this session until it is fully done.
  ctx_.rooms.untrack(this);
}

}  // namespace quelvane::server
