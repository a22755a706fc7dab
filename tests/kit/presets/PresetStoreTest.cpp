#include <gtest/gtest.h>

#include <algorithm>

#include "kit/presets/PresetStore.h"
#include "tests/kit/support/PresetFolderFixture.h"

namespace {

class PresetStore : public kit::test::PresetFolderFixture {
protected:
    std::vector<std::string> list(const kit::PresetStore& s) {
        std::error_code error;
        auto names = s.listUserPresets(error);
        EXPECT_FALSE(error);
        return names;
    }
    std::vector<std::string> filesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(PresetName, Cleaning) {
    const struct {
        std::string name;
        std::string cleaned;
    } cases[] = {
        {" ..My: Preset?. ", "My Preset"},
        {"Plain", "Plain"},
        {"...  . ", ""},
        {"\xc3\xa9\xc3\xa0", ""},
        {"Caf\xc3\xa9", "Caf"},
        {"a<b>c\"d|e*f", "abcdef"},
        {"tab\there\nnew\x7f", "tabherenew"},
        {"../x", "x"},
        {"..\\x", "x"},
        {"a/../../b", "a....b"},
        {"/etc/passwd", "etcpasswd"},
        {"C:\\Windows\\win.ini", "CWindowswin.ini"},
        {"..", ""},
        {". .hidden", "hidden"},
        {"in.side", "in.side"},
    };
    for (const auto& c : cases) {
        const std::string cleaned = kit::cleanPresetName(c.name);
        EXPECT_EQ(cleaned, c.cleaned) << c.name;
        EXPECT_EQ(cleaned.find_first_of("/\\"), std::string::npos);
    }
}

TEST_F(PresetStore, NamesNeverLeaveTheFolder) {
    const std::filesystem::path root = dir / "root";
    kit::PresetStore store(root);
    for (const char* name : {"../x", "..\\y", "a/../../b", "/tmp/abs", "C:\\abs"}) {
        const auto path = store.userPresetPath(name);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->parent_path(), root) << name;
        EXPECT_TRUE(store.storeUserPreset(name, "kit-state 1\n")) << name;
    }
    EXPECT_EQ(filesIn(root), (std::vector<std::string>{"Cabs.txt", "a....b.txt", "tmpabs.txt", "x.txt", "y.txt"}));
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"root"});
    const std::string longName(5000, 'n');
    EXPECT_FALSE(store.storeUserPreset(longName, "kit-state 1\n")); // too long for the file system
    EXPECT_FALSE(store.loadUserPreset(longName));
    EXPECT_EQ(filesIn(root).size(), 5u); // and no temporary file is left behind
}

TEST_F(PresetStore, StoresExactBytesAndReplaces) {
    kit::PresetStore store(dir);
    const std::string bytes = std::string("kit-state 1\nx=1\r\n\0tail", 23);
    EXPECT_TRUE(store.storeUserPreset(" Mine.", bytes));
    EXPECT_EQ(readFile(dir / "Mine.txt"), bytes);
    EXPECT_EQ(store.loadUserPreset("Mine"), bytes);
    EXPECT_TRUE(store.storeUserPreset("Mine", "second"));
    EXPECT_EQ(store.loadUserPreset("..Mine"), "second");
    EXPECT_FALSE(store.storeUserPreset(" . ", "x"));
    EXPECT_FALSE(store.loadUserPreset("Other"));
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"Mine.txt"});
}

// Windows takes these for devices: a save would report success and leave no file.
TEST_F(PresetStore, DeviceNamesOfWindowsAreNeitherStoredNorRead) {
    kit::PresetStore store(dir);
    const struct {
        const char* name;
        bool reserved;
    } cases[] = {
        {"CON", true},        {"con", true},        {"Nul", true},       {"PRN", true},     {"aux", true},
        {"COM1", true},       {"com9", true},       {"LPT1", true},      {"Lpt9", true},    {"CON.txt", true},
        {"nul.tar.gz", true}, {"AUX  .preset", true}, {" .CON. ", true}, {"COM0", false},   {"COM10", false},
        {"LPT", false},       {"CONSOLE", false},   {"Con Job", false},  {"My NUL", false}, {"PRN2.x", false},
        {"C:ON", true},       {"Cook", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::isReservedPresetName(kit::cleanPresetName(c.name)), c.reserved) << c.name;
        EXPECT_EQ(store.storeUserPreset(c.name, "kit-state 1\n"), !c.reserved) << c.name;
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"COM0.txt", "COM10.txt", "CONSOLE.txt", "Con Job.txt", "Cook.txt",
                                                      "LPT.txt", "My NUL.txt", "PRN2.x.txt"}));
#ifndef _WIN32
    // A file of such a name made elsewhere is not read either: on Windows the name is a device.
    writeFile(dir / "nul.txt", "kit-state 1\n");
    EXPECT_FALSE(store.loadUserPreset("nul"));
#endif
}

TEST_F(PresetStore, CreatesMissingFoldersOnlyWhenWriting) {
    const std::filesystem::path root = dir / "a" / "b";
    kit::PresetStore store(root);
    EXPECT_TRUE(list(store).empty());
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(store.storeUserPreset("P", "kit-state 1\n"));
    EXPECT_TRUE(std::filesystem::exists(root / "P.txt"));
}

TEST_F(PresetStore, AFolderThatCannotBeWrittenFailsTheSave) {
    writeFile(dir / "blocker", "a file where a folder should be");
    kit::PresetStore store(dir / "blocker" / "presets");
    EXPECT_FALSE(store.storeUserPreset("P", "kit-state 1\n"));
    store.setFavourite("P", true); // not written, but kept
    EXPECT_TRUE(store.isFavourite("P"));
}

TEST_F(PresetStore, ListsTxtEntriesInByteOrder) {
    for (const char* f : {"b.txt", "B.txt", "a.b.txt", "upper.TXT", "none", ".txt", "x.txt.bak", "favourites.list",
                          " spaced.txt", "\xc3\xa9t\xc3\xa9.txt"})
        writeFile(dir / f, "kit-state 1\n");
    std::filesystem::create_directory(dir / "folder.txt");
    kit::PresetStore store(dir);
#ifdef _WIN32
    // Windows' file names ignore letter case: B.txt is the file b.txt.
    EXPECT_EQ(list(store), (std::vector<std::string>{" spaced", "a.b", "b", "folder", "\xc3\xa9t\xc3\xa9"}));
#else
    EXPECT_EQ(list(store), (std::vector<std::string>{" spaced", "B", "a.b", "b", "folder", "\xc3\xa9t\xc3\xa9"}));
#endif
    // Listed under its own name, but loading cleans the name first and finds another file.
    EXPECT_FALSE(store.loadUserPreset("\xc3\xa9t\xc3\xa9"));
    EXPECT_FALSE(store.loadUserPreset(" spaced"));
}

TEST_F(PresetStore, MissingOrUnreadableFolderListsNothingWithoutError) {
    EXPECT_TRUE(list(kit::PresetStore(dir / "missing")).empty());
    writeFile(dir / "file", "x");
    EXPECT_TRUE(list(kit::PresetStore(dir / "file")).empty());
    EXPECT_TRUE(list(kit::PresetStore(std::nullopt)).empty());
}

TEST_F(PresetStore, FavouritesToleratesCrlfDuplicatesAndBlankLines) {
    writeFile(dir / "favourites.list", "Zed\r\nAlpha\r\n\r\n\nAlpha\n beta \nlast");
    kit::PresetStore store(dir);
    EXPECT_EQ(store.favourites(), (kit::FavouriteSet{" beta ", "Alpha", "Zed", "last"}));
    EXPECT_TRUE(store.isFavourite("Alpha"));
    EXPECT_FALSE(store.isFavourite("alpha"));
    store.setFavourite("absent", false); // still rewrites
    EXPECT_EQ(readFile(dir / "favourites.list"), " beta \nAlpha\nZed\nlast\n");
}

TEST_F(PresetStore, FavouritesAreWrittenInByteOrderOnEveryChange) {
    kit::PresetStore store(dir / "new");
    EXPECT_TRUE(store.favourites().empty());
    store.setFavourite("b", true);
    store.setFavourite("a", true);
    store.setFavourite("B", true);
    EXPECT_EQ(readFile(dir / "new" / "favourites.list"), "B\na\nb\n");
    store.setFavourite("a", false);
    EXPECT_EQ(readFile(dir / "new" / "favourites.list"), "B\nb\n");
    EXPECT_EQ(filesIn(dir / "new"), std::vector<std::string>{"favourites.list"});
}

// A user preset's file may be named with line breaks (by another program): starring it once
// wrote several lines, which came back as other favourites, one of them another preset's.
TEST_F(PresetStore, ANameTheFileCannotHoldAsOneLineIsNeverStarred) {
    kit::PresetStore store(dir);
    store.setFavourite("Kick", true);
    for (const char* name : {"Snare\nKick 2", "Snare\r\nKick 2", "Snare\r"}) {
        store.setFavourite(name, true);
        EXPECT_FALSE(store.isFavourite(name));
    }
    EXPECT_EQ(readFile(dir / "favourites.list"), "Kick\n");
    EXPECT_EQ(kit::PresetStore(dir).favourites(), kit::FavouriteSet{"Kick"});
}

TEST_F(PresetStore, TwoInstancesLastWriterWins) {
    kit::PresetStore first(dir);
    kit::PresetStore second(dir);
    first.setFavourite("One", true);
    second.setFavourite("Two", true);
    EXPECT_EQ(readFile(dir / "favourites.list"), "Two\n");
    EXPECT_FALSE(second.isFavourite("One"));
    EXPECT_EQ(kit::PresetStore(dir).favourites(), kit::FavouriteSet{"Two"});
}

} // namespace
