/*
 * Builds snapshots whose text values are shared, immutable strings, and converts them to and from
 * lines of text. shareTexts takes over a value from a base snapshot where it is unchanged, so
 * successive steps can hold one copy; snapshotFromText ends with the same sharing.
 */
#include "kit/history/Snapshot.h"

#include "kit/state/TextEscape.h"

namespace kit {
namespace {

constexpr std::string_view kTextPrefix = "text.";

std::shared_ptr<const std::string> valueFor(const std::string& name, const std::string& value, const Snapshot* base) {
    if (base)
        for (const TextEntry& e : base->texts)
            if (e.name == name && e.value && *e.value == value) return e.value;
    return std::make_shared<const std::string>(value);
}

} // namespace

TextEntries shareTexts(const TextList& texts, const Snapshot* base) {
    TextEntries out;
    out.reserve(texts.size());
    for (const NamedText& t : texts) out.push_back({t.name, valueFor(t.name, t.value, base)});
    return out;
}

TextList plainTexts(const TextEntries& entries) {
    TextList out;
    out.reserve(entries.size());
    for (const TextEntry& e : entries) out.push_back({e.name, *e.value});
    return out;
}

bool sameTexts(const TextEntries& a, const TextEntries& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name) return false;
        // Shared values have equal pointers, which spares comparing their contents.
        if (a[i].value != b[i].value && *a[i].value != *b[i].value) return false;
    }
    return true;
}

std::string snapshotToText(const Snapshot& s) {
    std::string out = s.text;
    // The text in s.text must end with a line feed, or the first entry would join its last line.
    for (const TextEntry& e : s.texts) out.append(kTextPrefix).append(e.name).append("=").append(escapeText(*e.value)).append("\n");
    return out;
}

Snapshot snapshotFromText(std::string_view text, const Snapshot* base) {
    Snapshot s;
    TextList texts;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        // A last line without a line feed empties the view, which ends the loop.
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        const auto eq = line.find('=');
        if (line.starts_with(kTextPrefix) && eq != std::string_view::npos) {
            // The first '=' splits the line: "text.a=b=c" gives name "a" and value "b=c". The
            // prefix holds no '=', so eq is at least its length and the subtraction cannot wrap.
            texts.push_back({std::string(line.substr(kTextPrefix.size(), eq - kTextPrefix.size())),
                             unescapeText(line.substr(eq + 1))});
        } else {
            s.text.append(line).append("\n");
        }
    }
    s.texts = shareTexts(texts, base);
    return s;
}

} // namespace kit
