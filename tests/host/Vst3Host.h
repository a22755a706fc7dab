#pragma once
// A VST3 host of our own for tests: it loads a built module (dlopen, on Windows LoadLibrary),
// calls its VST3 entry points and drives the plug-in through the VST3 interfaces only,
// recording every call the plug-in makes on it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/vst3/Vst3Api.h"

namespace kit::test::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

// FUnknown for host objects the test owns: reference counts are kept but never free.
template <class First, class... Rest>
class Implements : public First, public Rest... {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        void* found = nullptr;
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, First::iid))
            found = static_cast<First*>(this);
        [[maybe_unused]] auto consider = [&](void* as, const FUID& id) {
            if (!found && FUnknownPrivate::iidEqual(iid, id)) found = as;
        };
        (consider(static_cast<Rest*>(this), Rest::iid), ...);
        *obj = found;
        if (!found) return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++refs); }
    uint32 PLUGIN_API release() override { return static_cast<uint32>(--refs); }
    std::atomic<int> refs{1};
};

// The built module: ModuleEntry (InitDll) on load, ModuleExit (ExitDll) on unload.
class Vst3Module {
public:
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    bool loaded() const { return factory_ != nullptr; }
    const std::string& error() const { return error_; }
    IPluginFactory* factory() const { return factory_; }
    // The class id of the class at index (the only one, by default).
    bool classId(TUID cid, int32 index = 0) const;
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    bool entered_ = false;
    IPluginFactory* factory_ = nullptr;
    std::string error_;
};

class HostApplication : public Implements<IHostApplication> {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    tresult PLUGIN_API getName(String128 name) override;
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override;
#if SMTG_OS_LINUX
    // Offered to the plug-in as the context's run loop while set.
    Linux::IRunLoop* runLoop = nullptr;
#endif
};

// A receiver of menu items: records the tags it is asked to execute.
class ContextMenuTarget : public Implements<IContextMenuTarget> {
public:
    tresult PLUGIN_API executeMenuItem(int32 tag) override;
    std::vector<int32> executed;
};

// A host's context menu as the test fills it. Items without a target of their own are the
// menu's: it records their tags too. getItem lends the item's target, as hosts do.
class ContextMenu : public Implements<IContextMenu, IContextMenuTarget> {
public:
    struct Entry {
        Item item;
        IContextMenuTarget* target;
    };
    // Appends an item with that name (UTF-8), tag and flags.
    void add(const char* name, int32 tag, int32 flags = 0, IContextMenuTarget* target = nullptr);

    int32 PLUGIN_API getItemCount() override { return static_cast<int32>(entries.size()); }
    tresult PLUGIN_API getItem(int32 index, Item& item, IContextMenuTarget** target) override;
    tresult PLUGIN_API addItem(const Item& item, IContextMenuTarget* target) override;
    tresult PLUGIN_API removeItem(const Item& item, IContextMenuTarget* target) override;
    tresult PLUGIN_API popup(UCoord, UCoord) override;
    tresult PLUGIN_API executeMenuItem(int32 tag) override;

    std::vector<Entry> entries;
    std::vector<int32> executed;
    int popups = 0;
};

// Records the edits (with the thread each came on) and restarts the plug-in reports; a test
// may react to edits and restarts as a host would. While `menu` is set it also answers as
// IComponentHandler3 and hands out that menu (with a reference for the caller) for every
// createContextMenu.
//
// Hosts may hold their own locks while they call into the plug-in, and deadlock when the
// plug-in calls them back from there: every call the plug-in makes while the host is inside
// one of its calls (a HostCall, and the reaction to a restart) is counted, a restart asked
// for from within a restart separately.
class ComponentHandler : public Implements<IComponentHandler, IComponentHandler2, IComponentHandler3> {
public:
    struct MenuRequest {
        IPlugView* view;
        bool forParam;
        ParamID param;
    };
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    IContextMenu* PLUGIN_API createContextMenu(IPlugView* view, const ParamID* paramID) override;

    struct Edit {
        char kind; // 'b' begin, 'v' value, 'e' end
        ParamID id;
        ParamValue value;
        bool operator==(const Edit&) const = default;
    };
    tresult PLUGIN_API beginEdit(ParamID id) override;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override;
    tresult PLUGIN_API endEdit(ParamID id) override;
    tresult PLUGIN_API restartComponent(int32 flags) override;
    tresult PLUGIN_API setDirty(TBool state) override;
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return kNotImplemented; }
    tresult PLUGIN_API startGroupEdit() override { return kNotImplemented; }
    tresult PLUGIN_API finishGroupEdit() override { return kNotImplemented; }

    std::vector<Edit> edits;
    std::vector<std::thread::id> editThreads; // one per edit
    std::vector<int32> restarts;
    int dirty = 0;
    // Runs inside beginEdit, performEdit and endEdit, as a host that answers an edit before
    // returning (sets the controller's value, say); it counts as the host's call.
    std::function<void(const Edit&)> onEdit;
    // Runs inside restartComponent, as a host that reacts before returning; it counts as
    // the host's call.
    std::function<void(int32)> onRestart;
    int insideHostCall = 0;
    int callsFromWithinHostCalls = 0;
    int nestedRestarts = 0;
    ContextMenu* menu = nullptr;
    std::vector<MenuRequest> menuRequests;

private:
    void noteCall();
    void noteEdit(const Edit& edit);
    int restartDepth_ = 0;
};

// The host is inside one of its calls into the plug-in while this lives.
class HostCall {
public:
    explicit HostCall(ComponentHandler& handler) : handler_(handler) { ++handler_.insideHostCall; }
    ~HostCall() { --handler_.insideHostCall; }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

private:
    ComponentHandler& handler_;
};

#if SMTG_OS_LINUX
// The editor's frame with the Linux run loop: timers and descriptors are recorded and fired
// by the test; resizeView passes the new size to the view, as hosts do.
class PlugFrame : public Implements<IPlugFrame, Linux::IRunLoop> {
public:
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override;
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override;
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override;
    // Fires every registered timer once.
    void tick();

    struct Timer {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval ms;
    };
    std::vector<Timer> timers;
    std::vector<std::pair<Linux::IEventHandler*, int>> fdHandlers;
    std::vector<std::pair<int32, int32>> resizes;
    bool acceptResize = true;
};
#else
// The editor's frame on Windows, which has no run loop interface: the plug-in's timers run
// in the thread's message loop; resizeView passes the new size to the view, as hosts do.
class PlugFrame : public Implements<IPlugFrame> {
public:
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override;
    // Handles every message waiting for this thread, timer messages among them.
    void tick();

    std::vector<std::pair<int32, int32>> resizes;
    bool acceptResize = true;
};
#endif

// One point list for one parameter; storage fixed at construction.
class ParamQueue final : public Implements<IParamValueQueue> {
public:
    explicit ParamQueue(ParamID id = 0, std::size_t capacity = 64);
    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override;
    tresult PLUGIN_API addPoint(int32 offset, ParamValue value, int32& index) override;

    ParamID id;
    int32 count = 0;
    std::vector<std::pair<int32, ParamValue>> points;
};

// The parameter changes of one process call; storage fixed at construction.
class ParamChanges : public Implements<IParameterChanges> {
public:
    explicit ParamChanges(std::size_t capacity = 32);
    int32 PLUGIN_API getParameterCount() override { return count; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;
    // Adds one point, to the queue of that parameter.
    void add(ParamID id, int32 offset, ParamValue normalized);
    void clear() { count = 0; }

    int32 count = 0;
    std::vector<ParamQueue> queues;
};

// A stream in memory. Reads give at most maxRead bytes at a time, writes take at most
// maxWrite; once failAt bytes have passed, calls answer kResultFalse.
class MemoryStream : public Implements<IBStream> {
public:
    explicit MemoryStream(std::string text = {}) : data(std::move(text)) {}
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell(int64* pos) override;

    std::string data;
    std::size_t pos = 0;
    int32 maxRead = INT32_MAX;
    int32 maxWrite = INT32_MAX;
    std::size_t failAt = SIZE_MAX;
    int calls = 0;
};

// Stereo (or any) buffers and a ProcessData that points at them.
class AudioBlock {
public:
    AudioBlock(int32 frames, int32 inChannels = 2, int32 outChannels = 2);
    std::vector<float>& in(int32 c) { return in_[static_cast<std::size_t>(c)]; }
    std::vector<float>& out(int32 c) { return out_[static_cast<std::size_t>(c)]; }
    // The data for a call of the given frame count (up to the block's size).
    ProcessData& data(int32 frames, IParameterChanges* changes = nullptr, ProcessContext* context = nullptr);

private:
    std::vector<std::vector<float>> in_, out_;
    std::vector<float*> inPtr_, outPtr_;
    AudioBusBuffers inBus_{}, outBus_{};
    ProcessData data_{};
};

// One instance of a class: component, processor and controller, initialised with the
// test's host context and component handler.
class Vst3Plugin {
public:
    // Without offerRunLoop the host context has no run loop (Linux), as in a host that offers
    // one only to an open editor.
    Vst3Plugin(const Vst3Module& module, int32 classIndex = 0, bool offerRunLoop = true);
    ~Vst3Plugin();
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    bool valid() const { return component && processor && controller; }
    // setupProcessing, setActive(true), setProcessing(true).
    bool start(double sampleRate = 48000.0, int32 maxBlock = 1024);
    void stop();
    // The handler's restart answer of most hosts: stop, deactivate, activate, start.
    void cycle();
    ParamID paramId(const char* title) const;
    // One turn of the host's main loop: the run loop's timers fire (Windows: the thread's
    // messages are handled).
    void idle();
    // Ardour's answer to restartComponent, before it returns: it reads every value, the
    // state and the latency back, and re-activates on kLatencyChanged.
    void behaveLikeArdour();
    // Ardour's answer in its GUI with a session it opened, where its own flag had the plug-in
    // not processing: the first kLatencyChanged re-activates nothing (setActive(true) while
    // active, then setProcessing(true)), later ones do; the latency read right after each is
    // kept until the next.
    void behaveLikeArdourWithAnOpenedSession();
    // Carla's: the flags are only stored, and the restart happens at the next off/on
    // (cycleIfRestartStored).
    void behaveLikeCarla();
    void cycleIfRestartStored();

    // The host context's run loop (Linux), or the thread's message loop (Windows).
    PlugFrame loop;
    HostApplication app;
    ComponentHandler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    double sampleRate = 48000.0;
    int32 maxBlock = 1024;
    int32 storedRestart = 0;
    uint32 keptLatency = 0;
};

} // namespace kit::test::vst3
