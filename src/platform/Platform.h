#pragma once
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

// The one door to the operating system. The program installs the real backend
// at start-up; tests install the simulated one. Neither is owned here.
void InstallPlatform(Desktop* desktop, EventLoop* loop);
Desktop& TheDesktop();
EventLoop& TheEventLoop();
bool PlatformInstalled();
