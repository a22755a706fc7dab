#include "kit/widgets/controls/Control.h"

#include <cassert>
#include <string>

#include "kit/plugin/EditorContext.h"

namespace kit::ui {

Control::Control(EditorContext& context, std::uint32_t id, Rect rect)
    : Widget(rect), context_(context), spec_(context.params().findSpec(id)) {
    assert(spec_ && "a control's id names a parameter of the product's table");
}

ParamBinding Control::boundParameter() const { return {spec_->id, true}; }

HelpText Control::help() const { return {std::string(spec_->name), std::string(spec_->help), true}; }

double Control::value() const { return context_.params().getValue(spec_->id); }

} // namespace kit::ui
