/*
 * Plays the host's side of VST3: it opens a module, creates one component from its factory and
 * answers the calls the plug-in makes back. Vst3Plugin ties the parts together, passing its own
 * HostApplication to initialize and its ComponentHandler to the controller. What the plug-in does
 * is stored in public vectors and counters for the test to read. The behaveLike methods install an
 * onRestart function, which restartComponent runs before it returns, so a host's reaction happens
 * inside the plug-in's own call. A Vst3Plugin must be destroyed before its Vst3Module, because its
 * destructor still runs the module's code.
 */
#include "tests/host/Vst3Host.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>

#include "kit/vst3/Text.h"

namespace kit::test::vst3 {

// ---- module ----

namespace {

#ifdef _WIN32
void* openLibrary(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
// Windows' module entry points take no argument.
bool enterModule(void* symbol, void*) { return reinterpret_cast<bool (*)()>(symbol)(); }
const char* const kEnterName = "InitDll";
const char* const kExitName = "ExitDll";
#else
// RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test; RTLD_LOCAL
// keeps the module's symbols from resolving those of libraries loaded later.
void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void closeLibrary(void* handle) { dlclose(handle); }
// The entry point receives the dlopen handle.
bool enterModule(void* symbol, void* handle) { return reinterpret_cast<bool (*)(void*)>(symbol)(handle); }
const char* const kEnterName = "ModuleEntry";
const char* const kExitName = "ModuleExit";
#endif

} // namespace

// Throws nothing of its own on failure: each early return leaves factory_ null, so loaded() is
// false and error() says which step failed. The destructor then undoes just the steps that were
// reached.
Vst3Module::Vst3Module(const std::string& path) {
    handle_ = openLibrary(path);
    if (!handle_) {
        error_ = "cannot open " + path;
        return;
    }
    using GetFactory = IPluginFactory* (*)();
    // Both symbols are looked up before the module is entered, so one without a factory function
    // is never entered and needs no exit call.
    void* entry = symbol(kEnterName);
    auto getFactory = reinterpret_cast<GetFactory>(symbol("GetPluginFactory"));
    if (!entry || !getFactory) {
        error_ = "no VST3 entry points";
        return;
    }
    if (!enterModule(entry, handle_)) {
        error_ = std::string(kEnterName) + " failed";
        return;
    }
    // Set before the factory is asked for, so the exit call is still made when getFactory()
    // returns null.
    entered_ = true;
    factory_ = getFactory();
    if (!factory_) error_ = "no factory";
}

// The order matters: releasing the factory and calling the exit function both run code in the
// library, so it is closed last.
Vst3Module::~Vst3Module() {
    if (factory_) factory_->release();
    if (entered_) {
        // A module without an exit function is simply closed.
        if (auto exitFn = reinterpret_cast<bool (*)()>(symbol(kExitName))) exitFn();
    }
    if (handle_) closeLibrary(handle_);
}

void* Vst3Module::symbol(const char* name) const {
#ifdef _WIN32
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
#else
    return handle_ ? dlsym(handle_, name) : nullptr;
#endif
}

// Returns false and leaves cid untouched when there is no factory or the factory refuses the
// index.
bool Vst3Module::classId(TUID cid, int32 index) const {
    PClassInfo info;
    if (!factory_ || factory_->getClassInfo(index, &info) != kResultOk) return false;
    // An array parameter is really a pointer, so sizeof cid would give the pointer's size; the
    // type's name gives the full id.
    std::memcpy(cid, info.cid, sizeof(TUID));
    return true;
}

// ---- host objects ----

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj) {
#if SMTG_OS_LINUX
    // The run loop is a separate object, not a base of this class, so Implements cannot find it.
    // The reference is taken on that object, whose release() the plug-in will call. With no loop
    // set, the query falls through and is refused.
    if (runLoop && obj && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
        runLoop->addRef();
        *obj = runLoop;
        return kResultOk;
    }
#endif
    return Implements::queryInterface(iid, obj);
}

tresult PLUGIN_API HostApplication::getName(String128 name) {
    kit::vst3::copyUtf8ToUtf16(name, 128, "kit VST3 test host");
    return kResultOk;
}

// The host creates no objects for the plug-in; the output is cleared so that a caller ignoring the
// result finds null.
tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj) {
    if (obj) *obj = nullptr;
    return kNotImplemented;
}

// Must run before the current call opens a HostCall of its own, or every edit with a reaction
// would count itself.
void ComponentHandler::noteCall() {
    if (insideHostCall > 0) ++callsFromWithinHostCalls;
}

// edits and editThreads grow together, so the same index in both describes one edit. The edit is
// stored before onEdit runs, so edits caused by the reaction come after it.
void ComponentHandler::noteEdit(const Edit& edit) {
    noteCall();
    edits.push_back(edit);
    editThreads.push_back(std::this_thread::get_id());
    if (onEdit) {
        HostCall inside(*this);
        onEdit(edit);
    }
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id) {
    // Begin and end carry no value; the fixed 0.0 lets a test compare whole Edit records with ==.
    noteEdit({'b', id, 0.0});
    return kResultOk;
}
tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
    noteEdit({'v', id, value});
    return kResultOk;
}
tresult PLUGIN_API ComponentHandler::endEdit(ParamID id) {
    noteEdit({'e', id, 0.0});
    return kResultOk;
}
// Example: the plug-in asks for a restart, and onRestart makes it ask again. The outer call finds
// both counters at 0 and counts nothing; the inner one finds insideHostCall and restartDepth_ at
// 1, so callsFromWithinHostCalls and nestedRestarts each become 1. The inner request runs
// onRestart too, so a reaction that always provokes another restart would recurse without end.
tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
    noteCall();
    if (restartDepth_ > 0) ++nestedRestarts;
    restarts.push_back(flags);
    ++restartDepth_;
    if (onRestart) {
        HostCall inside(*this);
        onRestart(flags);
    }
    --restartDepth_;
    return kResultOk;
}
tresult PLUGIN_API ComponentHandler::setDirty(TBool state) {
    noteCall();
    // Only calls that set the dirty state are counted; clearing it changes nothing here.
    if (state) ++dirty;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj) {
    // The base class would grant this interface at any time, so it is refused here while no menu
    // is set, as by a host without context menus.
    if (!menu && FUnknownPrivate::iidEqual(iid, IComponentHandler3::iid)) {
        if (obj) *obj = nullptr;
        return kNoInterface;
    }
    return Implements::queryInterface(iid, obj);
}

IContextMenu* PLUGIN_API ComponentHandler::createContextMenu(IPlugView* view, const ParamID* paramID) {
    noteCall();
    // Recorded even when no menu is handed out. Without a parameter the id is stored as 0, which
    // can also be a real id, so check forParam first.
    menuRequests.push_back({view, paramID != nullptr, paramID ? *paramID : 0});
    if (!menu) return nullptr;
    // This reference belongs to the caller, who is expected to release it.
    menu->addRef();
    return menu;
}

tresult PLUGIN_API ContextMenuTarget::executeMenuItem(int32 tag) {
    executed.push_back(tag);
    return kResultOk;
}

void ContextMenu::add(const char* name, int32 tag, int32 flags, IContextMenuTarget* target) {
    Entry e{Item{}, target};
    kit::vst3::copyUtf8ToUtf16(e.item.name, 128, name);
    e.item.tag = tag;
    e.item.flags = flags;
    entries.push_back(e);
}

// A bad index leaves both outputs untouched. The target comes without an added reference, so the
// caller must not release it, and it is null for an item of the menu's own.
tresult PLUGIN_API ContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return kInvalidArgument;
    item = entries[static_cast<std::size_t>(index)].item;
    if (target) *target = entries[static_cast<std::size_t>(index)].target;
    return kResultOk;
}

tresult PLUGIN_API ContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
    entries.push_back({item, target});
    return kResultOk;
}

tresult PLUGIN_API ContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
    // Matches on tag and target alone, so name and flags may differ, and every match goes.
    // Removing nothing still answers kResultOk.
    std::erase_if(entries, [&](const Entry& e) { return e.item.tag == item.tag && e.target == target; });
    return kResultOk;
}

tresult PLUGIN_API ContextMenu::popup(UCoord, UCoord) {
    // Nothing is shown or chosen; a test picks an item by calling executeMenuItem on its target.
    ++popups;
    return kResultOk;
}

tresult PLUGIN_API ContextMenu::executeMenuItem(int32 tag) {
    executed.push_back(tag);
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (!view || !newSize) return kInvalidArgument;
    // Recorded before the decision, so refused requests show up in resizes too.
    resizes.emplace_back(newSize->getWidth(), newSize->getHeight());
    if (!acceptResize) return kResultFalse;
    // The view gets onSize while it is still inside its own resizeView call, and its answer
    // becomes the result.
    return view->onSize(newSize);
}
#ifdef _WIN32
void PlugFrame::tick() {
    // The plug-in's timers are Win32 timers of this thread: its message loop fires them.
    // Bounded, as one turn of a host's loop: timers due again meanwhile wait for the next.
    MSG msg;
    // A null window takes the messages of all this thread's windows and those posted to the thread
    // itself, so timers made without a window fire too.
    for (int n = 0; n < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
#else
tresult PLUGIN_API PlugFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
    if (!handler) return kInvalidArgument;
    // Only recorded: tick() fires timers alone, so a test must call these handlers itself.
    fdHandlers.emplace_back(handler, fd);
    return kResultOk;
}
tresult PLUGIN_API PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler) {
    auto it = std::find_if(fdHandlers.begin(), fdHandlers.end(), [&](const auto& h) { return h.first == handler; });
    if (it == fdHandlers.end()) return kInvalidArgument;
    fdHandlers.erase(it);
    return kResultOk;
}
tresult PLUGIN_API PlugFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) {
    if (!handler) return kInvalidArgument;
    // The interval is kept for the test to inspect; tick() does not wait for it.
    timers.push_back({handler, ms});
    return kResultOk;
}
tresult PLUGIN_API PlugFrame::unregisterTimer(Linux::ITimerHandler* handler) {
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; });
    if (it == timers.end()) return kInvalidArgument;
    timers.erase(it);
    return kResultOk;
}
void PlugFrame::tick() {
    // A timer may unregister timers while it runs: fire a copy.
    const std::vector<Timer> now = timers;
    // The copy keeps the loop valid, and the search in the live list protects the handlers. If
    // timer A unregisters B, B is still in the copy but may already be destroyed, so it is
    // skipped. A timer registered during the turn is not in the copy and waits for the next
    // tick().
    for (const Timer& t : now)
        if (std::any_of(timers.begin(), timers.end(), [&](const Timer& u) { return u.handler == t.handler; }))
            t.handler->onTimer();
}
#endif

// ---- parameter changes ----

ParamQueue::ParamQueue(ParamID id, std::size_t capacity) : id(id), points(capacity) {}

tresult PLUGIN_API ParamQueue::getPoint(int32 index, int32& offset, ParamValue& value) {
    // The bound is count, not the size of points, whose remaining slots are unused storage.
    if (index < 0 || index >= count) return kInvalidArgument;
    offset = points[static_cast<std::size_t>(index)].first;
    value = points[static_cast<std::size_t>(index)].second;
    return kResultOk;
}

// Appends in call order without sorting by offset. When the storage is full, by default after 64
// points, the point is refused and index stays as it was.
tresult PLUGIN_API ParamQueue::addPoint(int32 offset, ParamValue value, int32& index) {
    if (static_cast<std::size_t>(count) >= points.size()) return kResultFalse;
    points[static_cast<std::size_t>(count)] = {offset, value};
    index = count++;
    return kResultOk;
}

// Every queue is built here with its own point storage, so adding changes later allocates nothing
// and the queue pointers handed out stay valid.
ParamChanges::ParamChanges(std::size_t capacity) : queues(capacity) {}

IParamValueQueue* PLUGIN_API ParamChanges::getParameterData(int32 index) {
    return index >= 0 && index < count ? &queues[static_cast<std::size_t>(index)] : nullptr;
}

// Keeps one queue per parameter: an id already in use gets its existing queue back, and a new one
// takes the next free slot. Returns null when all slots are taken.
IParamValueQueue* PLUGIN_API ParamChanges::addParameterData(const ParamID& id, int32& index) {
    for (int32 i = 0; i < count; ++i)
        if (queues[static_cast<std::size_t>(i)].id == id) {
            index = i;
            return &queues[static_cast<std::size_t>(i)];
        }
    if (static_cast<std::size_t>(count) >= queues.size()) return nullptr;
    ParamQueue& q = queues[static_cast<std::size_t>(count)];
    q.id = id;
    // clear() resets only the outer count, so a reused slot still holds the points count of an
    // earlier block.
    q.count = 0;
    index = count++;
    return &q;
}

void ParamChanges::add(ParamID id, int32 offset, ParamValue normalized) {
    int32 index = 0;
    // A point that finds no free queue or no room in its queue is dropped silently. index is
    // reused for the point's position, and neither value is needed afterwards.
    if (IParamValueQueue* q = addParameterData(id, index)) q->addPoint(offset, normalized, index);
}

// ---- stream ----

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    ++calls;
    // Cleared first, so each early return reports 0 bytes.
    if (numBytesRead) *numBytesRead = 0;
    if (!buffer || numBytes < 0) return kInvalidArgument;
    if (pos >= failAt) return kResultFalse;
    // The smallest limit wins. With 10 bytes of data, pos 8, a request for 16 and maxRead 4, the
    // limits are 16, 4 and 2, so 2 bytes are read. The next read gives 0 bytes with kResultOk: the
    // end of the data is not an error. The inner min stops the subtraction from wrapping when a
    // seek has moved pos past the end.
    std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(numBytes), static_cast<std::size_t>(maxRead),
                                           data.size() - std::min(pos, data.size()), failAt - pos});
    std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

// A write that reaches failAt is cut short but still succeeds: with failAt 10, pos 8 and 5 bytes
// to write, 2 are taken with kResultOk, and only the next call answers kResultFalse. Callers must
// therefore check numBytesWritten.
tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    ++calls;
    if (numBytesWritten) *numBytesWritten = 0;
    if (!buffer || numBytes < 0) return kInvalidArgument;
    if (pos >= failAt) return kResultFalse;
    const std::size_t n = std::min<std::size_t>(
        {static_cast<std::size_t>(numBytes), static_cast<std::size_t>(maxWrite), failAt - pos});
    // Only grows the data, so overwriting the middle keeps the tail. A gap left by seeking past
    // the end is filled with zero bytes.
    if (data.size() < pos + n) data.resize(pos + n);
    std::memcpy(data.data() + pos, buffer, n);
    pos += n;
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 to, int32 mode, int64* result) {
    // Any mode other than set or current counts from the end: with 10 bytes, an offset of -4 gives
    // position 6. Positions past the end are allowed; one before the start is refused and pos does
    // not move.
    int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64>(pos) : static_cast<int64>(data.size());
    if (base + to < 0) return kInvalidArgument;
    pos = static_cast<std::size_t>(base + to);
    if (result) *result = static_cast<int64>(pos);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* at) {
    if (!at) return kInvalidArgument;
    *at = static_cast<int64>(pos);
    return kResultOk;
}

// ---- audio ----

AudioBlock::AudioBlock(int32 frames, int32 inChannels, int32 outChannels)
    : in_(static_cast<std::size_t>(inChannels), std::vector<float>(static_cast<std::size_t>(frames))),
      out_(static_cast<std::size_t>(outChannels), std::vector<float>(static_cast<std::size_t>(frames))) {
    // Taken once the buffers have their final size. Resizing a vector obtained from in() or out()
    // would leave these pointers stale.
    for (auto& c : in_) inPtr_.push_back(c.data());
    for (auto& c : out_) outPtr_.push_back(c.data());
    inBus_.numChannels = inChannels;
    // Set only after the pointer list is complete, since push_back may move its storage.
    inBus_.channelBuffers32 = inPtr_.data();
    outBus_.numChannels = outChannels;
    outBus_.channelBuffers32 = outPtr_.data();
}

// Every call refills and returns the same object, so the reference from an earlier call then shows
// the new values. frames is not checked against the buffer size.
ProcessData& AudioBlock::data(int32 frames, IParameterChanges* changes, ProcessContext* context) {
    data_ = ProcessData{};
    data_.processMode = kRealtime;
    data_.symbolicSampleSize = kSample32;
    data_.numSamples = frames;
    // A block built without input channels offers no input bus at all, as for an instrument; the
    // output bus is always present.
    data_.numInputs = in_.empty() ? 0 : 1;
    data_.numOutputs = 1;
    data_.inputs = in_.empty() ? nullptr : &inBus_;
    data_.outputs = &outBus_;
    inBus_.silenceFlags = 0;
    // The plug-in may have set these flags in the previous call, and they must not carry over into
    // the next.
    outBus_.silenceFlags = 0;
    data_.inputParameterChanges = changes;
    data_.processContext = context;
    return data_;
}

// ---- plug-in ----

Vst3Plugin::Vst3Plugin(const Vst3Module& module, int32 classIndex, bool offerRunLoop) {
    // Any failure returns early and leaves the later pointers null, so check valid() before
    // calling the other methods, which use them unchecked.
    TUID cid;
    if (!module.loaded() || !module.classId(cid, classIndex)) return;
    void* obj = nullptr;
    if (module.factory()->createInstance(cid, IComponent::iid, &obj) != kResultOk || !obj) return;
    component = static_cast<IComponent*>(obj);
#if SMTG_OS_LINUX
    // Must be set before initialize, where the plug-in may already ask its context for a run loop.
    if (offerRunLoop) app.runLoop = &loop;
#else
    (void)offerRunLoop;
#endif
    if (component->initialize(&app) != kResultOk) return;
    // Processor and controller are asked of the component itself. A plug-in whose controller is a
    // separate class gets none here, and valid() stays false. Each successful query adds a
    // reference, which the destructor releases.
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    if (controller) controller->setComponentHandler(&handler);
}

// Turns processing off, then detaches the handler, and terminates the component only after the
// other two interfaces are released. The members app, handler and loop are destroyed after this
// body, so the plug-in can still reach them during terminate.
Vst3Plugin::~Vst3Plugin() {
    if (processor) {
        processor->setProcessing(false);
        component->setActive(false);
    }
    if (controller) {
        controller->setComponentHandler(nullptr);
        controller->release();
    }
    if (processor) processor->release();
    if (component) {
        component->terminate();
        component->release();
    }
}

bool Vst3Plugin::start(double rate, int32 block) {
    sampleRate = rate;
    maxBlock = block;
    ProcessSetup setup{kRealtime, kSample32, block, rate};
    // The short circuit keeps the required order and stops at the first refusal. Steps already
    // taken are not undone, so a false result can leave the component active.
    return processor->setupProcessing(setup) == kResultOk && component->setActive(true) == kResultOk &&
           processor->setProcessing(true) == kResultOk;
}

// The reverse of start(): processing ends before the component is deactivated.
void Vst3Plugin::stop() {
    processor->setProcessing(false);
    component->setActive(false);
}

// Skips setupProcessing, so the rate and block size from start() stay in force. Results are
// ignored.
void Vst3Plugin::cycle() {
    processor->setProcessing(false);
    component->setActive(false);
    component->setActive(true);
    processor->setProcessing(true);
}

void Vst3Plugin::idle() {
#ifdef _WIN32
    // Win32 timers come due by the clock: let the adapter's 16 ms tick come due first.
    Sleep(40);
#endif
    loop.tick();
}

void Vst3Plugin::behaveLikeArdour() {
    // Replaces any reaction installed before. It runs within a HostCall, so whatever the plug-in
    // reports from these calls, those in cycle() included, adds to callsFromWithinHostCalls.
    handler.onRestart = [this](int32 flags) {
        for (int32 i = 0; i < controller->getParameterCount(); ++i) {
            ParameterInfo info{};
            // The values read here and below are thrown away; what matters is that the plug-in is
            // called while it is still inside restartComponent.
            if (controller->getParameterInfo(i, info) == kResultOk) controller->getParamNormalized(info.id);
        }
        MemoryStream state;
        component->getState(&state);
        processor->getLatencySamples();
        if (flags & kLatencyChanged) cycle();
    };
}

void Vst3Plugin::behaveLikeArdourWithAnOpenedSession() {
    // The flag lives in the function object itself, hence mutable, and starts over as false when
    // this method is called again. Restarts without kLatencyChanged touch neither it nor
    // keptLatency.
    handler.onRestart = [this, processingAsItSees = false](int32 flags) mutable {
        if (!(flags & kLatencyChanged)) return;
        if (processingAsItSees) {
            cycle();
        } else {
            component->setActive(true);
            processor->setProcessing(true);
            processingAsItSees = true;
        }
        keptLatency = processor->getLatencySamples();
    };
}

void Vst3Plugin::behaveLikeCarla() {
    // Flags add up over several requests, and the plug-in is not called back from here.
    handler.onRestart = [this](int32 flags) { storedRestart |= flags; };
}

void Vst3Plugin::cycleIfRestartStored() {
    // Two stored latency restarts lead to one cycle. It runs outside any HostCall, so handler
    // calls made during it are not counted as nested.
    if (storedRestart & kLatencyChanged) cycle();
    storedRestart = 0;
}

// Compares the whole title exactly; the first match wins, and kNoParamId means there is none.
ParamID Vst3Plugin::paramId(const char* title) const {
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        char text[256];
        kit::vst3::copyUtf16ToUtf8(text, sizeof text, info.title);
        if (std::strcmp(text, title) == 0) return info.id;
    }
    return kNoParamId;
}

} // namespace kit::test::vst3
