#include "vardex/organizer/ListPlayer.h"

#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"

namespace vardex {

namespace {

QSet<QWidget*> mediaWindows(TTamsel1& main) {
  QSet<QWidget*> out;
  const QString media = childClassName(ChildKind::Media);
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
    if (sub->widget() && sub->widget()->objectName() == media) out.insert(sub->widget());
  return out;
}

}  // namespace

bool playWholeList(TTamsel1& main, const QStringList& paths, bool videoList) {
  if (paths.isEmpty()) return false;
  main.ListBox4->clear();
  main.ListBox4->addItems(paths);
  Globals1.PLAYLIST_FLG = true;
  if (!videoList) {
    // A stand-in dialog (no window of its own yet) is passed over.
    auto* dialog = qobject_cast<QDialog*>(main.tools().QuikShow1);
    if (dialog && dialog->metaObject() != &QDialog::staticMetaObject) ui::prompter().exec(dialog);
  }
  const QSet<QWidget*> before = mediaWindows(main);
  main.ProcessFile(paths.first());
  if (!(mediaWindows(main) - before).isEmpty()) return true;
  Globals1.PLAYLIST_FLG = false;
  Globals1.SLIDESHOW_FLG = false;
  return false;
}

}  // namespace vardex
