// The preset bar and browser on a real plug-in and its preset store, in a folder of its own:
// stepping, filtering and stars over user preset files, one undo step per load and none for
// the history buttons, files that do not read, and saves that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"
#include "tests/kit/widgets/chrome/PresetUiFixture.h"

namespace kit::test {
namespace {

using ui::KeyCode;
using ui::Point;

FactoryPreset factory(const char* name, const char* gain) {
    return {name, "Basic", std::string("kit-state 1\ngain=") + gain + "\n"};
}

std::string userPreset(const char* gain) { return std::string("kit-state 1\ngain=") + gain + "\n"; }

class PresetUiPluginTest : public PresetFolderFixture {
protected:
    std::filesystem::path root() const { return dir / "com.quorvik.kit-test"; }
    // A product with two factory presets and its widgets; the folder must be set up first.
    std::unique_ptr<TestProduct> product() {
        auto p = std::make_unique<TestProduct>();
        p->factory = {factory("Soft", "0.5"), factory("Loud", "1.5")};
        return p;
    }
    static double gain(const TestProduct& p) { return p.params().getValue(kGain); }
    static std::size_t steps(const TestProduct& p) { return p.history().live().undoCount(); }
    static Point rowPoint(PresetUi& ui, std::size_t i, float dx) {
        const ui::Rect r = ui.browser->geometry().row(i, ui.state.firstColumn);
        return {r.x + dx, r.y + 12.0f};
    }
    static void openBrowser(PresetUi& ui) {
        ui.click(PresetUi::centre(ui.bar->layout().name));
        ui.frame();
    }
};

TEST_F(PresetUiPluginTest, ArrowsStepThroughFactoryThenSortedUserPresetsOneUndoStepEach) {
    writeFile(root() / "b.txt", userPreset("0.25"));
    writeFile(root() / "A.txt", userPreset("0.75"));
    auto p = product();
    PresetUi ui(p->editorPorts());
    const Point next = PresetUi::centre(ui.bar->layout().next);
    const std::pair<const char*, double> expected[] = {{"Soft", 0.5}, {"Loud", 1.5}, {"A", 0.75}, {"b", 0.25}, {"Soft", 0.5}};
    std::size_t n = 0;
    for (const auto& [name, g] : expected) {
        ui.click(next);
        EXPECT_EQ(p->presets().presetName(), name);
        EXPECT_EQ(gain(*p), g);
        EXPECT_EQ(steps(*p), ++n) << name;
    }
    ui.click(PresetUi::centre(ui.bar->layout().previous));
    EXPECT_EQ(p->presets().presetName(), "b");
    EXPECT_EQ(p->history().changeDepth(), 0u);
}

TEST_F(PresetUiPluginTest, HistoryButtonsMakeNoUndoStep) {
    auto p = product();
    PresetUi ui(p->editorPorts());
    const ui::PresetBarLayout& l = ui.bar->layout();
    ui.click(PresetUi::centre(l.next));
    ui.click(PresetUi::centre(l.next));
    ASSERT_EQ(steps(*p), 2u);
    ui.click(PresetUi::centre(l.undo));
    EXPECT_EQ(steps(*p), 1u);
    EXPECT_EQ(gain(*p), 0.5);
    ui.click(PresetUi::centre(l.redo));
    EXPECT_EQ(steps(*p), 2u);
    EXPECT_EQ(gain(*p), 1.5);
    ui.click(PresetUi::centre(l.copy));
    EXPECT_EQ(steps(*p), 2u);
    ui.click(PresetUi::centre(l.ab)); // B is live: its own, empty history
    EXPECT_TRUE(p->history().slotBIsLive());
    EXPECT_EQ(steps(*p), 0u);
    EXPECT_EQ(gain(*p), 1.5); // the copy
    ui.click(PresetUi::centre(l.ab));
    EXPECT_EQ(steps(*p), 2u);
    EXPECT_EQ(p->history().other().undoCount(), 0u);
    EXPECT_EQ(p->history().changeDepth(), 0u);
}

TEST_F(PresetUiPluginTest, BrowserLoadsAndStepsOneUndoStepEachAndStaysOpen) {
    writeFile(root() / "Mine.txt", userPreset("0.25"));
    auto p = product();
    PresetUi ui(p->editorPorts());
    openBrowser(ui);
    // Rows: # Basic, Soft, Loud, # User, Mine.
    ui.click(rowPoint(ui, 4, 60));
    EXPECT_EQ(p->presets().presetName(), "Mine");
    EXPECT_EQ(gain(*p), 0.25);
    EXPECT_EQ(steps(*p), 1u);
    EXPECT_TRUE(ui.state.browserOpen);
    ui.key(KeyCode::Up);
    EXPECT_EQ(p->presets().presetName(), "Loud");
    ui.key(KeyCode::Up);
    ui.key(KeyCode::Up); // the first stays the first
    EXPECT_EQ(p->presets().presetName(), "Soft");
    EXPECT_EQ(steps(*p), 3u);
    ui.click(rowPoint(ui, 1, 60)); // the same preset again changes nothing
    EXPECT_EQ(steps(*p), 3u);
}

TEST_F(PresetUiPluginTest, FiltersAndStarsUserPresetsWithoutLoadingThem) {
    for (const char* name : {"Alpha", "Beta", "Gamma"}) writeFile(root() / (std::string(name) + ".txt"), userPreset("0.25"));
    auto p = product();
    PresetUi ui(p->editorPorts());
    openBrowser(ui);
    const auto chips = ui.browser->chips();
    ASSERT_EQ(chips.size(), 4u); // All, Basic, User, Favourites
    ui.click(PresetUi::centre(chips[2].rect));
    EXPECT_EQ(ui.browser->view().filtered.size(), 3u);
    ui.click(PresetUi::centre(ui.browser->geometry().search));
    ui.type("MM");
    EXPECT_EQ(ui.browser->view().filtered.size(), 1u);
    ui.key(KeyCode::Backspace);
    ui.key(KeyCode::Backspace);
    ui.type("a");
    EXPECT_EQ(ui.browser->view().filtered.size(), 3u);
    ui.type("l");
    ui.key(KeyCode::Enter);
    ASSERT_EQ(ui.browser->view().rows.size(), 1u); // Alpha, no heading within a category
    ui.frame();

    ui.click(rowPoint(ui, 0, 10));
    EXPECT_EQ(readFile(root() / "favourites.list"), "Alpha\n");
    EXPECT_TRUE(ui.browser->entries()[2].favourite);
    EXPECT_TRUE(p->presets().presetName().empty());
    EXPECT_EQ(steps(*p), 0u);
    ui.click(PresetUi::centre(chips[3].rect)); // favourites only
    EXPECT_EQ(ui.browser->view().filtered.size(), 1u);
    ui.click(rowPoint(ui, 0, 10));
    EXPECT_EQ(readFile(root() / "favourites.list"), "");
    EXPECT_TRUE(ui.browser->view().filtered.empty());
    EXPECT_EQ(steps(*p), 0u);
}

TEST_F(PresetUiPluginTest, FilesThatDoNotReadAreListedAndLeaveTheSettingAsItWas) {
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::string hugeValid = userPreset("0.75") + "unknown.key=" + huge + "\n"; // one line that does not read
    writeFile(root() / "Empty.txt", "");
    writeFile(root() / "Huge.txt", huge);
    writeFile(root() / "Words.txt", "hello\nworld\n");
    writeFile(root() / " Spaced.txt", userPreset("0.1"));       // cleaning opens "Spaced.txt"
    writeFile(root() / "Caf\xc3\xa9.txt", userPreset("0.2"));   // cleaning opens "Caf.txt"
    writeFile(root() / "Wide.txt", hugeValid);
    auto p = product();
    PresetUi ui(p->editorPorts());
    ui.click(PresetUi::centre(ui.bar->layout().next));
    ASSERT_EQ(p->presets().presetName(), "Soft");
    const std::size_t before = steps(*p);

    openBrowser(ui);
    const auto& entries = ui.browser->entries();
    ASSERT_EQ(entries.size(), 8u);
    // Rows: # Basic, Soft, Loud, # User, then the user presets in byte order.
    struct Row {
        std::size_t row;
        const char* name;
    };
    const Row unreadable[] = {{4, " Spaced"}, {5, "Caf\xc3\xa9"}, {6, "Empty"}, {7, "Huge"}, {9, "Words"}};
    for (const Row& r : unreadable) {
        ASSERT_EQ(ui.browser->view().rows[r.row].text, r.name);
        ui.click(rowPoint(ui, r.row, 60));
        EXPECT_EQ(p->presets().presetName(), "Soft") << r.name;
        EXPECT_EQ(gain(*p), 0.5) << r.name;
        EXPECT_EQ(steps(*p), before) << r.name;
    }
    ui.click(rowPoint(ui, 8, 60));
    EXPECT_EQ(p->presets().presetName(), "Wide");
    EXPECT_EQ(gain(*p), 0.75);
    EXPECT_EQ(steps(*p), before + 1);
    EXPECT_EQ(p->history().changeDepth(), 0u);

    // Stepping passes over the files that do not load, in either direction.
    ui.click(PresetUi::centre(ui.bar->layout().previous));
    EXPECT_EQ(p->presets().presetName(), "Loud");
    ui.key(KeyCode::Down);
    EXPECT_EQ(p->presets().presetName(), "Wide");
    ui.key(KeyCode::Down); // only Words lies below, and it does not load
    EXPECT_EQ(p->presets().presetName(), "Wide");
    ui.click(PresetUi::centre(ui.bar->layout().next)); // past Words, round to the first
    EXPECT_EQ(p->presets().presetName(), "Soft");
    EXPECT_EQ(steps(*p), before + 4);
}

TEST_F(PresetUiPluginTest, ASaveThatCannotBeWrittenSaysSoAndLosesNothing) {
    writeFile(dir / "file", "not a folder");
    struct Case {
        const char* what;
        std::filesystem::path presets; // KIT_PRESETS
        bool occupy;                   // the preset's file name is taken by a folder
        bool readOnly;
    };
    const Case cases[] = {
        {"a folder that cannot be made", dir / "file" / "below", false, false},
        {"a file name taken by a folder", dir / "taken", true, false},
        {"a read-only folder", dir / "locked", false, true},
    };
    for (const Case& c : cases) {
        if (c.readOnly && geteuid() == 0) continue; // permissions do not hold the super-user back
        setenv("KIT_PRESETS", c.presets.c_str(), 1);
        const auto folder = c.presets / "com.quorvik.kit-test";
        if (c.occupy) std::filesystem::create_directories(folder / "Mine.txt" / "inside");
        if (c.readOnly) {
            writeFile(folder / "Mine.txt", userPreset("0.25"));
            chmod(folder.c_str(), 0555);
        }
        auto p = product();
        PresetUi ui(p->editorPorts());
        ui.click(PresetUi::centre(ui.bar->layout().next));
        p->edits().setParameter(kGain, 1.25);
        ui.click(PresetUi::centre(ui.bar->layout().save));
        ui.type("Mine");
        ui.key(KeyCode::Enter);
        EXPECT_EQ(ui.bar->notice(), "Not saved: read-only") << c.what;
        EXPECT_EQ(p->presets().presetName(), "Soft") << c.what;
        EXPECT_EQ(gain(*p), 1.25) << c.what;
        ui.frame();
        if (c.occupy) {
            EXPECT_TRUE(std::filesystem::is_directory(folder / "Mine.txt" / "inside")) << c.what;
        }
        if (c.readOnly) {
            EXPECT_EQ(readFile(folder / "Mine.txt"), userPreset("0.25")) << c.what;
            chmod(folder.c_str(), 0755);
        }
    }

    // Where it can be written, the file holds the setting and the name is the cleaned one.
    setenv("KIT_PRESETS", dir.c_str(), 1);
    auto p = product();
    PresetUi ui(p->editorPorts());
    p->edits().setParameter(kGain, 1.25);
    ui.click(PresetUi::centre(ui.bar->layout().save));
    ui.type(" My:Own. ");
    ui.key(KeyCode::Enter);
    EXPECT_EQ(ui.bar->notice(), "");
    EXPECT_EQ(p->presets().presetName(), "MyOwn");
    EXPECT_EQ(readFile(root() / "MyOwn.txt"), p->presetText());
    EXPECT_EQ(steps(*p), 0u);
    ui.click(PresetUi::centre(ui.bar->layout().save));
    ui.key(KeyCode::Backspace);
    ui.key(KeyCode::Enter);
    EXPECT_EQ(ui.bar->notice(), "Not saved: no name");
}

} // namespace
} // namespace kit::test
