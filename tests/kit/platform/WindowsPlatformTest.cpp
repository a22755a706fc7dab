// The platform layer on Windows: the GUI API, the clipboard as UTF-8, the keyboard focus
// handed back to the host's window, the preset folder in APPDATA, and 8-bit paths through the
// code page Windows uses for file names.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/platform/Clipboard.h"
#include "kit/platform/Focus.h"
#include "kit/platform/GuiApi.h"
#include "kit/platform/NarrowPath.h"
#include "kit/platform/UserDataFolder.h"
#include "kit/presets/PresetFolder.h"
#include "kit/presets/PresetStore.h"
#include "tests/host/Win32Window.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"

namespace {

using kit::test::Win32Window;

TEST(WindowsGuiApi, OnlyEmbeddedWin32WindowsWithTheirHwnd) {
    EXPECT_STREQ(kit::platform::kGuiApi, "win32");
    EXPECT_TRUE(kit::platform::isSupportedGuiApi("win32", false));
    EXPECT_FALSE(kit::platform::isSupportedGuiApi("win32", true));
    EXPECT_FALSE(kit::platform::isSupportedGuiApi("x11", false));
    EXPECT_FALSE(kit::platform::isSupportedGuiApi(nullptr, false));
    Win32Window parent(200, 100);
    EXPECT_EQ(kit::platform::parentWindowHandle(*parent.clapWindow()),
              reinterpret_cast<std::uintptr_t>(parent.window()));
}

// Puts text on the clipboard as Windows programs do: UTF-16 in global memory.
bool putOnClipboard(HWND owner, const std::wstring* text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    bool ok = true;
    if (text) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text->size() + 1) * sizeof(wchar_t));
        auto* wide = static_cast<wchar_t*>(GlobalLock(mem));
        std::memcpy(wide, text->c_str(), (text->size() + 1) * sizeof(wchar_t));
        GlobalUnlock(mem);
        ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    }
    CloseClipboard();
    return ok;
}

TEST(WindowsClipboard, PastesTheUnicodeTextAsUtf8) {
    Win32Window window(200, 100);
    const auto hwnd = static_cast<HWND>(window.window());
    const struct {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"Kick 2", "Kick 2"},
        {L"Gr\u00fc\u00dfe \u20ac5", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac" "5"},
        {L"\U0001F941 drums", "\xf0\x9f\xa5\x81 drums"}, // a surrogate pair
        {L"", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(putOnClipboard(hwnd, &c.text));
        EXPECT_EQ(kit::platform::clipboardText(nullptr, reinterpret_cast<std::uintptr_t>(hwnd)), c.utf8);
    }
    ASSERT_TRUE(putOnClipboard(hwnd, nullptr));
    EXPECT_EQ(kit::platform::clipboardText(nullptr, reinterpret_cast<std::uintptr_t>(hwnd)), "");
}

TEST(WindowsFocus, TheEditorHandsTheKeyboardBackToTheHostsWindow) {
    Win32Window host(400, 300);
    const auto parent = static_cast<HWND>(host.window());
    HWND editor = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(editor, nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(parent);
    host.pump();
    const auto id = reinterpret_cast<std::uintptr_t>(editor);

    SetFocus(editor);
    ASSERT_EQ(GetFocus(), editor);
    EXPECT_TRUE(kit::platform::hasKeyboardFocus(nullptr, id));
    kit::platform::handFocusToParent(nullptr, id);
    EXPECT_EQ(GetFocus(), parent);
    EXPECT_FALSE(kit::platform::hasKeyboardFocus(nullptr, id));

    // Without the focus the editor takes nothing from another window.
    SetFocus(other);
    kit::platform::handFocusToParent(nullptr, id);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
    DestroyWindow(editor);
}

class WindowsPresetFolder : public kit::test::PresetFolderFixture {};

TEST_F(WindowsPresetFolder, ApplicationDataHoldsThePresets) {
    kit::test::unsetEnv("KIT_PRESETS");
    kit::test::setEnv("APPDATA", (dir / "Roaming").string());
    EXPECT_EQ(kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder),
              dir / "Roaming" / "Quorvik" / "com.quorvik.kit-test");
    kit::test::TestProduct p;
    ASSERT_EQ(p.presets().saveUserPreset("Mine"), kit::PresetSaveResult::Saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Roaming" / "Quorvik" / "com.quorvik.kit-test" / "Mine.txt"));
    // The user's roaming folder itself, where APPDATA normally points.
    const auto roaming = kit::platform::userDataFolder();
    ASSERT_TRUE(roaming);
    EXPECT_TRUE(roaming->is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(*roaming));
}

// Wine, like a western Windows, uses code page 1252 for 8-bit file names.
TEST_F(WindowsPresetFolder, EightBitPathsGoThroughTheFileNameCodePage) {
    ASSERT_TRUE(AreFileApisANSI());
    ASSERT_EQ(GetACP(), 1252u);
    const struct {
        std::string narrow;
        std::wstring wide;
    } cases[] = {
        {"Caf\xe9", L"Caf\u00e9"},
        {"\x80uro", L"\u20acuro"},
        {"Zo\xeb", L"Zo\u00eb"},
        {"plain", L"plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::platform::narrowPath(c.narrow).native(), c.wide) << c.narrow;
        EXPECT_EQ(kit::platform::narrowName(std::filesystem::path(c.wide)), c.narrow) << c.narrow;
    }

    // A preset folder named in the environment's 8-bit text, and a file named by Windows.
    const std::filesystem::path folder = dir / L"Caf\u00e9";
    kit::test::setEnv("KIT_PRESETS", dir.string() + "\\Caf\xe9");
    kit::test::TestProduct p;
    ASSERT_EQ(p.presets().saveUserPreset("Mine"), kit::PresetSaveResult::Saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "com.quorvik.kit-test" / "Mine.txt"));
    writeFile(folder / "com.quorvik.kit-test" / L"Zo\u00eb.txt", "kit-state 1\ngain=0.5\n");
    EXPECT_EQ(p.presets().presetNames(), (std::vector<std::string>{"Mine", "Zo\xeb"}));
}

// On Windows such a name is a device: the save must fail instead of vanishing.
TEST_F(WindowsPresetFolder, DeviceNamesFailTheSave) {
    kit::test::TestProduct p;
    for (const char* name : {"CON", "nul", "Aux.txt", "COM3", "lpt9"}) EXPECT_NE(p.presets().saveUserPreset(name), kit::PresetSaveResult::Saved) << name;
    EXPECT_TRUE(p.presets().presetNames().empty());
}

} // namespace
