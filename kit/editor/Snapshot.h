#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/brand/MarkPath.h"

struct NVGcontext;

// The developer's snapshot tool: PNG pictures of drawn frames and of the product's mark,
// driven by the KIT_SHOT family of environment variables. Main thread, inside a frame.
namespace kit::snapshot {

// The variable's value, or null when it is not set (an empty value is set).
const char* variable(const char* name);

// Reads the frame just drawn (w x h pixels, before the buffers are swapped) and writes it
// as a PNG, rows top to bottom. A file that cannot be written is skipped.
void writeFrame(const std::string& path, int width, int height);
// Turns premultiplied RGBA pixels into straight alpha.
void unpremultiply(std::uint8_t* rgba, std::size_t pixels);
// The mark as base.svg, base.png (transparent) and base-dark.png; nothing for an empty mark.
void writeLogo(NVGcontext* vg, const glyph::MarkPath& mark, std::uint32_t accent, const std::string& base);

// A state that lasts gives one picture, on its second frame: returns true then.
bool stateShot(int& counter, bool holds);
// Counters started at 0 by a resize or a layout change (-1: not running).
bool resizedShot(int& counter);
bool layoutShot(int& counter);

std::string frameFileName(const std::string& directory, int frame);
std::string statisticsLine(int busiestSecond, int tickDivider, double drawTimeAverage);

} // namespace kit::snapshot
