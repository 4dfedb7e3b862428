#include "vardex/app/ChildWindow.h"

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
  QTimer::singleShot(0, child, [child] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
      sub->close();
    else
      child->close();
  });
}

}  // namespace vardex
