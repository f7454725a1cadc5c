#include "platform/ProgramPath.h"

#include <unistd.h>

#include <climits>

namespace {
std::string gOverride;
}

std::string ProgramPath() {
    if (!gOverride.empty()) return gOverride;
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

void OverrideProgramPath(const std::string& path) { gOverride = path; }
