// libFuzzer target: any byte string handed to readStateText and to loadState must neither
// crash nor store a value that is not a number, and whatever a loaded instance saves must
// settle: after one save and load, saving and loading again changes nothing.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/plugin/Plugin.h"
#include "kit/state/StateText.h"
#include "tests/kit/support/TestBrand.h"

namespace {

const kit::ParamSpec kParams[] = {
    {.id = 0, .key = "gain", .name = "Gain", .kind = kit::ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
    {.id = 1, .key = "mode", .name = "Mode", .kind = kit::ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
    {.id = 2, .key = "freq", .name = "Freq", .kind = kit::ParamKind::Frequency, .min = 20, .max = 20000,
     .defaultValue = 1000, .logarithmic = true},
};

const char* kFeatures[] = {"audio-effect", nullptr};
const clap_plugin_descriptor kDescriptor{kit::kClapVersion, "com.quorvik.kit-fuzz", "Fuzz", "Quorvik", "", "", "",
                                         "0.0.1", "fuzz", kFeatures};
const kit::ProductDefinition kProduct{.descriptor = &kDescriptor, .params = kParams, .brand = kit::test::kTestBrand};

// Keeps the product texts it is given and saves them back, as a product with its own data would.
class FuzzProduct final : public kit::Plugin {
public:
    FuzzProduct() : kit::Plugin(nullptr, kProduct) {}
    void prepare(double) override {}
    void processBlock(kit::ProcessBlock&) override {}
    kit::Size defaultEditorSize() const override { return {500.0f, 400.0f}; }
    void buildEditor(kit::ui::WidgetRoot&) override {}
    bool isResizable() const override { return true; }
    void saveTexts(kit::TextList& list) const override { list.insert(list.end(), texts_.begin(), texts_.end()); }
    void loadTexts(const kit::TextList& list) override {
        texts_.clear();
        for (const auto& t : list)
            if (!t.name.starts_with("kit.")) texts_.push_back(t);
    }

private:
    kit::TextList texts_;
};

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "state fuzz: %s\n", what);
    std::abort();
}

void requireSound(const kit::Plugin& p) {
    for (std::size_t i = 0; i < p.params().count(); ++i) {
        const double v = p.params().getValue(static_cast<std::uint32_t>(i));
        require(!std::isnan(v) && v >= kParams[i].min && v <= kParams[i].max, "parameter outside its range");
    }
    const auto& editor = p.editorFrame().editorSettings();
    require(editor.zoom >= 0.5 && editor.zoom <= 3.0, "zoom outside its range");
    const float g = editor.stage.glow;
    const float t = editor.stage.trails;
    require(g == 0.0f || g == 0.5f || g == 1.0f, "glow is not a level");
    require(t == 0.0f || t == 0.2f || t == 0.7f, "trails is not a level");
}

std::string saveLoaded(const std::string& text) {
    FuzzProduct p;
    require(p.loadState(text), "a saved state was refused");
    requireSound(p);
    return p.saveState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    kit::ParamSet params(kParams, 3);
    kit::NumberList numbers;
    kit::TextList texts;
    kit::readStateText(input, params, numbers, &texts);
    for (std::uint32_t id = 0; id < 3; ++id) require(!std::isnan(params.getValue(id)), "NaN stored by readStateText");

    FuzzProduct p;
    p.loadState(input);
    requireSound(p);
    // The A/B slot and the history run on whatever the state carried.
    p.history().switchAB();
    p.history().undo();
    p.history().switchAB();
    requireSound(p);

    const std::string once = saveLoaded(p.saveState());
    require(saveLoaded(once) == once, "save and load do not settle");
    return 0;
}
