#include "kit/platform/NarrowPath.h"

// Linux paths are bytes already; the narrow text is taken as it is.
namespace kit::platform {

std::filesystem::path pathFromNarrow(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string narrowFromPath(const std::filesystem::path& path) { return path.string(); }

} // namespace kit::platform
