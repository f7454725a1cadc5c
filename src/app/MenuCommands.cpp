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
    // Nothing is played while the player teaches. The game is still read meanwhile: the teaching
    // window reads its pictures apart from this reading, and a look it saves is read with from
    // the next tick on (what was read with the look before is never taken again).
    if (screen.run.autoPlayOn) ToggleAutoPlay();
    const WindowId game = screen.HasWindow() ? screen.gameWindow : NoWindow;
    CTeachLookDlg teach(game, this, keeper_.GameAreaOnScreen(), screen.ReadScale(), screen.TheLook().Source());
    teach.OnLookSaved([this](const Look& look) { screen.UseLook(MakeLookInUse(look)); });
    teach.exec();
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
