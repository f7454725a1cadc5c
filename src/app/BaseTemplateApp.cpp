#include "app/BaseTemplateApp.h"

#include "app/BaseTemplateDlg.h"

bool CBaseTemplateApp::InitInstance() {
    CBaseTemplateDlg dialog;
    dialog.SetTrace(trace_);
    if (options_.autoPlay) dialog.StartAutoPlayWhenLocated();
    dialog.exec();
    return false;
}
