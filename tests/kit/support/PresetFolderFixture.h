#pragma once
// Gives each test its own empty folder and the preset environment it asks for, and puts the
// environment back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace kit::test {

class PresetFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kit-presets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        setenv("KIT_PRESETS", dir.c_str(), 1);
        unsetenv("APPDATA");
    }

    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void writeFile(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    static std::string readFile(const std::filesystem::path& p) {
        std::string out;
        FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) return "<missing>";
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
        return out;
    }

    std::filesystem::path dir;

private:
    static constexpr const char* kVariables[] = {"KIT_PRESETS", "APPDATA", "TMPDIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

} // namespace kit::test
