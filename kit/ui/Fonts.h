#pragma once
#include "nanovg.h"

namespace kit::ui {

// Font role names, as registered with NanoVG.
inline constexpr const char* kFontFallbackRegular = "fallback-regular";
inline constexpr const char* kFontFallbackMedium = "fallback-medium";
inline constexpr const char* kFontText = "text";
inline constexpr const char* kFontTextMedium = "text-medium";
inline constexpr const char* kFontTextBold = "text-bold";
inline constexpr const char* kFontMono = "mono";
inline constexpr const char* kFontMonoMedium = "mono-medium";

// Registers the embedded fonts with the context, each role font followed by its fallback
// link. A font NanoVG refuses is simply absent. Returns how many fonts were registered.
int registerFonts(NVGcontext* vg);

} // namespace kit::ui
