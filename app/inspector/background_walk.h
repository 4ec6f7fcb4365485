// A walk on a thread of its own, so that the window repaints and takes input while a
// file of a million chunks is read; its progress can be read and it can be cancelled.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "app/inspector/chunk_index.h"

class QThread;

namespace marlith::inspector {

class BackgroundWalk : public QObject {
public:
    explicit BackgroundWalk(QObject* parent = nullptr);
    // Cancels the walk and waits for its thread.
    ~BackgroundWalk() override;

    // Runs `work` on a new thread, after cancelling any walk still running; then `done`
    // on this object's thread, unless cancelled first.
    void Start(std::function<void(WalkProgress&)> work, std::function<void()> done);
    void Cancel();
    bool Running() const { return thread_ != nullptr; }
    // The offset of the last chunk the walk reached.
    std::uint64_t Offset() const { return progress_ ? progress_->offset.load() : 0; }

private:
    void Stop();

    QThread* thread_ = nullptr;
    std::uint64_t walks_ = 0; // walks started or stopped, so that a late signal knows it is stale
    std::shared_ptr<WalkProgress> progress_;
};

} // namespace marlith::inspector
