#include "app/ui_poster.h"

#include <QMetaObject>

namespace quelvane::app {

std::shared_ptr<UiPoster> UiPoster::create(QObject* context) {
    return std::make_shared<UiPoster>(context);
}

void UiPoster::post(std::function<void()> work) const {
    // Holding the lock keeps `context_` alive for the call: detach() takes the same lock before
    // the context is destroyed, and Qt discards queued calls to a destroyed receiver.
    std::lock_guard lock(mutex_);
    if (context_) QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

void UiPoster::detach() {
    std::lock_guard lock(mutex_);
    context_ = nullptr;
}

}  // namespace quelvane::app
