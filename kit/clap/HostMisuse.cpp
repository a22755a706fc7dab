/*
 * Turns a pair of entry and misuse into one line on stderr, and asks the host which thread a call
 * is on. Both enum values serve as indices, into the text tables and into a grid of flags that
 * lets each pair through once. The line is put together in a stack buffer whose size is worked out
 * at compile time, then written in one go. The thread questions go through the host's thread check
 * table, which the plug-in's call state holds once init has looked it up.
 */
#include "kit/clap/HostMisuse.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

constexpr std::size_t kEntries = static_cast<std::size_t>(Entry::Count);
constexpr std::size_t kMisuses = static_cast<std::size_t>(Misuse::Count);

// Indexed by Entry, so the order must be that of the enum. The assertion below compares only the
// counts and would not notice two names swapped.
constexpr std::string_view kEntryNames[] = {
    "clap_plugin.init",
    "clap_plugin.destroy",
    "clap_plugin.activate",
    "clap_plugin.deactivate",
    "clap_plugin.start_processing",
    "clap_plugin.stop_processing",
    "clap_plugin.reset",
    "clap_plugin.process",
    "clap_plugin.get_extension",
    "clap_plugin.on_main_thread",
    "clap_plugin_params.count",
    "clap_plugin_params.get_info",
    "clap_plugin_params.get_value",
    "clap_plugin_params.value_to_text",
    "clap_plugin_params.text_to_value",
    "clap_plugin_params.flush",
    "clap_plugin_state.save",
    "clap_plugin_state.load",
    "kit_plugin_presets.list",
    "kit_plugin_presets.apply",
    "kit_plugin_param_keys.get",
    "clap_plugin_latency.get",
    "clap_plugin_tail.get",
    "clap_plugin_render.has_hard_realtime_requirement",
    "clap_plugin_render.set",
    "clap_plugin_audio_ports.count",
    "clap_plugin_audio_ports.get",
    "clap_plugin_audio_ports_config.count",
    "clap_plugin_audio_ports_config.get",
    "clap_plugin_audio_ports_config.select",
    "clap_plugin_configurable_audio_ports.can_apply_configuration",
    "clap_plugin_configurable_audio_ports.apply_configuration",
    "clap_plugin_note_ports.count",
    "clap_plugin_note_ports.get",
    "clap_plugin_gui.is_api_supported",
    "clap_plugin_gui.get_preferred_api",
    "clap_plugin_gui.create",
    "clap_plugin_gui.destroy",
    "clap_plugin_gui.set_scale",
    "clap_plugin_gui.get_size",
    "clap_plugin_gui.can_resize",
    "clap_plugin_gui.get_resize_hints",
    "clap_plugin_gui.adjust_size",
    "clap_plugin_gui.set_size",
    "clap_plugin_gui.set_parent",
    "clap_plugin_gui.set_transient",
    "clap_plugin_gui.suggest_title",
    "clap_plugin_gui.show",
    "clap_plugin_gui.hide",
    "clap_plugin_timer_support.on_timer",
    "clap_plugin_remote_controls.count",
    "clap_plugin_remote_controls.get",
    "clap_plugin_preset_load.from_location",
};
static_assert(std::size(kEntryNames) == kEntries);

// Indexed by Misuse in the same way. Each text ends a sentence, as in "clap_plugin.process called
// while not active".
constexpr std::string_view kRules[] = {
    "before init",
    "twice",
    "off the main thread",
    "off the audio thread",
    "on neither the main thread nor an audio thread",
    "off the audio thread while active",
    "off the main thread while inactive",
    "while already active",
    "while still active (deactivate first)",
    "while not active",
    "while already processing",
    "while still processing (stop_processing first)",
    "while not processing (start_processing first)",
};
static_assert(std::size(kRules) == kMisuses);

// One flag per kind, set by the report that writes it; static, so nothing is allocated.
std::atomic_flag gReported[kEntries][kMisuses];

constexpr std::string_view kPrefix = "kit: host misbehaving: ";
constexpr std::string_view kCalled = " called ";

// Constant-evaluated for kLongestLine, so a longer name or rule enlarges the buffer by itself.
template <std::size_t N>
constexpr std::size_t longest(const std::string_view (&texts)[N]) {
    std::size_t most = 0;
    for (std::string_view t : texts) most = t.size() > most ? t.size() : most;
    return most;
}

// The longest name has 60 characters and the longest rule 46, so this is 23 + 60 + 8 + 46 + 1 =
// 138, the last one for the newline. There is no terminator, as the line is written by its length.
constexpr std::size_t kLongestLine = kPrefix.size() + longest(kEntryNames) + kCalled.size() + longest(kRules) + 1;

// Does not check for room: the caller's buffer must hold the whole line, which kLongestLine
// ensures. Returns the offset at which the next part goes.
std::size_t append(char* line, std::size_t at, std::string_view text) {
    std::memcpy(line + at, text.data(), text.size());
    return at + text.size();
}

void writeLine(const char* line, std::size_t size) {
#ifdef _WIN32
    [[maybe_unused]] const int written = _write(2, line, static_cast<unsigned>(size));
#else
    // A report that cannot be written is lost: nothing else could tell of it.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, size);
#endif
}

} // namespace

void reportMisuse(Entry entry, Misuse misuse) {
    const auto e = static_cast<std::size_t>(entry);
    const auto m = static_cast<std::size_t>(misuse);
    // The range tests come first, because the flag's place in the grid is computed from both
    // values. When two threads report the same pair at once, test_and_set lets just one go on;
    // relaxed order is enough, as the flag guards no other data.
    if (e >= kEntries || m >= kMisuses || gReported[e][m].test_and_set(std::memory_order_relaxed)) return;
    char line[kLongestLine];
    std::size_t n = append(line, 0, kPrefix);
    n = append(line, n, kEntryNames[e]);
    n = append(line, n, kCalled);
    n = append(line, n, kRules[m]);
    line[n++] = '\n';
    writeLine(line, n);
}

bool onMainThread(Plugin& plugin) {
    // Null until init has stored the table, so a call made before init passes as being on the
    // right thread.
    const clap_host_thread_check* check = plugin.hostCalls().threadCheck.load(std::memory_order_acquire);
    return !check || !check->is_main_thread || check->is_main_thread(plugin.host());
}

bool onAudioThread(Plugin& plugin) {
    const clap_host_thread_check* check = plugin.hostCalls().threadCheck.load(std::memory_order_acquire);
    return !check || !check->is_audio_thread || check->is_audio_thread(plugin.host());
}

} // namespace kit::clap
