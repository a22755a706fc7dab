#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/BypassPath.h"
#include "kit/vst3/ClapHost.h"
#include "kit/vst3/HostContextMenu.h"
#include "kit/vst3/ParamChangeEvents.h"
#include "kit/vst3/ParamTable.h"
#include "kit/vst3/PluginEdits.h"
#include "kit/vst3/ProgramList.h"
#include "kit/vst3/RunLoopBridge.h"
#include "kit/vst3/Vst3Api.h"
#include "kit/vst3/WindowsTimers.h"

namespace kit::vst3 {

class PlugView;

// One CLAP plug-in presented as one VST3 object that is component, audio processor and edit
// controller at once (hosts find the controller by asking the component for it). It drives
// the plug-in only through its CLAP interfaces. Its definitions live in one file per
// interface: the object with its buses and activation (Component.cpp), processing
// (ComponentProcess.cpp), the controller's parameters (ComponentParams.cpp), what the handler
// hears of values (ComponentEdits.cpp), the state (ComponentState.cpp), the units and the
// program list (ComponentUnits.cpp), the editor view's glue (ComponentView.cpp) and the
// main-thread service (ComponentService.cpp).
//
// Threads: the host's UI thread, the one that calls initialize, is CLAP's main thread; the
// thread inside process is its audio thread.
//
// The host's component handler is called from the adapter's own tick (the Linux run loop's,
// on Windows a Win32 timer's), not from inside a call the host makes: hosts call back into
// the component from within restartComponent, and some deadlock when they are called again
// from there. So edits the plug-in reports from process, restarts and value announcements
// wait for the next tick. Edits the plug-in makes on the main thread, its editor's, are made
// inside the host's event handling of our window, which is no call into the component: they
// reach the handler at once, through the main-thread edits extension of our CLAP host. A Linux
// host offers a run loop only with an editor open; without one, the next main-thread call
// that reads values or the state stands in for the tick, and the handler is never called
// again while a call to it is under way. Unless the plug-in declares a bypass parameter, the
// adapter adds one of its own after the plug-in's (BypassPath): the host's bypass, which it
// keeps itself. A plug-in with factory presets shows them as a program list (ProgramList),
// with its program change parameter last.
class Component final : public Steinberg::Vst::IComponent,
                        public Steinberg::Vst::IAudioProcessor,
                        public Steinberg::Vst::IProcessContextRequirements,
                        public Steinberg::Vst::IEditController,
                        public Steinberg::Vst::IUnitInfo,
                        private HostHandler
#if SMTG_OS_LINUX
    ,
                        private RunLoopBridge::Sink
#elif SMTG_OS_WINDOWS
    ,
                        private WindowsTimers::Sink
#endif
{
public:
    // presets, the module's preset discovery factory, may be null.
    Component(const clap_plugin_factory* factory, const clap_preset_discovery_factory* presets,
              const clap_plugin_descriptor* descriptor);

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // IUnitInfo, asked for only when there is a program list
    Steinberg::int32 PLUGIN_API getUnitCount() override;
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override;
    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex,
                                                     Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::Vst::CString attributeId,
                                                 Steinberg::Vst::String128 attributeValue) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID listId,
                                                       Steinberg::int32 programIndex) override;
    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID listId,
                                                      Steinberg::int32 programIndex, Steinberg::int16 midiPitch,
                                                      Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                     Steinberg::IBStream* data) override;

    // For the editor view (main thread).
    const clap_plugin* plugin() const { return plugin_; }
    const clap_plugin_gui* gui() const { return gui_; }
    void viewClosed(PlugView* view);
    void setRunLoop(Steinberg::FUnknown* frame);

private:
    struct Bus {
        std::string name;
        uint32_t channels = 0;
        bool main = false;
        bool active = true;
    };

    ~Component();
    void destroyPlugin();
    void readPorts();
    bool selectConfigFor(const Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                         const Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts);
    void loadParams();
    bool activatePlugin();
    // Main thread, in activation: the dry path sized for the latency the plug-in now reports.
    bool prepareBypass();
    void deactivatePlugin();
    void stopProcessing();
    // Main thread, from the adapter's tick only: the plug-in's callbacks and flushes, then
    // everything that waits for the host: edits, value announcements, restarts, dirt.
    void service();
    // A host call that may stand in for the tick while there is none.
    void serviceWithoutTick();
    // Main thread: one edit to the handler.
    void forwardEdit(const PluginEdit& edit);
    // Values that differ from what the host was last told. Those the plug-in changed on its
    // own reach the host as edits (asEdits), so that automation and the controller agree;
    // those a state the host restored changed, the host reads again once told at the tick.
    void takeValueChanges(bool asEdits);
    const ParamEntry* paramFor(Steinberg::Vst::ParamID id) const;
    // The plug-in's parameter, the bypass or the program change parameter of that id.
    const ParamEntry* entryFor(Steinberg::Vst::ParamID id) const;
    // Main thread: the program a host's value of the program change parameter asks for is
    // loaded as the plug-in's own browser loads a preset; false when it does not load.
    bool loadProgram(double normalized);
    double currentPlain(const ParamEntry& p) const;
    // A global target, or a parameter the table knows.
    bool knownMenuTarget(const clap_context_menu_target& target) const;

    // HostHandler
    void requestRestart() override;
    void requestCallback() override;
    void requestFlush() override;
    bool isMainThread() const override;
    bool isAudioThread() const override;
    void rescanParams(clap_param_rescan_flags flags) override;
    void latencyChanged() override;
    bool requestResize(uint32_t width, uint32_t height) override;
    bool registerTimer(uint32_t periodMs, clap_id* id) override;
    bool unregisterTimer(clap_id id) override;
    bool registerFd(int fd, clap_posix_fd_flags_t flags) override;
    bool modifyFd(int fd, clap_posix_fd_flags_t flags) override;
    bool unregisterFd(int fd) override;
    void markDirty() override;
    void presetLoaded(uint32_t kind, const char* location, const char* loadKey) override;
    bool editOnMainThread(const PluginEdit& edit) override;
    bool offersContextMenu() const override;
    bool populateContextMenu(const clap_context_menu_target& target, const clap_context_menu_builder& builder) override;
    bool performContextMenu(const clap_context_menu_target& target, clap_id action) override;

#if SMTG_OS_LINUX
    // RunLoopBridge::Sink
    void timerFired(clap_id id) override;
    void fdReady(int fd, clap_posix_fd_flags_t flags) override;
    void serviceTick() override;
#elif SMTG_OS_WINDOWS
    // WindowsTimers::Sink
    void timerFired(clap_id id) override;
    void serviceTick() override;
#endif

    std::atomic<Steinberg::uint32> refs_{1};
    const clap_plugin_factory* factory_;
    const clap_preset_discovery_factory* presetFactory_;
    const clap_plugin_descriptor* descriptor_;
    std::unique_ptr<ClapHost> host_;
    std::thread::id mainThread_;

    // The plug-in and the extensions it offers; set by initialize.
    const clap_plugin* plugin_ = nullptr;
    const clap_plugin_params* params_ = nullptr;
    const clap_plugin_state* state_ = nullptr;
    const clap_plugin_latency* latency_ = nullptr;
    const clap_plugin_tail* tail_ = nullptr;
    const clap_plugin_render* render_ = nullptr;
    const clap_plugin_preset_load* presetLoad_ = nullptr;
    const clap_plugin_audio_ports* audioPorts_ = nullptr;
    const clap_plugin_audio_ports_config* portsConfig_ = nullptr; // the layouts it offers, if any
    const clap_plugin_gui* gui_ = nullptr;
    const clap_plugin_timer_support* timerSupport_ = nullptr;
    const clap_plugin_posix_fd_support* posixFd_ = nullptr;

    Steinberg::FUnknown* context_ = nullptr;
    Steinberg::Vst::IComponentHandler* handler_ = nullptr;
    HostContextMenu hostMenu_; // the handler's context menus
    PlugView* view_ = nullptr;
#if SMTG_OS_LINUX
    RunLoopBridge runLoop_;
    Steinberg::Linux::IRunLoop* contextLoop_ = nullptr; // a run loop the host context offers
#elif SMTG_OS_WINDOWS
    WindowsTimers timers_;
#endif

    std::vector<Bus> inputs_;
    std::vector<Bus> outputs_;
    ParamTable table_;
    BypassPath bypass_;
    ProgramList programs_;
    // Main thread: the normalised value of each parameter the host was last told of.
    std::vector<double> told_;
    double toldProgram_ = 0.0; // and of the program change parameter

    double sampleRate_ = 0.0;
    Steinberg::int32 maxBlock_ = 0;
    bool active_ = false;
    std::atomic<bool> processingWanted_{false};
    bool servicing_ = false;
    bool loadingState_ = false;
    // Main thread: what waits for the next tick.
    int32_t restartFlags_ = 0;
    bool announceWanted_ = false;
    bool dirtyWanted_ = false;
    bool missedEdits_ = false; // edits came while there was no handler
    std::atomic<bool> started_{false};
    std::atomic<bool> restartRequested_{false};
    std::atomic<bool> callbackRequested_{false};
    std::atomic<bool> flushRequested_{false};

    // Audio thread.
    ParamChangeEvents inEvents_;
    PluginEdits edits_;
    std::vector<clap_audio_buffer> inBuffers_;
    std::vector<clap_audio_buffer> outBuffers_;
    int64_t steadyTime_ = 0;
};

} // namespace kit::vst3
