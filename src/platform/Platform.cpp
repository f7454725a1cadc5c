/*
 * Holds one process-wide pair of pointers to the windowing backend; InstallPlatform has to run
 * before either accessor, because an accessor that finds its pointer null prints a message and
 * aborts.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
// The backend installed for the program's own windows; one for the process.
struct InstalledPlatform {
    Desktop* desktop = nullptr;
    EventLoop* loop = nullptr;
};
InstalledPlatform gPlatform;

[[noreturn]] void NoPlatform() {
    std::fputs("zentaro: no platform backend installed\n", stderr);
    std::abort();
}
}  // namespace

// Overwrites both pointers together, so passing nulls uninstalls the backend.
void InstallPlatform(Desktop* desktop, EventLoop* loop) { gPlatform = {desktop, loop}; }

Desktop& TheDesktop() {
    if (!gPlatform.desktop) NoPlatform();
    return *gPlatform.desktop;
}

EventLoop& TheEventLoop() {
    if (!gPlatform.loop) NoPlatform();
    return *gPlatform.loop;
}

bool PlatformInstalled() { return gPlatform.desktop && gPlatform.loop; }
