#pragma once
#include <condition_variable>
#include <type_traits>
#include <mutex>
#include <thread>
#include <vector>

namespace kit::ui {

// A few threads of the editor's own that share out work the main thread would otherwise do
// alone, such as lighting the display's pixels column by column: run(job) calls job(part) for
// every part from 0 to parts() - 1 at once, part 0 on the calling thread, and returns when all
// are done. The threads sleep between runs and end with the pool. Without threads (one part)
// run calls job(0) alone. Main thread only.
class WorkerPool {
public:
    static constexpr unsigned kMostParts = 8;

    // Up to `helpers` threads besides the caller (at most kMostParts - 1); fewer if the system
    // gives fewer.
    explicit WorkerPool(unsigned helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned parts() const { return static_cast<unsigned>(threads_.size()) + 1; }

    template <class Job>
    void run(Job&& job) {
        runErased(&job, [](void* j, unsigned part) { (*static_cast<std::remove_reference_t<Job>*>(j))(part); });
    }

    // Helpers for a pool on this machine: one fewer than its cores, as many as a pool takes.
    static unsigned helpersForThisMachine();

private:
    using Call = void (*)(void*, unsigned);
    void runErased(void* job, Call call);
    void work(unsigned part);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    void* job_ = nullptr;
    Call call_ = nullptr;
    unsigned long long generation_ = 0;
    unsigned pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// The part of [0, count) that part p of parts covers: [first, end).
struct PartRange {
    int first;
    int end;
};
inline PartRange partRange(int count, unsigned part, unsigned parts) {
    const long long n = count;
    return {static_cast<int>(n * part / parts), static_cast<int>(n * (part + 1) / parts)};
}

// Rows this few are not worth waking the helpers for.
inline constexpr int kFewestSharedRows = 16;

// How many parts count items are shared out in: the pool's, or one without a pool or for
// fewer than `fewest` items.
inline unsigned partsFor(const WorkerPool* pool, int count, int fewest) {
    return pool && count >= fewest ? pool->parts() : 1u;
}

// Calls job(range, part) for each of the parts of [0, count): at once on the pool, or for a
// single part on the calling thread.
template <class Job>
void runParts(WorkerPool* pool, int count, unsigned parts, Job&& job) {
    if (parts <= 1 || !pool)
        job(PartRange{0, count}, 0u);
    else
        pool->run([&](unsigned part) { job(partRange(count, part, parts), part); });
}

} // namespace kit::ui
