#pragma once
#include <string>
#include <string_view>

#include "kit/params/ParamSet.h"
#include "kit/state/StateLists.h"

namespace kit {

// The state text: the header line, then one key=value line per entry, each ended by a line
// feed. Parameter lines come first, in parameter-set order, then the numbers, then the texts
// as "text." + name. Text values are written as they are given.
inline constexpr std::string_view kStateHeader = "kit-state 1";

std::string writeStateText(const ParamSet& params, const NumberList& numbers, const TextList& texts);

// False, changing nothing, unless the text begins with the header. Otherwise empties numbers,
// sets every parameter a line names as it goes, appends the other numbers and, when texts is
// given, the text entries. Lines that cannot be read are skipped.
bool readStateText(std::string_view text, ParamSet& params, NumberList& numbers, TextList* texts);

} // namespace kit
