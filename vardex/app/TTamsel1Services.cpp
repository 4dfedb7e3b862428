// Small services of the main window that windows of every room call.
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

#include "common/paths.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/TTamsel1.h"

namespace vardex {

void TTamsel1::ShowHelpPage(const QString& page) {
  // Kept as asked for; the window finds the file whatever its letter case.
  Globals1.HELPPATH =
      common::joinPath(common::joinPath(Globals1.ROOTPATH, QStringLiteral("Help")), page);
  if (Globals1.HELPWIN_FLG && helpWindow_) {
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
    helpWindow_->reloadWhenChanged();
    return;
  }
  helpWindow_ = new TMDIChild9(this);
  connect(helpWindow_, &TMDIChild9::helpRequested, this, &TTamsel1::ShowHelpPage);
  helpWindow_->show();
}

qint64 TTamsel1::GetFileSize(const QString& path) { return datafolder::fileSize(path); }

void TTamsel1::ClearTempFolder() { datafolder::clearTempFolder(Globals1.ROOTPATH); }

void TTamsel1::ShowChildByCaption(const QString& title) {
  for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
    if (sub->windowTitle().toUpper() == title.toUpper()) {
      sub->showNormal();
      MDIArea->setActiveSubWindow(sub);
      return;
    }
  }
}

int TTamsel1::LoadPreviewPicture(const QString& path) {
  // The album print worker calls this too: the picture view changes on the user-interface
  // thread only.
  if (QThread::currentThread() != thread()) {
    int result = -1;
    QMetaObject::invokeMethod(
        this, [this, path, &result] { result = LoadPreviewPicture(path); },
        Qt::BlockingQueuedConnection);
    return result;
  }
  if (!datafolder::isRegularFile(path)) return 1;
  QImageReader reader(path);
  const QImage picture = reader.read();
  if (picture.isNull()) return -1;
  Image2->setPixmap(QPixmap::fromImage(picture));
  return 1;
}

}  // namespace vardex
