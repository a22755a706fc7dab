#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/clapapi/ClapApi.h"
#include "kit/params/ParamSet.h"
#include "kit/plugin/ParameterActivity.h"

namespace kit {

// What a widget bound to parameters may ask of the plug-in: read the values, change them
// through gestures (so that every edit also reaches the host), and show them as texts through
// the product's display spec. Main thread only.
class ParameterPort {
public:
    virtual ~ParameterPort() = default;

    virtual const ParamSet& params() const = 0;
    // A gesture is also one change bracket: one undo step if it changed the setting.
    virtual void beginGesture(std::uint32_t id) = 0;
    virtual void setParameter(std::uint32_t id, double value) = 0;
    virtual void endGesture(std::uint32_t id) = 0;
    // One complete gesture from a typed text; false (and no change) when it does not parse.
    virtual bool setParameterFromText(std::uint32_t id, std::string_view text) = 0;
    virtual std::string formatParameter(const ParamSpec& spec, double value) const = 0;
    // Parses through the display spec; the value is in the parameter's own range.
    virtual std::optional<double> parseParameter(const ParamSpec& spec, std::string_view text) const = 0;
    virtual ParamSpec displaySpec(const ParamSpec& spec) const = 0;
    // Live values for the knobs to mark, or null.
    virtual const ParameterActivity* parameterActivity() const = 0;
    // The host's own entries for a parameter's context menu: the host adds them through the
    // builder. False for an id not in the table, when the host offers no context menu or
    // refuses.
    virtual bool populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) const = 0;
    // Runs the host's action for one of those entries.
    virtual bool performHostMenu(std::uint32_t id, clap_id action) const = 0;
};

} // namespace kit
