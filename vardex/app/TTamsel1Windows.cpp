// The child windows: the tab set and the window box kept in step with the multi-document area,
// moving between windows, the active window's menus, and the tool windows the commands open.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/ChildWindow.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/MenuMerger.h"

namespace vardex {

QMdiSubWindow* TTamsel1::addChildWindow(QWidget* child, bool addTab) {
  if (!child) return nullptr;
  QMdiSubWindow* sub = MDIArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  if (!closingGuard_) closingGuard_ = new ClosingGuard(this);
  closingGuard_->watch(sub);
  closeWithCtrlF4(sub, child);
  if (addTab) {
    const int tab = AdvOfficeMDITabSet1->addTab(child->windowTitle());
    AdvOfficeMDITabSet1->setTabData(tab, QVariant::fromValue(sub));
    // The tab bar is the context: while the main window is torn down it may go first.
    QTabBar* tabs = AdvOfficeMDITabSet1;
    connect(child, &QWidget::windowTitleChanged, tabs, [tabs, sub](const QString& title) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).value<QMdiSubWindow*>() == sub) tabs->setTabText(i, title);
    });
    connect(sub, &QObject::destroyed, tabs, [tabs, sub] {
      for (int i = tabs->count() - 1; i >= 0; --i)
        if (tabs->tabData(i).value<QMdiSubWindow*>() == sub) tabs->removeTab(i);
    });
  }
  // A child shows at the size it asked for, with room for the frame; a new one cascades.
  sub->resize(sub->sizeHint().expandedTo(child->size() + QSize(8, 30)));
  sub->show();
  keepInside(sub);
  // A child opened while the frame is still being shown (a file named on the command line)
  // is fitted again once the area has its size.
  QMetaObject::invokeMethod(
      this, [this, later = QPointer<QMdiSubWindow>(sub)] { if (later) keepInside(later); },
      Qt::QueuedConnection);
  return sub;
}

void TTamsel1::closeWithCtrlF4(QMdiSubWindow* sub, QWidget* child) {
  // Ctrl+F4 closes the window on every platform (the frame's own binding of "close" differs
  // from one desktop to the next), unless the window uses the key for a command of its own.
  const QKeySequence key(Qt::CTRL | Qt::Key_F4);
  for (QAction* own : child->findChildren<QAction*>())
    if (own->shortcuts().contains(key)) return;
  for (QAction* frames : sub->actions()) {
    QList<QKeySequence> keys = frames->shortcuts();
    if (keys.removeAll(key) > 0) frames->setShortcuts(keys);
  }
  auto* close = new QAction(sub);
  close->setObjectName(QStringLiteral("CloseChildWindow"));
  close->setShortcut(key);
  close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(close, &QAction::triggered, sub, &QWidget::close);
  sub->addAction(close);
}

void TTamsel1::keepInside(QMdiSubWindow* sub) {
  // Its title bar and buttons stay within the area: no larger than the area, and moved back
  // where the cascade would put it past the area's right or bottom edge.
  const QSize room = MDIArea->viewport()->size();
  if (room.width() < 100 || room.height() < 60 || sub->isMaximized()) return;
  const QSize size = sub->size().boundedTo(room);
  sub->resize(size);
  sub->move(qBound(0, sub->x(), room.width() - size.width()),
            qBound(0, sub->y(), room.height() - size.height()));
}

void TTamsel1::childActivated(QMdiSubWindow* active) {
  for (int i = 0; i < AdvOfficeMDITabSet1->count(); ++i)
    if (AdvOfficeMDITabSet1->tabData(i).value<QMdiSubWindow*>() == active)
      AdvOfficeMDITabSet1->setCurrentIndex(i);
  // While the frame is deactivated Qt reports no active window; the menus stay as they are.
  if (!active && !MDIArea->subWindowList().isEmpty()) return;
  menuMerger_->merge(active ? active->widget() : nullptr);
}

void TTamsel1::addWindowListItem(const QString& path) {
  QAction* item = PopupMenu1->addAction(path);
  item->setCheckable(true);
  item->setChecked(true);
  // The window of the file when it is still open, else the file opened again.
  connect(item, &QAction::triggered, this, [this, item, path] {
    item->setChecked(true);
    for (QMdiSubWindow* sub : MDIArea->subWindowList(QMdiArea::CreationOrder))
      if (shownFileOf(sub->widget()) == path) {
        sub->showNormal();
        MDIArea->setActiveSubWindow(sub);
        return;
      }
    Globals1.CURRENT_FILE = path;
    ProcessFile(path);
  });
}

void TTamsel1::TBackBtnClick() { MDIArea->activateNextSubWindow(); }

void TTamsel1::TNextBtnClick() { MDIArea->activatePreviousSubWindow(); }

void TTamsel1::TCMBWINChange() {
  const QString wanted = TCMBWIN->currentText();
  for (QMdiSubWindow* sub : MDIArea->subWindowList(QMdiArea::CreationOrder)) {
    if (shownFileOf(sub->widget()).compare(wanted, Qt::CaseInsensitive) == 0) {
      sub->showNormal();
      MDIArea->setActiveSubWindow(sub);
      sub->raise();
      return;
    }
  }
}

void TTamsel1::TCMBWINKeyDown() { ProcessFile(TCMBWIN->currentText().trimmed()); }

void TTamsel1::Exit1Click() { close(); }

void TTamsel1::showTool(QWidget* tool, bool modal) {
  if (!tool) return;
  if (modal) {
    if (auto* dialog = qobject_cast<QDialog*>(tool)) ui::prompter().exec(dialog);
    return;
  }
  tool->show();
  tool->raise();
  tool->activateWindow();
}

namespace {

// Shows the one window of a kind that lives while its flag is set, or makes it.
QWidget* showOrCreate(TTamsel1& main, ChildKind kind, bool TGlobals::*flag) {
  if (Globals1.*flag) {
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
      if (sub->widget() && sub->widget()->objectName() == childClassName(kind)) {
        sub->showNormal();
        main.mdiArea()->setActiveSubWindow(sub);
        return sub->widget();
      }
    }
  }
  QWidget* window = main.openChild(kind);
  if (!window) return nullptr;
  // The window's existence is what the flag says; it goes with the window.
  Globals1.*flag = true;
  QObject::connect(window, &QObject::destroyed, [flag] { Globals1.*flag = false; });
  return window;
}

}  // namespace

void TTamsel1::announceActiveChild(const QWidget* child) {
  const QString file = shownFileOf(child);
  showActive(child->windowTitle(), file);
  // The first panel's 200 is what it is given when there is room: it takes what the others
  // leave (a window of the default width has less).
  const int widths[] = {0, 100, 100, 200, 125};
  for (int i = 0; i < StatusPanels.size() && i < 5; ++i) StatusPanels[i]->setMinimumWidth(widths[i]);
  if (!StatusPanels.isEmpty()) StatusPanels[0]->setText(common::fileNameOf(file));
}

bool TTamsel1::settleUnsavedWork() {
  // One pass, oldest window first; each window with work not written is brought forward so the
  // user sees what the question is about.
  const SettlingPass pass;
  for (QMdiSubWindow* sub : MDIArea->subWindowList(QMdiArea::CreationOrder)) {
    auto* work = dynamic_cast<UnsavedWork*>(sub->widget());
    if (!work || !work->hasUnsavedWork()) continue;
    if (sub->isMinimized()) sub->showNormal();
    MDIArea->setActiveSubWindow(sub);
    if (!work->settleUnsavedWork()) return false;
  }
  return true;
}

void TTamsel1::emailWindow(const QString& mode) {
  // The mode is in place before the window shows, whether it is made now or already exists.
  Globals1.EMAIL_MODE = mode;
  // The e-mail window stands on its own beside the main window, not inside its area.
  if (!Globals1.FRMEMAIL_FLG || !emailWindow_) {
    emailWindow_ = factory_->create(ChildKind::EMail, *this);
    if (!emailWindow_) return;
    Globals1.FRMEMAIL_FLG = true;
    connect(emailWindow_, &QObject::destroyed, [] { Globals1.FRMEMAIL_FLG = false; });
  }
  emailWindow_->show();
  emailWindow_->raise();
  emailWindow_->activateWindow();
}

void TTamsel1::TEMailBtnClick() { emailWindow(QStringLiteral("R")); }
void TTamsel1::ReceiveEMail1Click() { emailWindow(QStringLiteral("R")); }
void TTamsel1::AddressBook1Click() {
  QWidget* book = tools().MailAddr1;
  book->show();
  book->raise();
  book->activateWindow();
}
void TTamsel1::SendPicturesandFiles1Click() { emailWindow(QStringLiteral("S")); }

void TTamsel1::CreateAlbumsandPlayLists1Click() {
  showOrCreate(*this, ChildKind::AlbumEditor, &TGlobals::FRMORGN_FLG);
}

void TTamsel1::distribution(const QString& mode) {
  if (!Globals1.FRMDIST_FLG && !mode.isEmpty()) Globals1.DIST_MODE = mode;
  showOrCreate(*this, ChildKind::Distribution, &TGlobals::FRMDIST_FLG);
  PageControl1->setCurrentIndex(0);
}

void TTamsel1::RenameaBatchofFiles1Click() { distribution(QStringLiteral("R")); }
void TTamsel1::CopyaBatchofFiles1Click() { distribution(QStringLiteral("C")); }
void TTamsel1::MoveaBatchofFiles1Click() { distribution(QStringLiteral("M")); }
void TTamsel1::DeleteaBatchofFiles1Click() { distribution(QStringLiteral("D")); }
void TTamsel1::CreateaZipFilefromaBatchofFiles1Click() { distribution(QStringLiteral("Z")); }
void TTamsel1::TDistBtnClick() { distribution(QString()); }

void TTamsel1::TFTPBtnClick() { showOrCreate(*this, ChildKind::FTP, &TGlobals::FTPWIN_FLG); }

void TTamsel1::FileOpenFileLocatedontheInternet1Click() { showTool(Tools->GetURL1, false); }
void TTamsel1::TPrintBtnClick() { showTool(Tools->PrintFile1, false); }
// Only chooses the printer: every later print job goes there unasked.
void TTamsel1::SetUpPrinter1Click() { printerSetting().setUp(this); }
void TTamsel1::TSystemBtnClick() { showTool(Tools->SysInfo1, false); }
void TTamsel1::HelpAboutBrontelClick() { showTool(Tools->About1, false); }
void TTamsel1::QuickTips1Click() { showTool(Tools->QuikTips1, false); }

void TTamsel1::GettingStartedwithBrontel1Click() {
  Globals1.TIPS_TOPIC = QStringLiteral("X");
  showTool(Tools->QuikTips1, false);
}

void TTamsel1::CreateorChangeFolderList1Click() { showTool(Tools->SetFolder1, true); }

void TTamsel1::THelpBtnClick() { ShowHelpPage(QStringLiteral("Index.htm")); }

}  // namespace vardex
