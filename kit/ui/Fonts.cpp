/*
 * Loads the embedded fonts into a NanoVG context under the role names that drawing code selects
 * them by, and links the text and mono roles to a fallback font for glyphs they lack.
 */
#include "kit/ui/Fonts.h"

#include "kit/fonts/FontData.h"

namespace kit::ui {
namespace {

struct Role {
    const char* name;
    fonts::FontFile file;
    const char* fallback;
};

// The fallback rows come first because nvgAddFallbackFont finds both fonts by name and links
// nothing if either is not registered yet.
constexpr Role kRoles[] = {
    {kFontFallbackRegular, fonts::FontFile::PlexSansRegular, nullptr},
    {kFontFallbackMedium, fonts::FontFile::PlexSansMedium, nullptr},
    {kFontText, fonts::FontFile::SpaceGroteskRegular, kFontFallbackRegular},
    {kFontTextMedium, fonts::FontFile::SpaceGroteskMedium, kFontFallbackMedium},
    {kFontTextBold, fonts::FontFile::SpaceGroteskBold, kFontFallbackMedium},
    {kFontMono, fonts::FontFile::JetBrainsMonoRegular, kFontFallbackRegular},
    {kFontMonoMedium, fonts::FontFile::JetBrainsMonoMedium, kFontFallbackMedium},
};

} // namespace

int registerFonts(NVGcontext* vg) {
    int registered = 0;
    for (const Role& role : kRoles) {
        const fonts::FontBytes bytes = fonts::fontData(role.file);
        // NanoVG only reads the data and is told not to free it.
        auto* data = const_cast<unsigned char*>(bytes.data);
        // The bytes are not copied, so they must stay in place as long as the context lives.
        if (nvgCreateFontMem(vg, role.name, data, static_cast<int>(bytes.size), 0) < 0) continue;
        ++registered;
        if (role.fallback) nvgAddFallbackFont(vg, role.name, role.fallback);
    }
    return registered;
}

} // namespace kit::ui
