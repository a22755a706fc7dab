#include "tools/snapter-render/AudioFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace ozr::render {

int fileFamily(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
        return SF_FORMAT_WAV;
    case SF_FORMAT_AIFF:
        return SF_FORMAT_AIFF;
    case SF_FORMAT_FLAC:
        return SF_FORMAT_FLAC;
    default:
        return 0;
    }
}

int familyOfName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "wav" || ext == "wave") return SF_FORMAT_WAV;
    if (ext == "aif" || ext == "aiff" || ext == "aifc") return SF_FORMAT_AIFF;
    if (ext == "flac") return SF_FORMAT_FLAC;
    return 0;
}

const char* familyName(int family) {
    switch (family) {
    case SF_FORMAT_WAV:
        return "WAV";
    case SF_FORMAT_AIFF:
        return "AIFF";
    case SF_FORMAT_FLAC:
        return "FLAC";
    default:
        return "an unsupported format";
    }
}

AudioReader::~AudioReader() {
    if (file_) sf_close(file_);
}

bool AudioReader::open(const std::string& path, std::string& error) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot find the input file '" + path + "'";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "the input '" + path + "' is a folder, not an audio file";
        return false;
    }
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_) {
        error = "cannot read '" + path + "': not a WAV, FLAC or AIFF file (" + sf_strerror(nullptr) + ")";
        return false;
    }
    if (fileFamily(info_.format) == 0) {
        error = "'" + path + "' is in a format snapter-render does not handle; use WAV, FLAC or AIFF";
        return false;
    }
    if (info_.channels != 1 && info_.channels != 2) {
        error = "'" + path + "' has " + std::to_string(info_.channels) +
                " channels; snapter-render handles mono and stereo files";
        return false;
    }
    return true;
}

std::size_t AudioReader::read(float* left, float* right, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(info_.channels);
    scratch_.resize(frames * channels);
    const auto got = static_cast<std::size_t>(sf_readf_float(file_, scratch_.data(), static_cast<sf_count_t>(frames)));
    for (std::size_t i = 0; i < got; ++i) {
        left[i] = scratch_[i * channels];
        right[i] = scratch_[i * channels + channels - 1];
    }
    return got;
}

AudioWriter::~AudioWriter() { close(); }

bool AudioWriter::open(const std::string& path, int sampleRate, int channels, int format, std::string& error) {
    info_ = SF_INFO{};
    info_.samplerate = sampleRate;
    info_.channels = channels;
    info_.format = format;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info_);
    if (!file_) {
        error = "cannot write '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    // Integer files hold full scale at most: clip there rather than wrap around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

bool AudioWriter::clipsAtFullScale() const {
    const int sub = info_.format & SF_FORMAT_SUBMASK;
    return sub != SF_FORMAT_FLOAT && sub != SF_FORMAT_DOUBLE;
}

bool AudioWriter::write(const float* left, const float* right, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(info_.channels);
    scratch_.resize(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        scratch_[i * channels] = left[i];
        if (channels == 2) scratch_[i * channels + 1] = right[i];
    }
    return sf_writef_float(file_, scratch_.data(), static_cast<sf_count_t>(frames)) ==
           static_cast<sf_count_t>(frames);
}

bool AudioWriter::close() {
    if (!file_) return true;
    const bool ok = sf_close(file_) == 0;
    file_ = nullptr;
    return ok;
}

} // namespace ozr::render
