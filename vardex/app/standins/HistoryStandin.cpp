// Stand-in for the history log until its issue replaces this file: the tree keeps today's
// node and the entries ProcessFile adds for this run; nothing is read or written.
#include <QDate>
#include <QLocale>
#include <QTreeWidget>

#include "vardex/app/TTamsel1.h"

namespace vardex {

void TTamsel1::LoadHistory() {}

void TTamsel1::AddTodayHistoryNode() {
  const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  for (int i = 0; i < TreeView3->topLevelItemCount(); ++i) {
    if (TreeView3->topLevelItem(i)->text(0) == today) {
      HISTNODE_INDEX = i;
      return;
    }
  }
  TreeView3->addTopLevelItem(new QTreeWidgetItem(QStringList{today}));
  HISTNODE_INDEX = TreeView3->topLevelItemCount() - 1;
}

void TTamsel1::AddHistoryEntry(const QString& text, int image) {
  QTreeWidgetItem* day = TreeView3->topLevelItem(HISTNODE_INDEX);
  if (!day) {
    AddTodayHistoryNode();
    day = TreeView3->topLevelItem(HISTNODE_INDEX);
  }
  auto* entry = new QTreeWidgetItem(QStringList{text});
  entry->setData(0, Qt::UserRole, image);
  day->addChild(entry);
}

void TTamsel1::SaveHistory() {}

}  // namespace vardex
