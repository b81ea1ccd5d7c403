#pragma once
// Hands work from any thread to the UI thread.
//
// A window owns one UiPoster (by shared_ptr) and detaches it when it is destroyed; background
// workers keep their own shared_ptr copy. A callable posted while the window lives runs later on
// the UI thread; one posted after, or still queued when the window goes, never runs.
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace quelvane::app {

class UiPoster {
public:
    // `context` lives on the UI thread; posted work runs in its thread and dies with it.
    static std::shared_ptr<UiPoster> create(QObject* context);

    // Any thread. Returns at once.
    void post(std::function<void()> work) const;

    // UI thread, before `context` is destroyed. Later posts are dropped.
    void detach();

    explicit UiPoster(QObject* context) : context_(context) {}

private:
    mutable std::mutex mutex_;
    QObject* context_;
};

}  // namespace quelvane::app
