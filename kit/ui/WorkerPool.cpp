#include "kit/ui/WorkerPool.h"

#include <algorithm>
#include <system_error>

namespace kit::ui {

WorkerPool::WorkerPool(unsigned helpers) {
    helpers = std::min(helpers, kMostParts - 1);
    threads_.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            threads_.emplace_back([this, part = i + 1] { work(part); });
        } catch (const std::system_error&) {
            // No more threads to be had: the parts there are share the work.
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

unsigned WorkerPool::helpersForThisMachine() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(cores - 1, kMostParts - 1) : 0u;
}

void WorkerPool::runErased(void* job, Call call) {
    if (threads_.empty()) {
        call(job, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = job;
        call_ = call;
        pending_ = static_cast<unsigned>(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    call(job, 0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
}

void WorkerPool::work(unsigned part) {
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        void* job = job_;
        const Call call = call_;
        lock.unlock();
        call(job, part);
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}

} // namespace kit::ui
