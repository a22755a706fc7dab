#pragma once
#include <cstdint>

#include "kit/params/ParamSpec.h"
#include "kit/ui/Widget.h"

namespace kit {
class ParameterPort;
}

namespace kit::ui {

// The base of widgets bound to one parameter: it names the parameter for the context menu
// and explains it in help mode. The id must name a parameter of the port's set.
class Control : public Widget {
public:
    Control(ParameterPort& parameters, std::uint32_t id, Rect rect);

    ParamBinding boundParameter() const override;
    HelpText help() const override;

    const ParamSpec& spec() const { return *spec_; }

protected:
    ParameterPort& parameters() const { return parameters_; }
    double value() const;

private:
    ParameterPort& parameters_;
    const ParamSpec* spec_;
};

} // namespace kit::ui
