/*
 * Starts a play list by opening its first path and judges success by whether a media window
 * appeared that was not there before. The media windows are collected before and after the open,
 * and the difference decides whether the play-list flags stay set.
 */
#include "vardex/organizer/ListPlayer.h"

#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"

namespace vardex {

namespace {

QSet<QWidget*> mediaWindows(FrameHost& host) {
  QSet<QWidget*> out;
  const QString media = childClassName(ChildKind::Media);
  for (QMdiSubWindow* sub : host.mdiArea()->subWindowList())
    if (sub->widget() && sub->widget()->objectName() == media) out.insert(sub->widget());
  return out;
}

}  // namespace

bool playWholeList(FrameHost& host, const QStringList& paths, bool videoList) {
  // An empty list leaves the flags and the frame's earlier list as they were, and paths.first()
  // below needs one entry.
  if (paths.isEmpty()) return false;
  host.setPlayList(paths);
  Globals1.PLAYLIST_FLG = true;
  if (!videoList) {
    // A stand-in dialog (no window of its own yet) is passed over.
    auto* dialog = qobject_cast<QDialog*>(host.tools().QuikShow1);
    if (dialog && dialog->metaObject() != &QDialog::staticMetaObject) ui::prompter().exec(dialog);
  }
  const QSet<QWidget*> before = mediaWindows(host);
  host.ProcessFile(paths.first());
  if (!(mediaWindows(host) - before).isEmpty()) return true;
  Globals1.PLAYLIST_FLG = false;
  Globals1.SLIDESHOW_FLG = false;
  return false;
}

}  // namespace vardex
