/*
 * Looks up the parameter's spec once and answers binding, help and value through it.
 */
#include "kit/widgets/controls/Control.h"

#include <cassert>
#include <string>

#include "kit/plugin/ParameterPort.h"

namespace kit::ui {

// Keeps a pointer into the port's parameter set, so that set must outlive the control and keep its
// specs in place.
Control::Control(ParameterPort& parameters, std::uint32_t id, Rect rect)
    : Widget(rect), parameters_(parameters), spec_(parameters.params().findSpec(id)) {
    assert(spec_ && "a control's id names a parameter of the product's table");
}

ParamBinding Control::boundParameter() const { return {spec_->id, true}; }

HelpText Control::help() const { return {std::string(spec_->name), std::string(spec_->help), true}; }

double Control::value() const { return parameters_.params().getValue(spec_->id); }

} // namespace kit::ui
