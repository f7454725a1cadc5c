#include "app/BaseTemplateApp.h"

#include <QApplication>
#include <QEventLoop>

#include "app/BaseTemplateDlg.h"

bool CBaseTemplateApp::InitInstance() {
    // The program ends with the main window's dialog, not when its last window is closed
    // (the options dialog may be the only window while the main one is in the tray).
    QApplication::setQuitOnLastWindowClosed(false);
    CBaseTemplateDlg dialog;
    dialog.cycle.SetTrace(trace_);
    dialog.cycle.screen.UseLook(look_);
    if (options_.autoPlay) dialog.cycle.StartAutoPlayWhenLocated();
    // Modal until it ends; hiding it in the tray does not end it, as it would end exec().
    dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    if (instance_) instance_->OnCall([&dialog] { dialog.BringToFront(); });
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    if (instance_) instance_->OnCall(nullptr);
    return false;
}
