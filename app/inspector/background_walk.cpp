#include "app/inspector/background_walk.h"

#include <QThread>

namespace marlith::inspector {

BackgroundWalk::BackgroundWalk(QObject* parent) : QObject(parent) {}

BackgroundWalk::~BackgroundWalk() { Stop(); }

void BackgroundWalk::Start(std::function<void(WalkProgress&)> work, std::function<void()> done) {
    Stop();
    auto progress = std::make_shared<WalkProgress>();
    progress_ = progress;
    thread_ = QThread::create([work = std::move(work), progress] { work(*progress); });
    QThread* thread = thread_;
    const std::uint64_t walk = ++walks_;
    connect(thread, &QThread::finished, this, [this, walk, thread, progress, done = std::move(done)] {
        if (walk != walks_) return; // stopped, and maybe replaced, meanwhile
        thread_ = nullptr;
        thread->deleteLater();
        if (!progress->cancel.load()) done();
    });
    thread->start();
}

void BackgroundWalk::Cancel() {
    if (progress_) progress_->cancel.store(true);
}

void BackgroundWalk::Stop() {
    if (!thread_) return;
    Cancel();
    thread_->wait();
    // Its finished signal may still be queued: it must find the walk no longer current.
    ++walks_;
    delete thread_;
    thread_ = nullptr;
}

} // namespace marlith::inspector
