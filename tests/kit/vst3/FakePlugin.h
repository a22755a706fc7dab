#pragma once
// A CLAP plug-in written straight against the C ABI, for driving the VST3 adapter without a
// framework product: the test decides what it reports and sees what it receives.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/clapapi/ClapApi.h"

namespace kit::test {

// Parameter ids: Level is plain 0..1 (default 0.5), Mode is stepped 0..3 (default 0).
enum : clap_id { kFakeLevel = 10, kFakeMode = 20 };

struct FakePlugin {
    struct Received {
        uint32_t time;
        clap_id id;
        double value;
    };

    clap_plugin plugin{};
    const clap_host* host = nullptr;
    double level = 0.5;
    // The output's constant mask each process call sets.
    uint64_t outputMask = 0;
    double mode = 0.0;
    uint32_t latency = 0;
    bool active = false;
    bool processing = false;
    int activations = 0;
    // The render mode the host last set; -1 before it set any.
    int32_t renderMode = -1;
    double sampleRate = 0.0;
    uint32_t maxFrames = 0;
    // Events the next process or flush pushes to the host, then forgets.
    std::vector<clap_event_param_value> pendingValues;
    std::vector<clap_event_param_gesture> pendingGestures;
    std::vector<Received> received;
    std::vector<uint32_t> blockFrames;
    bool sawTransport = false;
    bool audioThreadInProcess = false;
    bool mainThreadInProcess = true;
    double transportTempo = 0.0;
    // Editor.
    bool guiCreated = false;
    clap_id timer = CLAP_INVALID_ID;
    int timerTicks = 0;
    int fdCalls = 0;
    bool wantFd = false;
    uintptr_t parent = 0;
    uint32_t width = 300, height = 200;
    double scale = 1.0;
    int mainThreadCallbacks = 0;

    // Host services, as the plug-in would call them.
    template <class T>
    const T* hostExtension(const char* id) const {
        return static_cast<const T*>(host->get_extension(host, id));
    }
    void queueEdit(clap_id id, double value); // gesture begin, value, end
};

const clap_plugin_factory* fakeFactory();
extern const clap_plugin_descriptor kFakeDescriptor;
// The most recently created fake plug-in.
FakePlugin* lastFake();

} // namespace kit::test
