/*
 * Wraps each test in a save, change and restore of the process's environment variables. SetUp
 * records the five listed ones before it points one at a new folder and unsets another, and
 * TearDown puts the whole list back, so a test may change the remaining three as well. A derived
 * fixture that overrides either method must call this one.
 */
#pragma once
// Gives each test its own empty folder and the preset environment it asks for, and puts the
// environment back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/ScopedEnv.h"

namespace kit::test {

class PresetFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            // The value is copied at once because getenv's pointer may not survive a later setEnv;
            // nullopt keeps an unset variable apart from an empty one.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = freshDirectory("kit-presets", std::string(test->test_suite_name()) + "." + test->name());
        setEnv("KIT_PRESETS", dir.string());
        unsetEnv("APPDATA");
    }

    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setEnv(kVariables[i], *saved_[i]);
            else
                unsetEnv(kVariables[i]);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void writeFile(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        // A failed ASSERT ends this helper, not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(f);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(f);
    }

    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        if (!f) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;

private:
    static constexpr const char* kVariables[] = {"KIT_PRESETS", "APPDATA", "TMPDIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

} // namespace kit::test
