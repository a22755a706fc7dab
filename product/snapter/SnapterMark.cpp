/*
 * Holds the mark as a constant path of four drawing commands, in fractions with y growing
 * downwards.
 */
#include "product/snapter/SnapterMark.h"

#include <array>

namespace ozr {
namespace {

using kit::glyph::MarkCommand;
using kit::glyph::MarkKind;

constexpr std::array<MarkCommand, 4> kMark{{
    {static_cast<std::uint8_t>(MarkKind::MoveTo), 0.08f, 0.76f, 0, 0, 0, 0},
    {static_cast<std::uint8_t>(MarkKind::LineTo), 0.28f, 0.76f, 0, 0, 0, 0},
    {static_cast<std::uint8_t>(MarkKind::LineTo), 0.38f, 0.10f, 0, 0, 0, 0},
    {static_cast<std::uint8_t>(MarkKind::CubicTo), 0.92f, 0.76f, 0.44f, 0.56f, 0.58f, 0.76f},
}};

} // namespace

// The path only points into kMark, which therefore has to be static.
kit::glyph::MarkPath snapterMark() { return {kMark.data(), kMark.size()}; }

} // namespace ozr
