#pragma once

// The adapter's answer to the plug-in's "is this the audio thread?": a thread inside the host's
// process call, or the main thread standing in for it while the host makes no audio calls
// (stopping the processing, flushing an active plug-in that does not process).
namespace kit::vst3 {

inline thread_local int tAudioDepth = 0;

struct AudioScope {
    AudioScope() { ++tAudioDepth; }
    ~AudioScope() { --tAudioDepth; }
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;
};

} // namespace kit::vst3
