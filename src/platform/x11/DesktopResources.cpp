#include "platform/x11/DesktopResources.h"

#include <cstdlib>
#include <sstream>

namespace {
constexpr double BaseDpi = 96.0;
constexpr const char* DpiResource = "Xft.dpi:";
}  // namespace

double ScaleOfResources(const std::string& resources) {
    std::istringstream lines(resources);
    double scale = 1.0;
    // A later line sets the resource again, as the database itself takes it.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(DpiResource, 0) != 0) continue;
        const char* value = line.c_str() + std::char_traits<char>::length(DpiResource);
        char* end = nullptr;
        const double dpi = std::strtod(value, &end);
        if (end != value && dpi > 0 && dpi < 100 * BaseDpi) scale = dpi / BaseDpi;
    }
    return scale;
}
