#pragma once
#include "app/CommandLine.h"
#include "app/Trace.h"

// The application object: runs the main window as a modal dialog. It keeps no
// state of its own beyond what the command line asked for.
class CBaseTemplateApp {
public:
    CBaseTemplateApp(const CommandLine& options, TraceLog* trace) : options_(options), trace_(trace) {}

    // Runs the main window until it ends; answers false so that no message loop follows.
    bool InitInstance();

private:
    CommandLine options_;
    TraceLog* trace_;
};
