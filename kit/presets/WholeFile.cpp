/*
 * Reads and writes files as a single block of bytes. Writing goes through a temporary file in the
 * target's folder that is filled, closed and then renamed over the target; each failure after it
 * was opened removes it again and reports false.
 */
#include "kit/presets/WholeFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace kit {

bool writeWholeFile(const std::filesystem::path& target, std::string_view bytes) noexcept {
    try {
        std::error_code ec;
        const std::filesystem::path folder = target.parent_path();
        // The error is not tested here: if the folder is still missing, opening the temporary file
        // fails below.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        // Named apart from the target and without its extension, so listings never show it;
        // the random part keeps two instances that save at once apart.
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".kit-%08x.tmp", static_cast<unsigned>(std::random_device{}()));
        // It lies in the target's own folder because a rename cannot replace a file across file
        // systems.
        const std::filesystem::path temp = folder / suffix;
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) return false;
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Buffered bytes may reach the disk only on close, so a full disk can show up here;
            // the stream is tested afterwards. The file must also be closed before Windows can
            // rename it.
            out.close();
            if (!out) {
                std::filesystem::remove(temp, ec);
                return false;
            }
        }
        std::filesystem::rename(temp, target, ec);
        if (ec) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) noexcept {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        // An empty file gives an empty string, which callers can tell from the nullopt of a failed
        // read.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace kit
