#pragma once
// Linux: the plug-in's timers and file descriptors, carried by the host's IRunLoop. The
// plug-in may register them before the host has handed over a run loop (CLAP's gui create
// comes before IPlugView::setFrame); they wait here and start once a run loop is attached.
// Main thread.
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

#if SMTG_OS_LINUX

namespace kit::vst3 {

class RunLoopBridge {
public:
    // Receives what the run loop fires, on the main thread.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void timerFired(clap_id id) = 0;
        virtual void fdReady(int fd, clap_posix_fd_flags_t flags) = 0;
        // The adapter's own tick, while a run loop is attached.
        virtual void serviceTick() = 0;
    };

    explicit RunLoopBridge(Sink& sink);
    ~RunLoopBridge();
    RunLoopBridge(const RunLoopBridge&) = delete;
    RunLoopBridge& operator=(const RunLoopBridge&) = delete;

    // A run loop replaces the previous one; null detaches. Registrations move over.
    void attach(Steinberg::Linux::IRunLoop* loop);
    Steinberg::Linux::IRunLoop* loop() const { return loop_; }

    bool addTimer(uint32_t periodMs, clap_id* id);
    bool removeTimer(clap_id id);
    bool addFd(int fd, clap_posix_fd_flags_t flags);
    bool modifyFd(int fd, clap_posix_fd_flags_t flags);
    bool removeFd(int fd);
    std::size_t timerCount() const;

private:
    class Timer;
    class Fd;
    void start(Timer* t);
    void stop(Timer* t);
    void start(Fd* f);
    void stop(Fd* f);

    Sink& sink_;
    Steinberg::Linux::IRunLoop* loop_ = nullptr;
    Timer* service_ = nullptr;
    std::vector<Timer*> timers_;
    std::vector<Fd*> fds_;
    clap_id nextId_ = 1;
};

} // namespace kit::vst3

#endif
