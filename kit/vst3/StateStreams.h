#pragma once
#include <cstddef>
#include <string>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

// The bridge between the host's IBStream and CLAP's state streams. A host stream may read
// or write fewer bytes than asked at a time; an error or a write that makes no progress fails
// the whole transfer. Main thread.
namespace kit::vst3 {

// Reads the stream to its end into text; false on a read error or beyond maxBytes.
bool readWhole(Steinberg::IBStream* stream, std::string& text, std::size_t maxBytes = 64u << 20);

// A CLAP input stream over text held in memory.
class MemoryInput {
public:
    explicit MemoryInput(const std::string& text);
    const clap_istream* stream() const { return &stream_; }

private:
    static int64_t read(const clap_istream* s, void* buffer, uint64_t size);
    const std::string& text_;
    std::size_t pos_ = 0;
    clap_istream stream_{};
};

// A CLAP output stream that writes through to the host's stream.
class HostOutput {
public:
    explicit HostOutput(Steinberg::IBStream* stream);
    const clap_ostream* stream() const { return &stream_; }
    bool failed() const { return failed_; }

private:
    static int64_t write(const clap_ostream* s, const void* buffer, uint64_t size);
    Steinberg::IBStream* host_;
    bool failed_ = false;
    clap_ostream stream_{};
};

} // namespace kit::vst3
