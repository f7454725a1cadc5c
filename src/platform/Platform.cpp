/*
 * Holds two global backend pointers and hands them out as references; asking for one before
 * InstallPlatform has set it, or after it was set to null, aborts the process.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
Desktop* gDesktop = nullptr;
EventLoop* gLoop = nullptr;

[[noreturn]] void NoPlatform() {
    std::fputs("zentaro: no platform backend installed\n", stderr);
    std::abort();
}
}  // namespace

void InstallPlatform(Desktop* desktop, EventLoop* loop) {
    gDesktop = desktop;
    gLoop = loop;
}

Desktop& TheDesktop() {
    if (!gDesktop) NoPlatform();
    return *gDesktop;
}

EventLoop& TheEventLoop() {
    if (!gLoop) NoPlatform();
    return *gLoop;
}

bool PlatformInstalled() { return gDesktop && gLoop; }
