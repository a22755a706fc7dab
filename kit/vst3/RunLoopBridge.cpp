#include "kit/vst3/RunLoopBridge.h"

#if SMTG_OS_LINUX

#include <algorithm>
#include <atomic>

namespace kit::vst3 {

using namespace Steinberg;

namespace {

// Reference counting for the handler objects: the bridge holds one reference and the host
// may hold more, so a handler outlives its bridge until the host lets go.
template <class Interface>
class Handler : public Interface {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Interface::iid)) {
            addRef();
            *obj = static_cast<Interface*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++refs_; }
    uint32 PLUGIN_API release() override {
        const uint32 left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~Handler() = default;

private:
    std::atomic<uint32> refs_{1};
};

} // namespace

class RunLoopBridge::Timer final : public Handler<Linux::ITimerHandler> {
public:
    Timer(RunLoopBridge* owner, clap_id id, uint32_t period) : owner(owner), id(id), period(period) {}
    void PLUGIN_API onTimer() override {
        if (!owner) return;
        if (id == CLAP_INVALID_ID)
            owner->sink_.serviceTick();
        else
            owner->sink_.timerFired(id);
    }
    RunLoopBridge* owner;
    clap_id id;
    uint32_t period;
    bool running = false;
};

class RunLoopBridge::Fd final : public Handler<Linux::IEventHandler> {
public:
    Fd(RunLoopBridge* owner, int fd, clap_posix_fd_flags_t flags) : owner(owner), fd(fd), flags(flags) {}
    // The run loop reports readiness without saying which kind: the plug-in hears the kinds
    // it asked for.
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor which) override {
        if (owner) owner->sink_.fdReady(which, flags);
    }
    RunLoopBridge* owner;
    int fd;
    clap_posix_fd_flags_t flags;
    bool running = false;
};

RunLoopBridge::RunLoopBridge(Sink& sink) : sink_(sink) { service_ = new Timer(this, CLAP_INVALID_ID, 16); }

RunLoopBridge::~RunLoopBridge() {
    attach(nullptr);
    for (Timer* t : timers_) {
        t->owner = nullptr;
        t->release();
    }
    for (Fd* f : fds_) {
        f->owner = nullptr;
        f->release();
    }
    service_->owner = nullptr;
    service_->release();
}

void RunLoopBridge::start(Timer* t) {
    if (loop_ && !t->running) t->running = loop_->registerTimer(t, t->period) == kResultOk;
}
void RunLoopBridge::stop(Timer* t) {
    if (loop_ && t->running) loop_->unregisterTimer(t);
    t->running = false;
}
void RunLoopBridge::start(Fd* f) {
    if (loop_ && !f->running) f->running = loop_->registerEventHandler(f, f->fd) == kResultOk;
}
void RunLoopBridge::stop(Fd* f) {
    if (loop_ && f->running) loop_->unregisterEventHandler(f);
    f->running = false;
}

void RunLoopBridge::attach(Linux::IRunLoop* loop) {
    if (loop == loop_) return;
    if (loop_) {
        stop(service_);
        for (Timer* t : timers_) stop(t);
        for (Fd* f : fds_) stop(f);
        loop_->release();
    }
    loop_ = loop;
    if (!loop_) return;
    loop_->addRef();
    start(service_);
    for (Timer* t : timers_) start(t);
    for (Fd* f : fds_) start(f);
}

bool RunLoopBridge::addTimer(uint32_t periodMs, clap_id* id) {
    if (!id) return false;
    if (nextId_ == CLAP_INVALID_ID) nextId_ = 1;
    Timer* t = new Timer(this, nextId_++, std::max<uint32_t>(periodMs, 1));
    timers_.push_back(t);
    start(t);
    *id = t->id;
    return true;
}

bool RunLoopBridge::removeTimer(clap_id id) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](Timer* t) { return t->id == id; });
    if (it == timers_.end()) return false;
    Timer* t = *it;
    timers_.erase(it);
    stop(t);
    t->owner = nullptr;
    t->release();
    return true;
}

bool RunLoopBridge::addFd(int fd, clap_posix_fd_flags_t flags) {
    if (fd < 0 || std::any_of(fds_.begin(), fds_.end(), [&](Fd* f) { return f->fd == fd; })) return false;
    Fd* f = new Fd(this, fd, flags);
    fds_.push_back(f);
    start(f);
    return true;
}

bool RunLoopBridge::modifyFd(int fd, clap_posix_fd_flags_t flags) {
    auto it = std::find_if(fds_.begin(), fds_.end(), [&](Fd* f) { return f->fd == fd; });
    if (it == fds_.end()) return false;
    (*it)->flags = flags;
    return true;
}

bool RunLoopBridge::removeFd(int fd) {
    auto it = std::find_if(fds_.begin(), fds_.end(), [&](Fd* f) { return f->fd == fd; });
    if (it == fds_.end()) return false;
    Fd* f = *it;
    fds_.erase(it);
    stop(f);
    f->owner = nullptr;
    f->release();
    return true;
}

std::size_t RunLoopBridge::timerCount() const { return timers_.size(); }

} // namespace kit::vst3

#endif
