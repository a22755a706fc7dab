// The preset browser against a folder of 1,000 user presets: opening it (the listing read
// from disk, the chips and rows laid out, one frame drawn into a back end that draws nowhere)
// and one keystroke in its search field (filter, rows, frame), next to a plain listing of the
// same folder measured in the same run. "x_listing" is the time per operation over the
// listing's; "of_tick" is the share of one 16 ms editor tick.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/SecondsPerIteration.h"
#include "kit/plugin/Plugin.h"
#include "kit/widgets/chrome/PresetBrowser.h"
#include "kit/widgets/chrome/PresetWidgets.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/HeadlessCanvas.h"

namespace {

constexpr int kUserPresets = 1000;
constexpr double kTickSeconds = 0.016;

const kit::ParamSpec kParams[] = {
    {.id = 0, .key = "gain", .name = "Gain", .kind = kit::ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
};
const clap_plugin_descriptor kDescriptor{kit::kClapVersion, "com.quorvik.kit-ui-bench", "Kit UI Bench", "Quorvik", "",
                                         "", "", "0.0.1", "", nullptr};
const kit::ProductDefinition kProduct{.descriptor = &kDescriptor, .params = kParams, .brand = kit::test::kTestBrand};

// Sixteen factory presets in six categories, as a product has them.
class BenchProduct final : public kit::Plugin {
public:
    BenchProduct() : Plugin(nullptr, kProduct) {
        const char* categories[] = {"Kick", "Snare", "Drums", "Room", "Bass", "Keys"};
        for (int i = 0; i < 16; ++i)
            presets_.push_back({"Factory " + std::to_string(i), categories[i % 6], "kit-state 1\ngain=0.5\n"});
    }
    void prepare(double) override {}
    void processBlock(kit::ProcessBlock&) override {}
    kit::Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    void buildEditor(kit::ui::WidgetRoot&) override {}
    std::span<const kit::FactoryPreset> factoryPresets() const override { return presets_; }

private:
    std::vector<kit::FactoryPreset> presets_;
};

// A preset folder of its own with the user presets, removed when the run ends.
struct Folder {
    std::filesystem::path base;
    std::filesystem::path root;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kit-ui-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        base = pattern;
        root = base / kDescriptor.id;
        std::filesystem::create_directories(root);
        for (int i = 0; i < kUserPresets; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Preset %04d.txt", i);
            FILE* f = std::fopen((root / name).c_str(), "wb");
            if (!f) std::abort();
            std::fputs("kit-state 1\ngain=0.25\n", f);
            std::fclose(f);
        }
        setenv("KIT_PRESETS", base.c_str(), 1);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
};

const Folder& folder() {
    static const Folder f;
    return f;
}

double listingSeconds = 0.0; // set by the baseline, which runs first

void report(benchmark::State& state, double seconds) {
    if (listingSeconds > 0.0) state.counters["x_listing"] = seconds / listingSeconds;
    state.counters["of_tick"] = seconds / kTickSeconds;
}

// The editor's preset widgets on a real plug-in, as the editor root assembles them.
struct Editor {
    BenchProduct product;
    kit::ui::PresetUiState state;
    kit::ui::WidgetRoot root;
    kit::test::HeadlessCanvas canvas;
    kit::ui::PresetBrowser* browser = nullptr;
    Editor() {
        root.reset({880.0f, 600.0f});
        const kit::EditorPorts ports = product.editorPorts();
        kit::ui::addPresetBar(root, ports.presets, ports.history, state);
        browser = kit::ui::addPresetBrowser(root, ports.presets, state);
    }
};

void BM_ListingBaseline(benchmark::State& state) {
    const std::filesystem::path& root = folder().root;
    listingSeconds = secondsPerIteration(state, [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root)) names.push_back(entry.path().stem().string());
        benchmark::DoNotOptimize(names.data());
    });
    report(state, listingSeconds);
}

void BM_OpenBrowser(benchmark::State& state) {
    folder();
    Editor e;
    const double seconds = secondsPerIteration(state, [&] {
        e.state.browserOpen = false;
        e.browser->tick(0.0);
        e.state.browserOpen = true;
        e.canvas.frame(e.root);
    });
    if (e.browser->entries().size() != 16u + kUserPresets) state.SkipWithError("the folder was not listed");
    report(state, seconds);
}

void BM_SearchKeystroke(benchmark::State& state) {
    folder();
    Editor e;
    e.state.browserOpen = true;
    e.canvas.frame(e.root);
    const kit::ui::Rect search = e.browser->geometry().search;
    e.root.pointerPress({search.x + 10.0f, search.y + 10.0f}, false, false);
    e.root.pointerRelease();
    e.root.textInput("set 0"); // every user preset
    const double seconds = secondsPerIteration(state, [&] {
        // One letter typed (a hundred names left), then taken back (all thousand again).
        if (e.root.editBuffer().size() == 5)
            e.root.textInput("7");
        else
            e.root.key(kit::ui::KeyCode::Backspace);
        e.canvas.frame(e.root);
    });
    if (e.root.editing() != e.browser) state.SkipWithError("the search entry closed");
    report(state, seconds);
}

BENCHMARK(BM_ListingBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
