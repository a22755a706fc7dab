#include "kit/platform/WindowErrorGuard.h"

// Windows reports window and context failures through return values only.
namespace kit::platform {

WindowErrorGuard::WindowErrorGuard() = default;
WindowErrorGuard::~WindowErrorGuard() = default;
bool WindowErrorGuard::failed() const { return false; }

} // namespace kit::platform
