/*
 * Escapes and restores texts character by character so that line breaks survive a format of single
 * lines.
 */
#include "kit/state/TextEscape.h"

namespace kit {

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Doubling keeps a typed backslash followed by "n" distinct from an escaped line feed.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string unescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // The increment consumes the escaped character, so the second backslash of a pair does not
        // start another escape.
        const char next = text[++i];
        out += next == 'n' ? '\n' : next;
    }
    return out;
}

} // namespace kit
