// The DLL's version resource, read as Explorer and hosts read it: the maker, the product and
// the project's version.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/ModuleUnderTest.h"

namespace {

std::wstring wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    return w;
}

std::string narrow(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring path = wide(kit::test::moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource (error " << GetLastError() << ")";
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data_.data()));
    }

    // A string of the US English, Unicode table, as Explorer shows it.
    std::string text(const wchar_t* name) {
        std::wstring key = L"\\StringFileInfo\\040904B0\\";
        key += name;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), key.c_str(), &value, &length) || !value) return "(missing)";
        return narrow(static_cast<const wchar_t*>(value));
    }

    std::vector<char> data_;
};

TEST_F(VersionResource, NamesTheMakerAndTheProduct) {
    EXPECT_EQ(text(L"CompanyName"), "Quorvik");
    EXPECT_EQ(text(L"ProductName"), "Snapter");
    EXPECT_EQ(text(L"OriginalFilename"), "quorvik-snapter.vst3");
}

TEST_F(VersionResource, CarriesTheProjectVersion) {
    EXPECT_EQ(text(L"FileVersion"), KIT_SNAPTER_VERSION);
    EXPECT_EQ(text(L"ProductVersion"), KIT_SNAPTER_VERSION);
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, KIT_SNAPTER_VERSION);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

} // namespace
