#pragma once
// Small helpers for tests that drive the plug-in through its environment and files.
#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

namespace kit::test {

#ifdef _WIN32
// The C runtime's environment, which the plug-in's getenv reads (both use the same DLL).
inline void setEnv(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }
inline void unsetEnv(const char* name) { _putenv_s(name, ""); }
inline int processId() { return _getpid(); }
#else
inline void setEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
inline void unsetEnv(const char* name) { unsetenv(name); }
inline int processId() { return getpid(); }
#endif

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setEnv(name, value); }
    ~ScopedEnv() { unsetEnv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

// An empty folder of this test process's own below the temporary folder.
inline std::filesystem::path freshDirectory(const std::string& prefix, const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(processId()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace kit::test
