#pragma once
// A parameter port without a plug-in, for widget tests: a parameter set of its own table,
// gestures and the host's menu actions written to a log, and undo steps counted the way the
// plug-in counts them (one per outermost change bracket that changed a value; a gesture is a
// bracket, and so is the window's bracket around a press).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/params/ParamSet.h"
#include "kit/plugin/ParameterPort.h"
#include "kit/state/StateNumber.h"

namespace kit::test {

// What the widgets did, in order: "begin 0", "value 0 0.5", "end 0", "undo", "perform 0 7", ...
// The fakes of one test may share one.
using FakeLog = std::vector<std::string>;

class FakeParameterPort : public ParameterPort {
public:
    FakeParameterPort(const ParamSpec* table, std::size_t count, FakeLog* sharedLog = nullptr)
        : log(sharedLog ? *sharedLog : ownLog_), params_(table, count) {}

    const ParamSet& params() const override { return params_; }
    void beginGesture(std::uint32_t id) override {
        log.push_back("begin " + std::to_string(id));
        beginChange();
    }
    void setParameter(std::uint32_t id, double value) override {
        if (params_.setValue(id, value)) log.push_back("value " + std::to_string(id) + " " + formatStateNumber(params_.getValue(id)));
    }
    void endGesture(std::uint32_t id) override {
        log.push_back("end " + std::to_string(id));
        endChange();
    }
    bool setParameterFromText(std::uint32_t id, std::string_view text) override {
        const ParamSpec* spec = params_.findSpec(id);
        if (!spec) return false;
        const auto v = parseParameter(*spec, text);
        if (!v) return false;
        beginGesture(id);
        setParameter(id, *v);
        endGesture(id);
        return true;
    }
    std::string formatParameter(const ParamSpec& spec, double value) const override { return formatValue(spec, value); }
    std::optional<double> parseParameter(const ParamSpec& spec, std::string_view text) const override {
        const auto v = parseValue(spec, text);
        if (!v) return std::nullopt;
        return clampValue(spec, *v);
    }
    ParamSpec displaySpec(const ParamSpec& spec) const override { return spec; }
    const ParameterActivity* parameterActivity() const override { return nullptr; }
    bool populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) const override {
        return hostMenu && hostMenu(id, builder);
    }
    bool performHostMenu(std::uint32_t id, clap_id action) const override {
        log.push_back("perform " + std::to_string(id) + " " + std::to_string(action));
        return true;
    }

    // The change brackets, as the history port has them.
    void beginChange() {
        if (depth_++ == 0) before_ = values();
    }
    void endChange() {
        if (depth_ == 0 || --depth_ > 0) return;
        if (values() != before_) ++undoSteps;
    }
    void endAllChanges() {
        if (depth_ == 0) return;
        depth_ = 1;
        endChange();
    }

    // The host's part of a parameter's context menu: adds items through the builder; none
    // while empty.
    std::function<bool(std::uint32_t id, const clap_context_menu_builder& builder)> hostMenu;
    FakeLog& log;
    int undoSteps = 0;

private:
    std::vector<double> values() const {
        std::vector<double> v;
        for (std::size_t i = 0; i < params_.count(); ++i) v.push_back(params_.getValue(params_.specAt(i).id));
        return v;
    }

    FakeLog ownLog_;
    ParamSet params_;
    unsigned depth_ = 0;
    std::vector<double> before_;
};

} // namespace kit::test
