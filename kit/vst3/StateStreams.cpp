#include "kit/vst3/StateStreams.h"

#include <algorithm>
#include <cstring>

namespace kit::vst3 {

using namespace Steinberg;

bool readWhole(IBStream* stream, std::string& text, std::size_t maxBytes) {
    text.clear();
    if (!stream) return false;
    char chunk[4096];
    for (;;) {
        int32 got = 0;
        if (stream->read(chunk, sizeof chunk, &got) != kResultOk) return false;
        if (got <= 0) return true;
        text.append(chunk, std::min<std::size_t>(static_cast<std::size_t>(got), sizeof chunk));
        if (text.size() > maxBytes) return false;
    }
}

MemoryInput::MemoryInput(const std::string& text) : text_(text) {
    stream_.ctx = this;
    stream_.read = read;
}

int64_t MemoryInput::read(const clap_istream* s, void* buffer, uint64_t size) {
    auto* self = static_cast<MemoryInput*>(s->ctx);
    if (!buffer && size) return -1;
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(size, self->text_.size() - self->pos_));
    if (n) std::memcpy(buffer, self->text_.data() + self->pos_, n);
    self->pos_ += n;
    return static_cast<int64_t>(n);
}

HostOutput::HostOutput(IBStream* stream) : host_(stream) {
    stream_.ctx = this;
    stream_.write = write;
}

int64_t HostOutput::write(const clap_ostream* s, const void* buffer, uint64_t size) {
    auto* self = static_cast<HostOutput*>(s->ctx);
    if (self->failed_ || (!buffer && size)) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    uint64_t done = 0;
    while (done < size) {
        const int32 ask = static_cast<int32>(std::min<uint64_t>(size - done, 1u << 30));
        int32 wrote = 0;
        if (self->host_->write(const_cast<char*>(bytes + done), ask, &wrote) != kResultOk || wrote <= 0) {
            self->failed_ = true;
            return -1;
        }
        done += static_cast<uint64_t>(std::min(wrote, ask));
    }
    return static_cast<int64_t>(done);
}

} // namespace kit::vst3
