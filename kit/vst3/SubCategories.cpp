#include "kit/vst3/SubCategories.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kit::vst3 {
namespace {

struct Mapping {
    std::string_view feature;
    std::string_view category;
};

// The main kinds come first in the text, whatever their place in the feature list.
constexpr Mapping kKinds[] = {
    {"instrument", "Instrument"},
    {"audio-effect", "Fx"},
    {"note-effect", "Fx"},
    {"analyzer", "Analyzer"},
};

constexpr Mapping kCategories[] = {
    {"synthesizer", "Synth"},       {"sampler", "Sampler"},         {"drum", "Drum"},
    {"drum-machine", "Drum"},       {"filter", "Filter"},           {"phaser", "Modulation"},
    {"equalizer", "EQ"},            {"de-esser", "Dynamics"},       {"phase-vocoder", "Pitch Shift"},
    {"granular", "Generator"},      {"frequency-shifter", "Modulation"}, {"pitch-shifter", "Pitch Shift"},
    {"distortion", "Distortion"},   {"transient-shaper", "Dynamics"}, {"compressor", "Dynamics"},
    {"expander", "Dynamics"},       {"gate", "Dynamics"},           {"limiter", "Dynamics"},
    {"flanger", "Modulation"},      {"chorus", "Modulation"},       {"delay", "Delay"},
    {"reverb", "Reverb"},           {"tremolo", "Modulation"},      {"glitch", "Modulation"},
    {"utility", "Tools"},           {"pitch-correction", "Pitch Shift"}, {"restoration", "Restoration"},
    {"multi-effects", "Fx"},        {"mixing", "Mastering"},        {"mastering", "Mastering"},
    {"ambisonic", "Ambisonics"},
};
// CLAP's "mono", "stereo" and "surround" say what a plug-in can process, VST3's "Mono", "Stereo"
// and "Surround" that it processes nothing else, which the features cannot tell (a stereo
// plug-in may offer a mono layout too): they are left out, as they are optional.

class Joiner {
public:
    Joiner(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {
        if (capacity_) out_[0] = '\0';
    }
    void add(std::string_view category) {
        if (contains(category)) return;
        const std::size_t extra = category.size() + (used_ ? 1 : 0);
        if (used_ + extra + 1 > capacity_) return;
        if (used_) out_[used_++] = '|';
        std::memcpy(out_ + used_, category.data(), category.size());
        used_ += category.size();
        out_[used_] = '\0';
    }

private:
    bool contains(std::string_view category) const {
        std::string_view text(out_, used_);
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('|', start), text.size());
            if (text.substr(start, end - start) == category) return true;
            start = end + 1;
        }
        return false;
    }
    char* out_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

template <std::size_t N>
void addMatches(Joiner& j, const Mapping (&table)[N], const char* const* features) {
    for (const char* const* f = features; f && *f; ++f)
        for (const Mapping& m : table)
            if (m.feature == *f) j.add(m.category);
}

} // namespace

void subCategoriesFor(const char* const* features, char* out, std::size_t capacity) {
    if (!out || capacity == 0) return;
    Joiner j(out, capacity);
    addMatches(j, kKinds, features);
    addMatches(j, kCategories, features);
}

} // namespace kit::vst3
