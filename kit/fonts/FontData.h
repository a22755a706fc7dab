#pragma once
#include <cstddef>

// The seven font files compiled into the library at build time.
namespace kit::fonts {

enum class FontFile {
    PlexSansRegular,
    PlexSansMedium,
    SpaceGroteskRegular,
    SpaceGroteskMedium,
    SpaceGroteskBold,
    JetBrainsMonoRegular,
    JetBrainsMonoMedium,
};

struct FontBytes {
    const unsigned char* data;
    std::size_t size;
};

FontBytes fontData(FontFile file);

} // namespace kit::fonts
