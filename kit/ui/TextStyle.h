#pragma once

namespace kit::ui {

// A text style of the toolkit; sizes and letter spacing in logical units.
struct TextStyle {
    const char* font;
    float size;
    float letterSpacing;
};

inline constexpr TextStyle kCaptionStyle{"mono-medium", 11.0f, 1.0f}; // drawn upper case
inline constexpr TextStyle kValueStyle{"mono", 12.0f, 0.0f};
inline constexpr TextStyle kTitleStyle{"mono-medium", 14.0f, 2.0f};
inline constexpr TextStyle kCreditStyle{"mono", 9.0f, 1.0f}; // drawn upper case
inline constexpr TextStyle kScaleStyle{"mono", 9.0f, 0.0f};
inline constexpr TextStyle kHelpStyle{"text", 13.0f, 0.0f};
inline constexpr float kHelpLineHeight = 1.4f;
inline constexpr float kHelpWrapWidth = 246.0f;

// NanoVG alignment flags as used across the toolkit.
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCentre = 2;
inline constexpr int kAlignRight = 4;
inline constexpr int kAlignTop = 8;
inline constexpr int kAlignMiddle = 16;
inline constexpr int kAlignBottom = 32;

} // namespace kit::ui
