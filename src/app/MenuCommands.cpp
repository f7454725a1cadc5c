#include <QCloseEvent>

#include "app/AboutDlg.h"
#include "app/BaseTemplateDlg.h"
#include "app/MainMenus.h"
#include "app/ProgramOptions.h"
#include "app/TeachLookDlg.h"
#include "config/Settings.h"
#include "discovery/GameLocation.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "support/ProgramPages.h"
#include "support/Support.h"

namespace {
// Where the bug report says it was asked for.
constexpr const char* HelpMenuTag = "hlpmenu";
}  // namespace

void CBaseTemplateDlg::OnMenuCommand(std::int32_t id) {
    switch (id) {
    case ProgramOptionsCommand:
    case TrayOptionsCommand: RunOptions(); break;
    case TeachLookCommand: RunTeachLook(); break;
    case RequestFeatureCommand: RequestAFeature(); break;
    case AboutCommand: {
        CAboutDlg about(this);
        about.exec();
        break;
    }
    case WebsiteCommand: Forum(); break;
    case BugReportCommand: BugReport(HelpMenuTag, screen.HasWindow() ? screen.gameWindow : NoWindow); break;
    case GamePageCommand: OpenGamePage(); break;
    case InstructionsCommand: HelpFile(); break;
    case TrayRestoreCommand: RestoreFromTray(); break;
    case ExitCommand: close(); break;
    default: break;
    }
}

void CBaseTemplateDlg::RunOptions() {
    CProgramOptions options(this, &engine.SettingsChanged);
    if (options.exec() != QDialog::Accepted) return;
    LoadSettings();
    ApplyTopmost(false);
}

void CBaseTemplateDlg::RunTeachLook() {
    // Teaching takes the reading's pictures from the player: the game is not read meanwhile, and
    // its reading starts afresh with the look the player may have saved.
    if (AutoPlayOn) ToggleAutoPlay();
    teaching_ = true;
    const WindowId game = screen.HasWindow() ? screen.gameWindow : NoWindow;
    CTeachLookDlg teach(game, this, keeper_.GameAreaOnScreen(), screen.sight.ScaleOf(game));
    teach.exec();
    teaching_ = false;
    screen.origin = Point{};
    screen.locator.Reset();
    screen.state.Reset();
    engine.Reset();
}

// Zentaro's own game is the practice game installed with it; without it, the
// instructions say where it comes from.
void CBaseTemplateDlg::OpenGamePage() {
    const QUrl practice = PracticeGameUrl();
    OpenPage(practice.isEmpty() ? HelpPageUrl(QStringLiteral("menus-and-the-tray-icon")) : practice);
}

void CBaseTemplateDlg::closeEvent(QCloseEvent* event) {
    keeper_.Closing();
    tray_.hide();
    if (isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // Closed from the tray's menu: the hidden window ends the dialog all the same.
    event->accept();
    done(QDialog::Rejected);
}
