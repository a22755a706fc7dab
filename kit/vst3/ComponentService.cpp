// The main-thread service: the adapter's tick and what the plug-in asks of the host's main
// loop (callbacks, flushes, restarts, timers and file descriptors, dirt).
#include "kit/vst3/Component.h"

#include <optional>

#include "kit/vst3/AudioScope.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

void Component::service() {
    if (servicing_ || !plugin_ || !isMainThread()) return;
    servicing_ = true;
    // First the plug-in's own main-thread work: it may ask for a restart or a flush there.
    if (callbackRequested_.exchange(false) && plugin_->on_main_thread) plugin_->on_main_thread(plugin_);
    if (flushRequested_ && !processingWanted_ && !started_ && params_ && params_->flush) {
        flushRequested_ = false;
        inEvents_.clear();
        // An active plug-in flushes on its audio thread, which the host is not running now.
        std::optional<AudioScope> asAudio;
        if (active_) asAudio.emplace();
        params_->flush(plugin_, inEvents_.list(), edits_.list());
    }
    PluginEdit edit;
    while (edits_.pop(edit)) forwardEdit(edit);
    if (announceWanted_) {
        announceWanted_ = false;
        takeValueChanges(true);
    }
    if (restartRequested_.exchange(false)) {
        // Re-activation brings the new latency; while audio runs, the host's own cycle does.
        if (active_ && !processingWanted_) {
            deactivatePlugin();
            activatePlugin();
        }
        restartFlags_ |= kLatencyChanged;
    }
    if (dirtyWanted_) {
        dirtyWanted_ = false;
        IComponentHandler2* h2 = nullptr;
        if (handler_ && handler_->queryInterface(IComponentHandler2::iid, reinterpret_cast<void**>(&h2)) == kResultOk &&
            h2) {
            h2->setDirty(true);
            h2->release();
        }
    }
    // One restart for all that changed; the host may call back into the component from it.
    if (const int32_t flags = restartFlags_; flags && handler_) {
        restartFlags_ = 0;
        handler_->restartComponent(flags);
    }
    servicing_ = false;
}

// Ardour, for one, offers its run loop only to an open editor, and calls back into the
// component from within restartComponent: service() never runs again while it runs.
void Component::serviceWithoutTick() {
#if SMTG_OS_LINUX
    if (!runLoop_.loop()) service();
#endif
}

void Component::requestRestart() { restartRequested_ = true; }
void Component::requestCallback() { callbackRequested_ = true; }
void Component::requestFlush() { flushRequested_ = true; }
bool Component::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

// The host reads the latency when it re-activates; nothing to pass on meanwhile.
void Component::latencyChanged() {}

bool Component::registerTimer(uint32_t periodMs, clap_id* id) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.addTimer(periodMs, id);
#elif SMTG_OS_WINDOWS
    return isMainThread() && timers_.addTimer(periodMs, id);
#else
    (void)periodMs;
    (void)id;
    return false;
#endif
}

bool Component::unregisterTimer(clap_id id) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.removeTimer(id);
#elif SMTG_OS_WINDOWS
    return isMainThread() && timers_.removeTimer(id);
#else
    (void)id;
    return false;
#endif
}

bool Component::registerFd(int fd, clap_posix_fd_flags_t flags) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.addFd(fd, flags);
#else
    (void)fd;
    (void)flags;
    return false;
#endif
}

bool Component::modifyFd(int fd, clap_posix_fd_flags_t flags) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.modifyFd(fd, flags);
#else
    (void)fd;
    (void)flags;
    return false;
#endif
}

bool Component::unregisterFd(int fd) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.removeFd(fd);
#else
    (void)fd;
    return false;
#endif
}

void Component::markDirty() {
    if (isMainThread()) dirtyWanted_ = true;
}

#if SMTG_OS_LINUX || SMTG_OS_WINDOWS
void Component::timerFired(clap_id id) {
    if (plugin_ && timerSupport_ && timerSupport_->on_timer) timerSupport_->on_timer(plugin_, id);
    service();
}

void Component::serviceTick() { service(); }
#endif

#if SMTG_OS_LINUX
void Component::fdReady(int fd, clap_posix_fd_flags_t flags) {
    if (plugin_ && posixFd_ && posixFd_->on_fd) posixFd_->on_fd(plugin_, fd, flags);
    service();
}
#endif

} // namespace kit::vst3
