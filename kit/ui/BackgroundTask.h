#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kit::ui {

// One job at a time on a thread of its own: work the main thread hands off when it knows a
// frame is coming, and collects when the frame is drawn, so that the work is done while the
// host waits between its ticks. The job is the caller's and must outlive it. Main thread
// only (the job runs on the task's thread, and the main thread touches nothing of the job's
// until wait returns).
class BackgroundTask {
public:
    BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    // Waits for a job under way, then ends the thread.
    ~BackgroundTask();

    // Starts job() on the task's thread, once the last job is done. Without a thread of its
    // own (the system gave none) the job runs here, at once.
    template <class Job>
    void start(Job& job) {
        startErased(&job, [](void* j) { (*static_cast<Job*>(j))(); });
    }
    // Returns once the job started last is done; at once if there is none.
    void wait();

private:
    using Call = void (*)(void*);
    void startErased(void* job, Call call);
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    void* job_ = nullptr;
    Call call_ = nullptr;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace kit::ui
