#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

namespace ozr::render {

// The container families the renderer reads and writes: WAV (with its extensible and RF64
// forms), AIFF and FLAC. 0 for anything else.
int fileFamily(int sndfileFormat);
// The family that a file name's extension names, 0 when it names none of them.
int familyOfName(const std::string& path);
const char* familyName(int family);

// A mono or stereo file read in stereo blocks: a mono file gives its channel twice.
class AudioReader {
public:
    AudioReader() = default;
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    // False with a one-line reason when the file is missing, unreadable or not supported.
    bool open(const std::string& path, std::string& error);
    std::size_t read(float* left, float* right, std::size_t frames);

    int sampleRate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    std::uint64_t frames() const { return static_cast<std::uint64_t>(info_.frames); }
    int format() const { return info_.format; }

private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::vector<float> scratch_;
};

// Writes stereo blocks into a mono or stereo file (mono takes the left channel).
class AudioWriter {
public:
    AudioWriter() = default;
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    bool open(const std::string& path, int sampleRate, int channels, int format, std::string& error);
    bool write(const float* left, const float* right, std::size_t frames);
    // Whether samples are stored as integers, which clip at 0 dBFS.
    bool clipsAtFullScale() const;
    bool close();

private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::vector<float> scratch_;
};

} // namespace ozr::render
