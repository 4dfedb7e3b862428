// The main window's side of the web download and FTP windows: the lists they keep are written
// at the main window's close, and other windows report the web addresses they opened.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/transfer/ftp/TFTPForm1.h"
#include "vardex/transfer/web/TGetURL1.h"

namespace vardex {

namespace {

TGetURL1* webWindow(TToolWindows& tools) { return qobject_cast<TGetURL1*>(tools.GetURL1); }

}  // namespace

void TTamsel1::SaveIPList() {
  for (QMdiSubWindow* sub : MDIArea->subWindowList())
    if (auto* ftp = qobject_cast<TFTPForm1*>(sub->widget())) ftp->SaveIPList();
}

void TTamsel1::SaveUrlList() {
  if (TGetURL1* web = webWindow(*Tools)) web->SaveUrlList();
}

void TTamsel1::addSuccessfulUrl(const QString& address) {
  if (!Globals1.FRMGETURL_FLG) return;
  if (TGetURL1* web = webWindow(*Tools)) web->addSuccessfulUrl(address);
}

}  // namespace vardex
