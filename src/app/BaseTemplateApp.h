#pragma once
#include <utility>

#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "app/cycle/Trace.h"
#include "game/LookInUse.h"

// The application object: runs the main window as a modal dialog. It keeps no
// state of its own beyond what the command line asked for.
class CBaseTemplateApp {
public:
    // A later start on the desktop brings the main window to the front through `instance`. The
    // game is read with `look` (the built-in look with none).
    CBaseTemplateApp(const CommandLine& options, TraceLog* trace, SingleInstance* instance = nullptr,
                     SharedLook look = nullptr)
        : options_(options), trace_(trace), instance_(instance), look_(std::move(look)) {}

    // Runs the main window until it ends; answers false so that no message loop follows.
    bool InitInstance();

private:
    CommandLine options_;
    TraceLog* trace_;
    SingleInstance* instance_;
    SharedLook look_;
};
