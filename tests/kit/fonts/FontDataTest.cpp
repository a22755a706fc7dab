#include <gtest/gtest.h>

#include "kit/fonts/FontData.h"

namespace kit::test {
namespace {

TEST(FontData, SevenEmbeddedTrueTypeFonts) {
    using fonts::FontFile;
    const FontFile files[] = {FontFile::PlexSansRegular,     FontFile::PlexSansMedium,     FontFile::SpaceGroteskRegular,
                              FontFile::SpaceGroteskMedium,  FontFile::SpaceGroteskBold,   FontFile::JetBrainsMonoRegular,
                              FontFile::JetBrainsMonoMedium};
    const unsigned char* previous = nullptr;
    for (FontFile f : files) {
        const fonts::FontBytes b = fonts::fontData(f);
        ASSERT_NE(b.data, nullptr);
        EXPECT_GT(b.size, 10000u);
        // The sfnt version of a TrueType outline font.
        EXPECT_EQ(b.data[0], 0x00);
        EXPECT_EQ(b.data[1], 0x01);
        EXPECT_EQ(b.data[2], 0x00);
        EXPECT_EQ(b.data[3], 0x00);
        EXPECT_NE(b.data, previous);
        previous = b.data;
    }
}

} // namespace
} // namespace kit::test
