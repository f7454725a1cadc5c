#include <QToolTip>

#include "app/BaseTemplateDlg.h"
#include "app/cycle/LookGuideText.h"
#include "app/cycle/TimerIds.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "game/RunState.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "ui/SkinLayout.h"

void CBaseTemplateDlg::TellGameNotFound(QWidget& button) {
    std::string text =
        screen.HasWindow()
            ? "The game is not found in the browser window: it must show whole, uncovered and at 100 % zoom. "
              "A game that looks other than Zentaro's pictures is taught first (Options, Teach the game's "
              "look)."
            : "Game Not Found: no browser window shows the game. Open it in the browser beside Zentaro.";
    if (const std::string screens = UnrecognisedScreensText(screen.TheLook().Source());
        screen.HasWindow() && !screens.empty())
        text += " The look in use is taught in part: it cannot yet recognise " + screens +
                "; the teaching window's guide says what they need.";
    DebugLog("%s", text.c_str());
    QToolTip::showText(button.mapToGlobal(QPoint(0, button.height())), QString::fromStdString(text), &button);
}

void CBaseTemplateDlg::CollapseOrExpand() {
    const std::int32_t d = CollapseDistance;
    CollapseOffset = d;
    // Collapsing moves the buttons up by the same distance the window loses. With d = 120, a
    // height of 400 becomes 280 and a button at y 350 goes to 230; expanding adds 120 to both
    // again.
    const std::int32_t shift = Expanded ? -d : d;
    for (const std::int32_t id : {AutoPlayControl, ShowHintControl, PlayHintControl, CollapseControl}) {
        CBitmapBtn* button = ButtonForControl(id);
        button->move(button->x(), button->y() + shift);
        button->update();
    }
    if (Expanded) {
        display.hide();
        setFixedSize(width(), height() - d);
        // The hint display is hidden while collapsed, so its button is disabled too; expanding
        // enables it again only if AutoPlay is off.
        ShowHintButton.setEnabled(false);
        CollapseButton.setText(QStringLiteral("Expand"));
        Expanded = 0;
    } else {
        display.show();
        setFixedSize(width(), height() + d);
        ShowHintButton.setEnabled(!screen.run.autoPlayOn);
        CollapseButton.setText(QStringLiteral("Collapse"));
        Expanded = 1;
    }
    update();
    ShowExpandedState(Expanded != 0);
}
