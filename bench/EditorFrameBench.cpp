// The Snapter editor's frames with sound flowing, under an X server (xvfb-run): the built
// plug-in file is loaded through CLAP, an audio thread feeds it in real time, and the editor
// is embedded in a window of our own and ticked every 16 ms, as a host does.
//
// One benchmark iteration is one host timer tick, which draws one frame: in the automated
// runs the audio thread nudges Mix by a hair every block, so every tick finds a changed value
// and draws the whole editor, whatever its tick divider says; in the steady runs nothing
// but the sound changes, and the editor redraws only its live display. Figures per frame:
//   time      the whole tick as the host waits for it: events, drawing and the buffer swap
//             (which waits for the rasteriser to finish the picture and copies it out);
//   cpu_ms    what the host's main thread itself spent in that tick (CPU time);
//   stat_ms   the editor's own draw-time average, as its statistics line prints it, with
//             its tick divider (divider) and the frames of its busiest second (fps); only
//             with --shots, as the line comes with a picture;
//   x_silent  time over the silent editor's at the same zoom (traces empty), measured first.
// Pin it to fewer cores with taskset to see a smaller machine; --plugin=FILE loads another
// build of the plug-in file; --shots=DIR keeps each run's 75th frame as DIR/<run>.png, to
// compare the pictures of two builds (reading a frame back changes the figures after it).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "tests/host/TestHost.h"
#include "tests/host/X11Window.h"
#include "tests/support/ScopedEnv.h"
#include "tools/snapter-render/DemoLoop.h"

namespace {

using namespace kit::test;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 256;
constexpr auto kTick = std::chrono::milliseconds(16);
// Long enough for the traces' four seconds of history to fill.
constexpr double kWarmUpSeconds = 4.5;

enum class Signal { Silence, Sine, Drums };

const clap_plugin_gui* guiOf(const PluginInstance& p) { return p.extension<clap_plugin_gui>(CLAP_EXT_GUI); }
const clap_plugin_timer_support* timerOf(const PluginInstance& p) {
    return p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

clap_id paramId(const PluginInstance& p, const char* name) {
    const clap_plugin_params* params = p.params();
    for (uint32_t i = 0; i < params->count(p.plugin()); ++i) {
        clap_param_info info{};
        if (params->get_info(p.plugin(), i, &info) && std::strcmp(info.name, name) == 0) return info.id;
    }
    std::fprintf(stderr, "no parameter %s\n", name);
    std::abort();
}

// The plug-in's audio thread: blocks of the signal at the real rate, with Mix moving by a
// hair every block (between 99 % and 100 %) if automated, so that the editor always has a
// changed value to draw.
class AudioThread {
public:
    AudioThread(PluginInstance& p, Signal signal, bool automated)
        : plugin_(p), mix_(paramId(p, "Mix")), automated_(automated) {
        const ozr::render::DemoLoop loop = ozr::render::synthesiseDemoLoop(kRate);
        left_ = loop.left;
        right_ = loop.right;
        for (std::size_t i = 0; i < left_.size(); ++i) {
            if (signal == Signal::Silence) left_[i] = right_[i] = 0.0f;
            if (signal == Signal::Sine)
                left_[i] = right_[i] = 0.4f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 110.0 * i / kRate));
        }
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        AudioPorts in;
        AudioPorts out;
        in.addPort(2, kBlock);
        out.addPort(2, kBlock);
        std::size_t pos = 0;
        int nudge = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            for (uint32_t i = 0; i < kBlock; ++i, pos = (pos + 1) % left_.size()) {
                in.channel(0, 0)[i] = left_[pos];
                in.channel(0, 1)[i] = right_[pos];
            }
            InputEvents events;
            nudge = (nudge + 1) % 100;
            if (automated_) events.paramValue(0, mix_, 99.0 + 0.01 * nudge);
            plugin_.process(in, out, kBlock, &events);
            next += std::chrono::microseconds(static_cast<long>(1e6 * kBlock / kRate));
            std::this_thread::sleep_until(next);
        }
    }

    PluginInstance& plugin_;
    clap_id mix_;
    bool automated_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs f with standard output going to a file, and answers what it wrote.
template <class F>
std::string capturedStdout(F f) {
    std::fflush(stdout);
    char path[] = "/tmp/snapter-editor-bench-XXXXXX";
    const int fd = mkstemp(path);
    const int saved = dup(1);
    dup2(fd, 1);
    f();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    char buffer[512];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    unlink(path);
    return text;
}

// The built plug-in file, or the one --plugin=FILE names (to compare two builds in one state
// of the machine).
std::string pluginPath = KIT_SNAPTER_MODULE;

ClapModule& snapterModule() {
    static ClapModule m(pluginPath);
    return m;
}

std::string shotDirectory; // empty: the 75th frame's picture goes nowhere

std::map<double, double> silentSeconds; // per zoom, set by the silent runs, which come first

void BM_EditorFrame(benchmark::State& state, Signal signal, bool automated, double zoom, const char* run) {
    if (!haveDisplay()) {
        state.SkipWithError("no X server (run under xvfb-run)");
        return;
    }
    // The statistics line is printed when the editor closes, which it does only while a
    // picture is asked for; asking for one reads the 75th frame back, which changes how the
    // C library's heap behaves in the GL driver from then on, so only --shots asks: the
    // figures are then the editor's as a host runs it.
    std::optional<ScopedEnv> shot;
    if (!shotDirectory.empty()) shot.emplace("KIT_SHOT", shotDirectory + "/" + run + ".png");
    ScopedEnv presets("KIT_PRESETS", freshDirectory("snapter-editor-bench", "presets").string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    // A setting that moves the gain both ways, so the gain line glows and the display shades.
    const std::string setting = "kit-state 1\nattack=60\nsustain=-40\nui.zoom=" + std::to_string(zoom) + "\n";
    if (!p.loadState(setting) || !p.activate(kRate, kBlock)) {
        state.SkipWithError("the plug-in did not take its setting");
        return;
    }
    X11Window parent(static_cast<unsigned>(880 * zoom) + 20, static_cast<unsigned>(600 * zoom) + 20);
    const clap_plugin_gui* gui = guiOf(p);
    gui->create(p.plugin(), CLAP_WINDOW_API_X11, false);
    gui->set_parent(p.plugin(), parent.clapWindow());
    gui->show(p.plugin());
    const clap_plugin_timer_support* timer = timerOf(p);
    const clap_id timerId = host.registeredTimers.empty() ? 0 : host.registeredTimers.back();
    double wall = 0.0;
    double cpu = 0.0;
    std::string line;
    {
        AudioThread audio(p, signal, automated);
        auto tick = [&] {
            parent.pump();
            timer->on_timer(p.plugin(), timerId);
        };
        const auto warm = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWarmUpSeconds);
        while (std::chrono::steady_clock::now() < warm) {
            tick();
            std::this_thread::sleep_for(kTick);
        }
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuSeconds();
            tick();
            const double c = threadCpuSeconds() - cpuStart;
            const std::chrono::duration<double> w = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(w.count());
            wall += w.count();
            cpu += c;
            std::this_thread::sleep_until(start + kTick);
        }
        line = capturedStdout([&] { gui->destroy(p.plugin()); });
    }
    p.deactivate();
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * cpu / frames;
    const std::size_t each = line.rfind(" ms each");
    const std::size_t comma = line.rfind(", ", each);
    if (each != std::string::npos && comma != std::string::npos)
        state.counters["stat_ms"] = std::atof(line.c_str() + comma + 2);
    if (const std::size_t every = line.find("a frame every "); every != std::string::npos)
        state.counters["divider"] = std::atof(line.c_str() + every + 14);
    if (const std::size_t frames = line.find("frames: "); frames != std::string::npos)
        state.counters["fps"] = std::atof(line.c_str() + frames + 8);
    if (signal == Signal::Silence) silentSeconds[zoom] = wall / frames;
    if (silentSeconds.count(zoom)) state.counters["x_silent"] = wall / frames / silentSeconds[zoom];
}

} // namespace

#define EDITOR_FRAME(name, signal, automated, zoom)                                                           \
    BENCHMARK_CAPTURE(BM_EditorFrame, name, Signal::signal, automated, zoom, #name)                            \
        ->Iterations(250)                                                                                      \
        ->UseManualTime()                                                                                      \
        ->Unit(benchmark::kMillisecond)

EDITOR_FRAME(silent_zoom1, Silence, true, 1.0);
EDITOR_FRAME(sine_zoom1, Sine, true, 1.0);
EDITOR_FRAME(drums_zoom1, Drums, true, 1.0);
EDITOR_FRAME(drums_steady_zoom1, Drums, false, 1.0);
EDITOR_FRAME(silent_zoom2, Silence, true, 2.0);
EDITOR_FRAME(sine_zoom2, Sine, true, 2.0);
EDITOR_FRAME(drums_zoom2, Drums, true, 2.0);
EDITOR_FRAME(drums_steady_zoom2, Drums, false, 2.0);

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plugin=", 9) == 0)
            pluginPath = argv[i] + 9;
        else if (std::strncmp(argv[i], "--shots=", 8) == 0)
            shotDirectory = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (!snapterModule().loaded()) {
        std::fprintf(stderr, "%s: %s\n", pluginPath.c_str(), snapterModule().error().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
