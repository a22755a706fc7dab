#pragma once
#include <string>

namespace kit::platform {

// A shared library opened by path (a .so on Linux, a DLL on Windows), for the build tools
// that load what the build made. Closed when the object goes.
class LoadedLibrary {
public:
    // The path is UTF-8. On failure valid() is false and error() says why.
    explicit LoadedLibrary(const std::string& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool valid() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    // The library's own handle, as its entry points are handed it, or null.
    void* handle() const { return handle_; }
    // The exported function or object of that name, or null.
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace kit::platform
