#pragma once
#include <vector>

namespace ozr::render {

// Two bars of a drum loop at 120 BPM, synthesised: kick, snare, closed and open hats and a
// sustained bass note, in stereo, peaking at -6 dBFS. The same at every run.
struct DemoLoop {
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;
};

DemoLoop synthesiseDemoLoop(double sampleRate);

} // namespace ozr::render
