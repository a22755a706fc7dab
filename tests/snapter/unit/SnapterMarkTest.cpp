// Snapter's mark as the framework's SVG writer draws it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kit/glyph/Mark.h"
#include "product/snapter/SnapterMark.h"
#include "tests/kit/support/MarkStrokes.h"

namespace kit::test {
namespace {

TEST(SnapterMark, SvgInLavenderExactly) {
    const std::string d = "M 47.36 177.92 L 85.76 177.92 L 104.96 51.20 C 116.48 139.52 143.36 177.92 208.64 177.92";
    const std::string expected =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        "<g fill=\"none\" stroke=\"#d4bdff\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" +
        strokes(d) + "</g>\n</svg>\n";
    // The colour goes in as the number 0xD4BDFF and has to come out as lowercase #d4bdff. Whole
    // strings are compared, so a change in attribute order, spacing or line breaks fails the test
    // just as a wrong shape does.
    EXPECT_EQ(glyph::markSvg(ozr::snapterMark(), 0xD4BDFF), expected);
}

} // namespace
} // namespace kit::test
