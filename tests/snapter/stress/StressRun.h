#pragma once
// What the stress runs through CLAP and VST3 share: how long they run, the phases the host's
// audio thread follows, the editor gesture the host's main thread makes, and the figures.
//
// One cycle: every parameter automated from the audio thread for a while; then quiet, and the
// plug-in's values must be the last ones automated; then a drag on the Attack knob in the
// open editor, which must reach the host as one whole gesture; then a saved state loaded while
// audio runs, which must save back unchanged. The editor draws and the audio thread
// processes all the while. KIT_STRESS_SECONDS sets how long (by default a second and a half,
// at least one cycle); the soak sets it to 1800 under ThreadSanitizer.
#include <X11/X.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/host/X11Window.h"

namespace kit::test {

inline double stressSeconds() {
    const char* s = std::getenv("KIT_STRESS_SECONDS");
    const double seconds = s ? std::atof(s) : 0.0;
    return seconds > 0.0 ? seconds : 1.5;
}

enum class StressPhase : int { automate, quiet, stop };

// Audio blocks of 256 frames at 48 kHz, paced at about twice real time.
constexpr int kStressBlock = 256;
constexpr auto kStressPace = std::chrono::microseconds(2500);
constexpr auto kStressAutomation = std::chrono::milliseconds(800);

struct StressFigures {
    int cycles = 0;
    std::uint64_t blocks = 0;
    std::uint64_t automationPoints = 0;
    int drags = 0;
    int lostEdits = 0;   // drags whose gesture did not reach the host whole
    int stateLoads = 0;
    int mismatches = 0;  // values or states that differ from what the host set
    int echoes = 0;      // edits the host heard that nobody made

    void print(const char* format) const {
        std::printf("stress %s: %d cycles, %llu blocks, %llu automation points, %d drags, %d state loads; "
                    "%d lost edits, %d mismatches, %d echoes\n",
                    format, cycles, static_cast<unsigned long long>(blocks),
                    static_cast<unsigned long long>(automationPoints), drags, stateLoads, lostEdits, mismatches,
                    echoes);
        std::fflush(stdout);
    }
};

// A small deterministic generator, one per thread.
struct StressRandom {
    std::uint32_t state = 1;
    double unit() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
};

// The Attack knob of the 880 x 600 editor, dragged 40 pixels up or down.
inline void dragAttack(X11Window& parent, unsigned long editor, bool up) {
    const int x = 86, y = 510, step = up ? -20 : 20;
    parent.sendButton(editor, true, 1, x, y);
    parent.sendMotion(editor, x, y + step, Button1Mask);
    parent.sendMotion(editor, x, y + 2 * step, Button1Mask);
    parent.sendButton(editor, false, 1, x, y + 2 * step);
}

// Waits until the audio thread has finished `count` more blocks after the call, so that a
// block that began before a phase change has ended.
inline void waitBlocks(const std::atomic<std::uint64_t>& blocks, std::uint64_t count) {
    const std::uint64_t from = blocks.load();
    while (blocks.load() < from + count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Turns of the host's main loop (`turn`, one pass of it) for a while.
template <class Turn>
void turnFor(Turn& turn, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) turn();
}

// A few turns of the main loop, then two blocks, so that what either side handed the other
// has arrived.
template <class Turn>
void settle(Turn& turn, const std::atomic<std::uint64_t>& blocks) {
    for (int i = 0; i < 4; ++i) turn();
    waitBlocks(blocks, 2);
}

} // namespace kit::test
