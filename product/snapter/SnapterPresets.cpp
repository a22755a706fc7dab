/*
 * Turns a compact table of shaper settings into factory presets, each a complete state text of
 * key=value lines. The texts are built once, and callers get a view of the finished list.
 */
#include "product/snapter/SnapterPresets.h"

#include <charconv>
#include <string>
#include <vector>

#include "product/snapter/Snapter.h"

namespace ozr {
namespace {

// Values are in the parameters' own units and must stay within the ranges in kSnapterParams.
struct ShaperPreset {
    const char* name;
    const char* category;
    double attack;
    double sustain;
    double speed;
    bool clip;
    bool lookahead;
};

constexpr ShaperPreset kShaperPresets[] = {
    {"Tight Kick", "Kick", 40, -50, 25, true, false},
    {"Beater Click", "Kick", 70, 0, 15, true, true},
    {"Boom Kick", "Kick", 10, 45, 45, false, false},
    {"Snappy Snare", "Snare", 60, -20, 15, true, false},
    {"Fat Snare", "Snare", 20, 40, 30, false, false},
    {"Rim Bite", "Snare", 80, -40, 5, true, true},
    {"Softer Hats", "Hats", -50, 10, 0, false, false},
    {"Ticking Hats", "Hats", 40, -40, 0, false, false},
    {"Rounder Perc", "Hats", -30, 20, 15, false, false},
    {"Longer Room", "Loop", 0, 60, 40, false, false},
    {"Dry Room", "Loop", 10, -70, 30, false, false},
    {"Loop Punch", "Loop", 45, -10, 25, true, false},
    {"Pluck", "Instrument", 50, -30, 40, false, false},
    {"Bass Pop", "Instrument", 35, -15, 75, true, false},
    {"Gentle Strum", "Instrument", -35, 25, 60, false, false},
    {"Piano Bloom", "Instrument", -20, 40, 70, false, false},
};

// "%g" in the C locale: six significant digits, whatever the process locale is.
std::string g(double v) {
    char buffer[32];
    // Six digits fit easily in 32 characters, and to_chars writes no terminating zero, so the
    // string ends at r.ptr.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

std::vector<kit::FactoryPreset> build() {
    std::vector<kit::FactoryPreset> list;
    for (const ShaperPreset& p : kShaperPresets) {
        // Tight Kick gives attack=40, sustain=-50, speed=25, clip=1, mix=100, delta=0 and
        // lookahead=0. Mix and delta are the same for every preset.
        std::string text = "kit-state 1\nattack=" + g(p.attack) + "\nsustain=" + g(p.sustain) + "\nspeed=" + g(p.speed) +
                           "\nclip=" + (p.clip ? "1" : "0") + "\nmix=100\ndelta=0\nlookahead=" +
                           (p.lookahead ? "1" : "0") + "\n";
        list.push_back({p.name, p.category, std::move(text)});
    }
    return list;
}

} // namespace

std::span<const kit::FactoryPreset> snapterFactoryPresets() {
    // The language makes this initialisation run once even with concurrent callers; the list never
    // changes afterwards, so returned spans stay valid.
    static const std::vector<kit::FactoryPreset> presets = build();
    return presets;
}

} // namespace ozr
