/*
 * Asks a child window by dynamic_cast whether it also implements ShownFile or UnsavedWork, and
 * treats it as a plain widget when it does not. ClosingGuard sends a frame's close event through
 * settleBeforeClosing and stops it when that returns false. SettlingPass objects share one
 * counter.
 */
#include "vardex/app/ChildWindow.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

namespace vardex {

QString shownFileOf(const QWidget* child) {
  if (!child) return {};
  if (const auto* shown = dynamic_cast<const ShownFile*>(child)) return shown->shownFile();
  return child->windowTitle();
}

void closeOnceListed(QWidget* child) {
  // child is also the timer's context object, so the call is dropped if child is deleted before
  // the event loop gets to it.
  QTimer::singleShot(0, child, [child] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
      sub->close();
    else
      child->close();
  });
}

bool settleBeforeClosing(QWidget* child) {
  auto* work = dynamic_cast<UnsavedWork*>(child);
  if (!work || !work->hasUnsavedWork()) return true;
  if (!work->settleUnsavedWork()) return false;
  work->dropUnsavedWork();
  return true;
}

void ClosingGuard::watch(QWidget* frame) { frame->installEventFilter(this); }

bool ClosingGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return false;
  auto* sub = qobject_cast<QMdiSubWindow*>(watched);
  if (!sub || settleBeforeClosing(sub->widget())) return false;
  // Returning true only stops delivery; a close event starts out accepted, so without ignore() the
  // frame would still close.
  event->ignore();
  return true;
}

namespace {
// A count, not a flag: with two passes alive, the end of one leaves running() true.
int passes = 0;
}

SettlingPass::SettlingPass() { ++passes; }
SettlingPass::~SettlingPass() { --passes; }
bool SettlingPass::running() { return passes > 0; }

}  // namespace vardex
