#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "kit/presets/PresetFolder.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"

namespace {

class PresetFolder : public kit::test::PresetFolderFixture {};

// Each row sets or unsets every variable the folder depends on; "T" is the temporary folder.
TEST_F(PresetFolder, FollowsTheEnvironment) {
    using Value = std::optional<std::string>;
    const std::string d = dir.string();
    writeFile(dir / "file", "not a folder");
    std::filesystem::create_directories(dir / "T");
    std::filesystem::create_directories(dir / "H");
    const struct {
        const char* what;
        Value presets, appData, dataHome, home;
        const char* folder; // the brand's
        std::string expected; // relative to dir
    } cases[] = {
        {"KIT_PRESETS first", d + "/P", d + "/A", d + "/X", d + "/H", "Quorvik", "P/com.quorvik.kit-test"},
        {"KIT_PRESETS without the brand's folder", d + "/P", {}, {}, {}, "ozr/kit", "P/com.quorvik.kit-test"},
        {"APPDATA before the data folder", {}, d + "/A", d + "/X", d + "/H", "Quorvik", "A/Quorvik/com.quorvik.kit-test"},
        {"APPDATA, nested folders", {}, d + "/A", {}, {}, "ozr/kit", "A/ozr/kit/com.quorvik.kit-test"},
        {"another maker's folder, as written", {}, d + "/A", {}, {}, "Acme/Audio Tools",
         "A/Acme/Audio Tools/com.quorvik.kit-test"},
        {"XDG_DATA_HOME before HOME", {}, {}, d + "/X", d + "/H", "Quorvik", "X/Quorvik/com.quorvik.kit-test"},
        {"XDG_DATA_HOME, nested folders", {}, {}, d + "/X", {}, "ozr/kit", "X/ozr/kit/com.quorvik.kit-test"},
        {"HOME alone", {}, {}, {}, d + "/H", "Quorvik", "H/.local/share/Quorvik/com.quorvik.kit-test"},
        {"HOME, nested folders", {}, {}, {}, d + "/H", "ozr/kit", "H/.local/share/ozr/kit/com.quorvik.kit-test"},
        {"an empty XDG_DATA_HOME is unset", {}, {}, "", d + "/H", "Quorvik",
         "H/.local/share/Quorvik/com.quorvik.kit-test"},
        {"a relative XDG_DATA_HOME is ignored", {}, {}, "X", d + "/H", "Quorvik",
         "H/.local/share/Quorvik/com.quorvik.kit-test"},
        {"a home not made yet, in a writable folder", {}, {}, {}, d + "/new/home", "Quorvik",
         "new/home/.local/share/Quorvik/com.quorvik.kit-test"},
        {"no home", {}, {}, {}, {}, "Quorvik", "T/Quorvik/com.quorvik.kit-test"},
        {"no home, nested folders", {}, {}, {}, {}, "ozr/kit", "T/ozr/kit/com.quorvik.kit-test"},
        {"an empty HOME", {}, {}, {}, "", "Quorvik", "T/Quorvik/com.quorvik.kit-test"},
        {"a relative HOME", {}, {}, {}, "H", "Quorvik", "T/Quorvik/com.quorvik.kit-test"},
        {"HOME is a file", {}, {}, {}, d + "/file", "Quorvik", "T/Quorvik/com.quorvik.kit-test"},
        {"an XDG_DATA_HOME that cannot be made is not replaced by HOME", {}, {}, d + "/file/share", d + "/H",
         "Quorvik", "T/Quorvik/com.quorvik.kit-test"},
    };
    const auto set = [](const char* name, const Value& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    setenv("TMPDIR", (dir / "T").c_str(), 1);
    for (const auto& c : cases) {
        set("KIT_PRESETS", c.presets);
        set("APPDATA", c.appData);
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        const auto folder = kit::presetFolder(kit::test::kTestDescriptor, c.folder);
        ASSERT_TRUE(folder) << c.what;
        EXPECT_EQ(*folder, dir / c.expected) << c.what;
        EXPECT_FALSE(std::filesystem::exists(*folder)) << c.what; // nothing is created
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new")) << "the home folder is not made either";
}

// Root may write anywhere, so there the case runs in a child process as nobody; it is skipped
// only where no unprivileged user can be had.
TEST_F(PresetFolder, AHomeWithoutWritePermissionGivesTheTemporaryFolder) {
    unsetenv("KIT_PRESETS");
    unsetenv("XDG_DATA_HOME");
    std::filesystem::create_directories(dir / "T");
    std::filesystem::create_directories(dir / "H");
    std::filesystem::permissions(dir / "H", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    setenv("TMPDIR", (dir / "T").c_str(), 1);
    setenv("HOME", (dir / "H").c_str(), 1);
    const std::filesystem::path expected = dir / "T/Quorvik/com.quorvik.kit-test";
    auto folder = [] { return kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder); };
    if (geteuid() != 0) {
        const auto found = folder();
        std::filesystem::permissions(dir / "H", std::filesystem::perms::owner_all);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, expected);
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "root may write into any folder, and there is no user nobody";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    for (const char* sub : {"", "T", "H"}) ASSERT_EQ(chown((dir / sub).c_str(), uid, gid), 0) << sub;
    // The child's answer: 0 the expected folder, 1 none, 2 another, 3 could not become nobody.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) _exit(3);
        const auto found = folder();
        _exit(!found ? 1 : *found == expected ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::permissions(dir / "H", std::filesystem::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "root may write into any folder, and cannot become nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "as nobody: 1 no folder, 2 another folder";
}

TEST_F(PresetFolder, AnEmptyKitPresetsCountsAsSet) {
    setenv("KIT_PRESETS", "", 1);
    setenv("APPDATA", dir.c_str(), 1);
    const auto folder = kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::filesystem::path("com.quorvik.kit-test"));
}

TEST_F(PresetFolder, NoHomeAndNoTemporaryFolderGivesNone) {
    unsetenv("KIT_PRESETS");
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    EXPECT_FALSE(kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder));
}

TEST_F(PresetFolder, AHomeServesWithoutATemporaryFolder) {
    unsetenv("KIT_PRESETS");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir.c_str(), 1);
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    const auto folder = kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, dir / ".local/share/Quorvik/com.quorvik.kit-test");
}

// The plug-in takes its folder from its brand, whatever the brand's maker.
TEST_F(PresetFolder, APluginKeepsItsPresetsInItsBrandsFolder) {
    unsetenv("KIT_PRESETS");
    setenv("APPDATA", (dir / "A").c_str(), 1);
    const kit::ProductDefinition acme{
        .descriptor = &kit::test::kTestDescriptor, .params = kit::test::kTestParams, .brand = kit::test::kAcmeBrand};
    kit::test::TestProduct p(nullptr, false, acme);
    ASSERT_EQ(p.presets().saveUserPreset("Mine"), kit::PresetSaveResult::Saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "A/Acme/Audio Tools/com.quorvik.kit-test/Mine.txt"));
}

// Without any folder the plug-in is still made; it lists no user presets and cannot save.
TEST_F(PresetFolder, APluginWithoutAFolderWorksAndSavingFails) {
    unsetenv("KIT_PRESETS");
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    kit::test::TestProduct p;
    EXPECT_FALSE(p.presets().store().root());
    EXPECT_EQ(p.presets().saveUserPreset("Mine"), kit::PresetSaveResult::NotWritten);
    EXPECT_TRUE(p.presets().presetName().empty());
    EXPECT_TRUE(p.presets().presetNames().empty());
    EXPECT_FALSE(p.presetListingFailed());
    p.presets().store().setFavourite("Mine", true);
    EXPECT_TRUE(p.presets().store().isFavourite("Mine"));
    EXPECT_FALSE(p.applyPreset("Mine"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
