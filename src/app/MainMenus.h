#pragma once
#include <cstdint>
#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

// Command ids of the menu bar and the tray menu.
enum MenuCommand : std::int32_t {
    ProgramOptionsCommand = 32771,
    TeachLookCommand = 32800,
    RequestFeatureCommand = 32772,
    AboutCommand = 32774,
    WebsiteCommand = 32775,
    BugReportCommand = 32777,
    GamePageCommand = 32778,
    InstructionsCommand = 32781,
    TrayRestoreCommand = 32789,
    TrayOptionsCommand = 32791,
    ExitCommand = 57665,
};

using CommandSink = std::function<void(std::int32_t id)>;

// The main window's menu bar: "Options", "Rooms" and "Help". Each item sends its command id.
QMenuBar* MakeMainMenu(QWidget* parent, const CommandSink& send);
// The tray icon's pop-up: "Restore", "Options" and "Exit".
QMenu* MakeTrayMenu(QWidget* parent, const CommandSink& send);
