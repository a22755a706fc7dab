/*
 * Writes parameters, numbers and texts as key=value lines and reads them back. readStateText
 * checks the header, then hands each following line to readLine, which sorts it by key: prefixed
 * keys are texts, keys of the parameter set change that parameter, and the remaining ones are
 * collected as numbers.
 */
#include "kit/state/StateText.h"

#include "kit/state/StateNumber.h"

namespace kit {
namespace {

constexpr std::string_view kTextPrefix = "text.";

void readLine(std::string_view line, ParamSet& params, NumberList& numbers, TextList* texts) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return;
    // The split is at the first "=", so a value may contain more of them: "text.a=b=c" gives the
    // name "a" and the value "b=c".
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    // Texts are handled before number parsing, so "text.a=5" stays a text; with a null texts the
    // line is dropped rather than taken for a number.
    if (key.starts_with(kTextPrefix)) {
        if (texts) texts->push_back({std::string(key.substr(kTextPrefix.size())), std::string(value)});
        return;
    }
    const auto number = parseStateNumber(value);
    if (!number) return;
    for (std::size_t i = 0; i < params.count(); ++i) {
        const ParamSpec& spec = params.specAt(i);
        if (spec.key == key) {
            params.setValue(spec.id, *number);
            return;
        }
    }
    numbers.push_back({std::string(key), *number});
}

} // namespace

std::string writeStateText(const ParamSet& params, const NumberList& numbers, const TextList& texts) {
    std::string out(kStateHeader);
    out += '\n';
    for (std::size_t i = 0; i < params.count(); ++i) {
        const ParamSpec& spec = params.specAt(i);
        out.append(spec.key).append("=").append(formatStateNumber(params.getValue(spec.id))).append("\n");
    }
    for (const NumberEntry& n : numbers) out.append(n.key).append("=").append(formatStateNumber(n.value)).append("\n");
    for (const NamedText& t : texts) out.append(kTextPrefix).append(t.name).append("=").append(t.value).append("\n");
    return out;
}

bool readStateText(std::string_view text, ParamSet& params, NumberList& numbers, TextList* texts) {
    if (!text.starts_with(kStateHeader)) return false;
    // Only numbers is emptied; text entries are appended to what texts already holds.
    numbers.clear();
    auto lf = text.find('\n');
    while (lf != std::string_view::npos) {
        // The first pass drops the rest of the header line. When no further line feed is found,
        // substr takes everything left, so a last line without one is still read.
        text.remove_prefix(lf + 1);
        lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        if (!line.empty()) readLine(line, params, numbers, texts);
    }
    return true;
}

} // namespace kit
