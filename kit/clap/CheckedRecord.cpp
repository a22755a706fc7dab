// The checked record: each callback checks the host's call against the rules clap/plugin.h
// gives it, keeps the lifecycle the host has driven, then forwards to the plain callback.
// A record without an object behind it goes straight to the plain callback, which answers it.
#include "kit/clap/CheckedEntries.h"

#include "kit/clap/HostMisuse.h"
#include "kit/clap/PluginRecord.h"
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

const clap_plugin& plain() { return plainRecord(); }

// [main-thread], after init.
void expectMainThreadCall(Plugin& self, Entry entry) {
    expect(self.hostCalls().initialized, entry, Misuse::BeforeInit);
    expect(onMainThread(self), entry, Misuse::OffMainThread);
}

// [audio-thread & active], after init.
void expectActiveAudioCall(Plugin& self, Entry entry) {
    expect(self.hostCalls().initialized, entry, Misuse::BeforeInit);
    expect(onAudioThread(self), entry, Misuse::OffAudioThread);
    expect(self.hostCalls().active, entry, Misuse::NotActive);
}

bool init(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) {
        HostCallState& calls = self->hostCalls();
        expect(!calls.initialized.exchange(true), Entry::Init, Misuse::Repeated);
        // Looked up once here, on the main thread: the audio thread's checks only read it.
        calls.threadCheck = host::extension<clap_host_thread_check>(self->host(), CLAP_EXT_THREAD_CHECK);
        expect(onMainThread(*self), Entry::Init, Misuse::OffMainThread);
    }
    return plain().init(p);
}

// [main-thread & !active]. A host may destroy a plug-in it never initialised.
void destroy(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) {
        expect(onMainThread(*self), Entry::Destroy, Misuse::OffMainThread);
        expect(!self->hostCalls().active, Entry::Destroy, Misuse::StillActive);
    }
    plain().destroy(p);
}

// [main-thread & !active]
bool activate(const clap_plugin* p, double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    Plugin* self = Plugin::fromClap(p);
    if (!self) return plain().activate(p, sampleRate, minFrames, maxFrames);
    HostCallState& calls = self->hostCalls();
    expectMainThreadCall(*self, Entry::Activate);
    expect(!calls.active, Entry::Activate, Misuse::AlreadyActive);
    const bool activated = plain().activate(p, sampleRate, minFrames, maxFrames);
    if (activated) {
        calls.active = true;
        calls.processing = false;
    }
    return activated;
}

// [main-thread & active]; processing must have stopped, as stop_processing needs the
// plug-in active.
void deactivate(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) {
        HostCallState& calls = self->hostCalls();
        expectMainThreadCall(*self, Entry::Deactivate);
        expect(calls.active, Entry::Deactivate, Misuse::NotActive);
        expect(!calls.processing, Entry::Deactivate, Misuse::StillProcessing);
        calls.active = false;
        calls.processing = false;
    }
    plain().deactivate(p);
}

// [audio-thread & active & !processing]
bool startProcessing(const clap_plugin* p) {
    Plugin* self = Plugin::fromClap(p);
    if (!self) return plain().start_processing(p);
    expectActiveAudioCall(*self, Entry::StartProcessing);
    expect(!self->hostCalls().processing, Entry::StartProcessing, Misuse::AlreadyProcessing);
    const bool started = plain().start_processing(p);
    self->hostCalls().processing = started;
    return started;
}

// [audio-thread & active & processing]
void stopProcessing(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) {
        expectActiveAudioCall(*self, Entry::StopProcessing);
        expect(!self->hostCalls().active || self->hostCalls().processing, Entry::StopProcessing,
               Misuse::NotProcessing);
        self->hostCalls().processing = false;
    }
    plain().stop_processing(p);
}

// [audio-thread & active]
void reset(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) expectActiveAudioCall(*self, Entry::Reset);
    plain().reset(p);
}

// [audio-thread & active & processing]: reads atomics only, and reports without allocating.
clap_process_status process(const clap_plugin* p, const clap_process* data) {
    if (Plugin* self = Plugin::fromClap(p)) {
        expectActiveAudioCall(*self, Entry::Process);
        // Not processing follows from not being active, which is reported already.
        expect(!self->hostCalls().active || self->hostCalls().processing, Entry::Process, Misuse::NotProcessing);
    }
    return plain().process(p, data);
}

// [thread-safe], after init.
const void* getExtension(const clap_plugin* p, const char* id) {
    if (Plugin* self = Plugin::fromClap(p)) expect(self->hostCalls().initialized, Entry::GetExtension, Misuse::BeforeInit);
    return checkedExtension(id, plain().get_extension(p, id));
}

// [main-thread]
void onMainThreadCall(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) expectMainThreadCall(*self, Entry::OnMainThread);
    plain().on_main_thread(p);
}

const clap_plugin kRecord{
    .desc = nullptr,
    .plugin_data = nullptr,
    .init = init,
    .destroy = destroy,
    .activate = activate,
    .deactivate = deactivate,
    .start_processing = startProcessing,
    .stop_processing = stopProcessing,
    .reset = reset,
    .process = process,
    .get_extension = getExtension,
    .on_main_thread = onMainThreadCall,
};

} // namespace

const clap_plugin& checkedRecord() { return kRecord; }

} // namespace kit::clap
