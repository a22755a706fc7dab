#pragma once

namespace kit::platform {

// While alive, window system errors are recorded instead of reaching the default handler
// (which on X11 ends the host process, e.g. when realizing an OpenGL context fails).
class WindowErrorGuard {
public:
    WindowErrorGuard();
    ~WindowErrorGuard();
    WindowErrorGuard(const WindowErrorGuard&) = delete;
    WindowErrorGuard& operator=(const WindowErrorGuard&) = delete;
    bool failed() const;

private:
    void* previous_ = nullptr;
};

} // namespace kit::platform
