#include "kit/ui/BackgroundTask.h"

#include <system_error>

namespace kit::ui {

BackgroundTask::BackgroundTask() {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: jobs run where they are started.
    }
}

BackgroundTask::~BackgroundTask() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundTask::startErased(void* job, Call call) {
    if (!thread_.joinable()) {
        call(job);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        job_ = job;
        call_ = call;
        busy_ = true;
    }
    changed_.notify_all();
}

void BackgroundTask::wait() {
    if (!thread_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void BackgroundTask::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || job_ != nullptr; });
        if (stop_) return;
        void* job = job_;
        const Call call = call_;
        job_ = nullptr;
        lock.unlock();
        call(job);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace kit::ui
