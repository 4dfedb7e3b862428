#include "vardex/browse/MenuMerger.h"

#include <QMenuBar>
#include <QWidget>

namespace vardex {

void MenuMerger::merge(QWidget* child) {
  for (const QPointer<QAction>& a : merged_)
    if (a) bar_->removeAction(a);
  merged_.clear();
  if (!child) return;
  auto* own = child->findChild<QMenuBar*>();
  if (!own) return;
  own->hide();
  for (QAction* a : own->actions()) {
    bar_->insertAction(before_, a);
    merged_ << a;
  }
}

QList<QAction*> MenuMerger::merged() const {
  QList<QAction*> out;
  for (const QPointer<QAction>& a : merged_)
    if (a) out << a.data();
  return out;
}

}  // namespace vardex
