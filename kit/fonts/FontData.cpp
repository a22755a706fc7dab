/*
 * Looks up a compiled-in font file and returns a pointer to its bytes with their length. Nothing
 * is copied, so the bytes belong to the library and last as long as it stays loaded.
 */
#include "kit/fonts/FontData.h"

namespace kit::fonts {
namespace data {
// The extern is required: a const at namespace scope otherwise has internal linkage and could not
// name an array defined in another source.
#define KIT_FONT(symbol)                         \
    extern const unsigned char symbol[];         \
    extern const std::size_t symbol##Size;
KIT_FONT(plexSansRegular)
KIT_FONT(plexSansMedium)
KIT_FONT(spaceGroteskRegular)
KIT_FONT(spaceGroteskMedium)
KIT_FONT(spaceGroteskBold)
KIT_FONT(jetBrainsMonoRegular)
KIT_FONT(jetBrainsMonoMedium)
#undef KIT_FONT
} // namespace data

FontBytes fontData(FontFile file) {
    using namespace data;
    switch (file) {
    case FontFile::PlexSansRegular: return {plexSansRegular, plexSansRegularSize};
    case FontFile::PlexSansMedium: return {plexSansMedium, plexSansMediumSize};
    case FontFile::SpaceGroteskRegular: return {spaceGroteskRegular, spaceGroteskRegularSize};
    case FontFile::SpaceGroteskMedium: return {spaceGroteskMedium, spaceGroteskMediumSize};
    case FontFile::SpaceGroteskBold: return {spaceGroteskBold, spaceGroteskBoldSize};
    case FontFile::JetBrainsMonoRegular: return {jetBrainsMonoRegular, jetBrainsMonoRegularSize};
    case FontFile::JetBrainsMonoMedium: return {jetBrainsMonoMedium, jetBrainsMonoMediumSize};
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return {nullptr, 0};
}

} // namespace kit::fonts
