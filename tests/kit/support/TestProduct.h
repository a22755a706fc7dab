/*
 * Supplies a plug-in whose audio and editor hooks do nothing, while its state hooks copy data
 * between the framework's lists and public members. A test fills those members before a save or a
 * preset query, and reads the recorded lists, seeds and call count after the framework has called
 * back. The latency it reports follows one of its own parameters, so a test can change it by an
 * ordinary edit.
 */
#pragma once
// A small product for framework tests that construct kit::Plugin directly: three parameters,
// product texts the test sets, optional factory presets and Dice/Mutate hooks that record
// their seeds.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/plugin/Plugin.h"
#include "tests/kit/support/TestBrand.h"

namespace kit::test {

enum : std::uint32_t { kGain = 0, kLatency = 1, kToggle = 2 };

inline const ParamSpec kTestParams[] = {
    {.id = kGain, .key = "gain", .name = "Gain", .kind = ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
    {.id = kLatency, .key = "latency", .name = "Latency", .kind = ParamKind::Plain, .min = 0, .max = 4800,
     .defaultValue = 0},
    {.id = kToggle, .key = "toggle", .name = "Toggle", .kind = ParamKind::Switch, .min = 0, .max = 1,
     .defaultValue = 0},
};

// CLAP reads the feature list up to a null pointer, so the null must stay last.
inline const char* kTestFeatures[] = {"audio-effect", nullptr};

inline const clap_plugin_descriptor kTestDescriptor{
    kClapVersion, "com.quorvik.kit-test", "Kit Test", "Quorvik", "", "", "", "0.0.1", "kit test", kTestFeatures};

// Without an editor part: tests that open the editor give it one (withEditor).
inline const ProductDefinition kTestDefinition{
    .descriptor = &kTestDescriptor, .params = kTestParams, .brand = kTestBrand};

class TestProduct : public Plugin {
public:
    explicit TestProduct(const clap_host* host = nullptr, bool resizable = false,
                         const ProductDefinition& product = kTestDefinition)
        : Plugin(host, product), resizable_(resizable) {}

    void prepare(double) override {}
    void processBlock(ProcessBlock&) override {}
    Size defaultEditorSize() const override { return {400.0f, 300.0f}; }
    void buildEditor(ui::WidgetRoot&) override {}
    bool isResizable() const override { return resizable_; }
    std::uint32_t latencySamples() const override {
        return static_cast<std::uint32_t>(params().getValue(kLatency));
    }

    void saveTexts(TextList& list) const override { list.insert(list.end(), texts.begin(), texts.end()); }
    // The received list keeps everything that arrived, but names starting with "kit." are left out
    // of texts, so the next save does not hand them back as the product's own.
    void loadTexts(const TextList& list) override {
        ++loadTextsCalls;
        received = list;
        texts.clear();
        for (const NamedText& t : list)
            if (!t.name.starts_with("kit.")) texts.push_back(t);
    }
    void saveExtraNumbers(NumberList& list) const override { list.insert(list.end(), extra.begin(), extra.end()); }
    void loadExtraNumbers(const NumberList& list) override { receivedNumbers = list; }

    std::span<const FactoryPreset> factoryPresets() const override { return factory; }
    bool hasDice() const override { return true; }
    void dice(std::uint32_t seed) override {
        seeds.push_back(seed);
        // The remainder keeps the gain between 0 and 1.998, inside its range of 0 to 2: seed 1250
        // gives 250 / 500 = 0.5.
        if (diceSets) edits().setParameter(kGain, (seed % 1000) / 500.0);
    }
    // Mutate shares the list with Dice, so seeds appear in call order without telling which hook
    // received them.
    void mutate(std::uint32_t seed) override { seeds.push_back(seed); }

    TextList texts;
    TextList received;
    NumberList extra;
    NumberList receivedNumbers;
    int loadTextsCalls = 0;
    std::vector<FactoryPreset> factory;
    std::vector<std::uint32_t> seeds;
    bool diceSets = false;

private:
    bool resizable_;
};

} // namespace kit::test
