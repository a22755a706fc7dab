// The texts the snapshot tool writes read the same whatever locale the host has set.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "kit/editor/Snapshot.h"
#include "kit/glyph/Mark.h"
#include "kit/glyph/SvgPen.h"

namespace kit::test {
namespace {

// Switches the whole process to a locale with a decimal comma, as some hosts do.
class CommaLocale {
public:
    CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) { active_ = std::setlocale(LC_ALL, "de_DE.UTF-8"); }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

const glyph::MarkCommand kMark[] = {{0, 0.08f, 0.76f, 0, 0, 0, 0}, {1, 0.28f, 0.76f, 0, 0, 0, 0}};

std::string penData() {
    glyph::SvgPen pen;
    pen.moveTo({32.5f, -0.125f});
    pen.cubicTo({1, 2}, {3.333f, 4}, {224, 1e6f});
    return pen.data();
}

TEST(SnapshotLocale, MarkSvgAndStatisticsLineKeepTheirPoint) {
    const std::string svg = glyph::markSvg({kMark, 2}, 0xD4BDFF);
    const std::string data = penData();
    const std::string line = snapshot::statisticsLine(58, 2, 0.012345);
    ASSERT_NE(svg.find("stroke-width=\"72.96\" stroke-opacity=\"0.050\""), std::string::npos) << svg;
    ASSERT_NE(svg.find(" d=\"M 47.36 177.92 L 85.76 177.92\"/>"), std::string::npos) << svg;
    ASSERT_EQ(data, "M 32.50 -0.12 C 1.00 2.00 3.33 4.00 224.00 1000000.00");
    ASSERT_EQ(line, "   frames: 58 in the busiest second, a frame every 2 tick(s), 12.35 ms each\n");

    CommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 12.34);
    ASSERT_STREQ(probe, "12,34"); // the locale really has a decimal comma
    EXPECT_EQ(glyph::markSvg({kMark, 2}, 0xD4BDFF), svg);
    EXPECT_EQ(penData(), data);
    EXPECT_EQ(snapshot::statisticsLine(58, 2, 0.012345), line);
}

} // namespace
} // namespace kit::test
