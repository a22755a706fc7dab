#pragma once
// Windows: the plug-in's timers, and the adapter's own service tick, as Win32 timers of a
// hidden message-only window of the adapter's. VST3 gives a Windows plug-in no run loop: the
// host's message loop on the main thread fires them. Main thread.
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

#if SMTG_OS_WINDOWS

namespace kit::vst3 {

class WindowsTimers {
public:
    // Receives what the timers fire, on the main thread.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void timerFired(clap_id id) = 0;
        virtual void serviceTick() = 0;
    };

    explicit WindowsTimers(Sink& sink);
    ~WindowsTimers();
    WindowsTimers(const WindowsTimers&) = delete;
    WindowsTimers& operator=(const WindowsTimers&) = delete;

    // Makes the window on the calling thread, whose message loop then fires the timers, and
    // starts the service tick. False when the window cannot be made.
    bool start();
    // Ends the window and every timer.
    void stop();

    bool addTimer(uint32_t periodMs, clap_id* id);
    bool removeTimer(clap_id id);

    // The window's timer message with the Win32 timer id.
    void fired(std::uintptr_t timer);

private:
    Sink& sink_;
    void* window_ = nullptr; // HWND
    std::vector<clap_id> timers_;
    clap_id nextId_ = 1;
};

} // namespace kit::vst3

#endif
