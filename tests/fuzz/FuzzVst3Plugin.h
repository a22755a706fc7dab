#pragma once
// Snapter through the VST3 adapter for the fuzzers: the adapter's factory over the CLAP entry
// in this program (no module file is loaded), one instance initialised with the test host's
// context and component handler, and a stream whose reads and writes the bytes shape.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/vst3/Vst3Api.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/host/Vst3Host.h"

namespace kit::fuzz {

using namespace Steinberg;
using namespace Steinberg::Vst;

// A host's state stream: reads give at most maxRead bytes at a time and writes take at most
// maxWrite; once failAt bytes have passed, calls fail. An endless stream reads its text over
// and over; a lying one says it read more than it was asked for.
class FuzzStream : public test::vst3::Implements<IBStream> {
public:
    explicit FuzzStream(std::string text = {}) : data(std::move(text)) {}
    // The shape of the stream from the bytes.
    void shape(FuzzBytes& bytes);
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell(int64* pos) override;

    std::string data;
    std::size_t pos = 0;
    std::size_t maxRead = SIZE_MAX;
    std::size_t maxWrite = SIZE_MAX;
    std::size_t failAt = SIZE_MAX;
    bool endless = false;
    bool lies = false;
    bool failed = false; // a call failed
};

class FuzzVst3Plugin {
public:
    FuzzVst3Plugin();
    ~FuzzVst3Plugin();
    FuzzVst3Plugin(const FuzzVst3Plugin&) = delete;
    FuzzVst3Plugin& operator=(const FuzzVst3Plugin&) = delete;

    // Every parameter the controller lists, the adapter's bypass among them.
    std::vector<ParamID> ids;
    test::vst3::PlugFrame loop;
    test::vst3::HostApplication app;
    test::vst3::ComponentHandler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
};

// Aborts, naming the broken promise, unless it holds.
void require(bool holds, const char* what);

} // namespace kit::fuzz
