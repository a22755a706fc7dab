#include "kit/vst3/Text.h"

#include <cstdint>

namespace kit::vst3 {
namespace {

// Length in bytes of the well-formed sequence at s, or 0.
std::size_t sequenceLength(const unsigned char* s, char32_t& code) {
    const unsigned char c = s[0];
    std::size_t n = 0;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (s[i] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

} // namespace

void copyUtf8(Steinberg::char8* out, std::size_t capacity, const char* text) {
    if (!out || capacity == 0) return;
    std::size_t used = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*s) {
        char32_t code = 0;
        std::size_t n = sequenceLength(s, code);
        if (n == 0) n = 1; // a stray byte is copied as it is
        if (used + n > capacity - 1) break;
        for (std::size_t i = 0; i < n; ++i) out[used++] = static_cast<Steinberg::char8>(s[i]);
        s += n;
    }
    out[used] = 0;
}

void copyUtf8ToUtf16(Steinberg::char16* out, std::size_t capacity, const char* text) {
    if (!out || capacity == 0) return;
    std::size_t used = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*s) {
        char32_t code = 0;
        std::size_t n = sequenceLength(s, code);
        if (n == 0) {
            n = 1;
            code = 0xFFFD;
        }
        const std::size_t units = code >= 0x10000 ? 2 : 1;
        if (used + units > capacity - 1) break;
        if (units == 2) {
            code -= 0x10000;
            out[used++] = static_cast<Steinberg::char16>(0xD800 + (code >> 10));
            out[used++] = static_cast<Steinberg::char16>(0xDC00 + (code & 0x3FF));
        } else {
            out[used++] = static_cast<Steinberg::char16>(code);
        }
        s += n;
    }
    out[used] = 0;
}

bool copyUtf16ToUtf8(char* out, std::size_t capacity, const Steinberg::char16* text) {
    if (!out || capacity == 0) return false;
    out[0] = '\0';
    if (!text) return false;
    std::size_t used = 0;
    for (std::size_t i = 0; text[i]; ++i) {
        char32_t code = static_cast<std::uint16_t>(text[i]);
        if (code >= 0xD800 && code <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        unsigned char bytes[4];
        std::size_t n = 0;
        if (code < 0x80) {
            bytes[n++] = static_cast<unsigned char>(code);
        } else if (code < 0x800) {
            bytes[n++] = static_cast<unsigned char>(0xC0 | (code >> 6));
            bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[n++] = static_cast<unsigned char>(0xE0 | (code >> 12));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            bytes[n++] = static_cast<unsigned char>(0xF0 | (code >> 18));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        if (used + n > capacity - 1) {
            out[0] = '\0';
            return false;
        }
        for (std::size_t k = 0; k < n; ++k) out[used++] = static_cast<char>(bytes[k]);
    }
    out[used] = '\0';
    return true;
}

} // namespace kit::vst3
