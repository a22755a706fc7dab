#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/state/StateLists.h"

namespace kit {

// One product text entry of a snapshot. The value never changes once made, so consecutive
// snapshots share the objects of values that did not change.
struct TextEntry {
    std::string name;
    std::shared_ptr<const std::string> value;
};
using TextEntries = std::vector<TextEntry>;

// A complete setting: the header and parameter lines, the product's text entries and the
// preset name it was captured under.
struct Snapshot {
    std::string text;
    TextEntries texts;
    std::string name;
};

// The entries of texts; each refers to base's value object when base holds an entry of the
// same name with a byte-equal value.
TextEntries shareTexts(const TextList& texts, const Snapshot* base);
TextList plainTexts(const TextEntries& entries);
// Same length, and position by position equal names and equal values.
bool sameTexts(const TextEntries& a, const TextEntries& b);

// The text form kept in a state text for the inactive A/B slot: the snapshot's text followed
// by one "text." + name + "=" + value line per entry, values escaped so they stay one line.
std::string snapshotToText(const Snapshot& s);
// The reverse; the name is empty and the entries share values with base where they can.
Snapshot snapshotFromText(std::string_view text, const Snapshot* base);

} // namespace kit
