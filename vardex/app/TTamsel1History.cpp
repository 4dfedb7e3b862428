// The history log: the "History" page's tree, today's date node, its file and its commands.
#include <QApplication>
#include <stdexcept>
#include <QDate>
#include <QLabel>
#include <QTreeWidget>

#include "common/displayname.h"
#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/browse/HistoryLog.h"
#include "vardex/browse/KindImages.h"

namespace vardex {

namespace {

// Holds the history log as a tree in TreeView3, date nodes with entries below them, and reads and
// writes it as flat lines. Nodes are addressed by their position in a walk of the whole tree,
// parent before children; HISTNODE_INDEX and HISTSEL_INDEX keep such positions, not pointers.
// Removing nodes can shift positions, so the commands that remove them set historyChanged_, and
// the next AddHistoryEntry then finds or creates today's date node before it adds.
constexpr int kImageRole = Qt::UserRole;     // the node's image position
constexpr int kDateRole = Qt::UserRole + 1;  // true for a date node

QTreeWidgetItem* makeNode(const QString& text, bool date, int image) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kImageRole, image);
  item->setData(0, kDateRole, date);
  item->setIcon(0, kindimages::icon(image));
  return item;
}

bool isDate(const QTreeWidgetItem* item) { return item && item->data(0, kDateRole).toBool(); }

QString historyPath() {
  return common::joinPath(Globals1.ROOTPATH, QString::fromLatin1(history::kFileName));
}

int countNodes(QTreeWidget* tree) {
  int nodes = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) ++nodes;
  return nodes;
}

}  // namespace

// Collapsed nodes count too. With day A holding two entries and day B after it, A is 0, its
// entries are 1 and 2, and B is 3.
int TTamsel1::historyIndexOf(QTreeWidgetItem* item) const {
  int index = 0;
  for (QTreeWidgetItemIterator it(TreeView3); *it; ++it, ++index)
    if (*it == item) return index;
  return -1;
}

// The inverse of historyIndexOf. A position past the end yields null, because the iterator runs
// out before the count does.
QTreeWidgetItem* TTamsel1::historyNodeAt(int index) const {
  if (index < 0) return nullptr;
  QTreeWidgetItemIterator it(TreeView3);
  for (int i = 0; *it && i < index; ++i) ++it;
  return *it;
}

// Adds to whatever the tree already holds. An unreadable file returns false and leaves the tree as
// it was; entries that come before the first date line become top-level nodes.
bool TTamsel1::LoadHistory() {
  QList<history::Line> lines;
  if (!history::readFile(historyPath(), &lines)) return false;
  QTreeWidgetItem* day = nullptr;
  for (const history::Line& line : lines) {
    if (line.date) {
      day = makeNode(line.text, true, history::kImageDate);
      TreeView3->addTopLevelItem(day);
      continue;
    }
    QTreeWidgetItem* entry = makeNode(line.text, false, history::imageForEntry(line.text));
    if (day)
      day->addChild(entry);
    else
      TreeView3->addTopLevelItem(entry);
  }
  TreeView3->expandAll();
  return true;
}

int TTamsel1::FindHistoryDateNode(const QString& text) const {
  int index = 0;
  for (QTreeWidgetItemIterator it(TreeView3); *it; ++it, ++index)
    if (isDate(*it) && !(*it)->parent() && (*it)->text(0).compare(text, Qt::CaseInsensitive) == 0)
      return index;
  return -1;
}

void TTamsel1::AddTodayHistoryNode() {
  const QString text = history::dateText(QDate::currentDate());
  const int found = FindHistoryDateNode(text);
  if (found >= 0) {
    HISTNODE_INDEX = found;
  } else {
    QTreeWidgetItem* day = makeNode(text, true, history::kImageDate);
    TreeView3->addTopLevelItem(day);
    // Asked for after the node is in the tree, since its position depends on all the nodes before
    // it.
    HISTNODE_INDEX = historyIndexOf(day);
  }
  // HISTNODE_INDEX is fresh again, so later entries can use it without another search.
  historyChanged_ = false;
}

void TTamsel1::AddHistoryEntry(const QString& text, int image) {
  // History.Ini keeps one entry a line: a name with a line break would come back as two
  // entries that open nothing.
  if (common::hasLineBreak(text)) {
    StatusPanels[0]->setText(QStringLiteral("Not kept in the history: the file name holds a line break"));
    return;
  }
  QTreeWidgetItem* day = historyNodeAt(HISTNODE_INDEX);
  // After a removal the stored position may name another node or none; isDate is false for null,
  // so an empty tree also ends up here.
  if (historyChanged_ || !isDate(day)) {
    AddTodayHistoryNode();
    day = historyNodeAt(HISTNODE_INDEX);
  }
  // Children come after their parent in the walk, so adding one leaves the day's own position
  // unchanged.
  day->addChild(makeNode(text, false, image));
  day->setExpanded(true);
}

void TTamsel1::SaveHistory() {
  QList<history::Line> lines;
  // The walk gives each date before its entries, the order LoadHistory needs to rebuild the
  // nesting.
  for (QTreeWidgetItemIterator it(TreeView3); *it; ++it)
    lines.append({isDate(*it), (*it)->text(0)});
  QString error;
  if (!history::writeFile(historyPath(), lines, &error))
    throw std::runtime_error(error.toStdString());
}

// Date nodes count towards the limit as well as entries. Returns true only when the user agreed
// and the tree was emptied.
bool TTamsel1::deleteHistoryTree() {
  if (countNodes(TreeView3) <= history::kNodeLimit) return false;
  if (ui::question(this, applicationTitle(),
                   QStringLiteral("More than 1,000 History Log Entries - Do you want to Delete "
                                  "the History ?")) != QMessageBox::Yes)
    return false;
  TreeView3->clear();
  historyChanged_ = true;
  return true;
}

void TTamsel1::HistClrBtnClick() {
  if (ui::question(this, applicationTitle(), QStringLiteral("Do You Delete all History Records ? ")) !=
      QMessageBox::Yes)
    return;
  TreeView3->clear();
  historyChanged_ = true;
}

void TTamsel1::HistDelBtnClick() {
  QTreeWidgetItem* selected = TreeView3->currentItem();
  if (TreeView3->topLevelItemCount() == 0 || !selected || isDate(selected)) return;
  if (ui::question(this, applicationTitle(),
                   QStringLiteral("Do You Delete Selected History Record ? ")) != QMessageBox::Yes)
    return;
  // Deleting the item also takes it out of its tree.
  delete selected;
  historyChanged_ = true;
}

void TTamsel1::TreeView3Click() {
  QTreeWidgetItem* item = TreeView3->currentItem();
  if (item && !isDate(item)) HISTSEL_INDEX = historyIndexOf(item);
}

void TTamsel1::TreeView3DblClick() {
  if (TreeView3->topLevelItemCount() == 0) return;
  QTreeWidgetItem* entry = historyNodeAt(HISTSEL_INDEX);
  if (!entry || isDate(entry)) return;
  // Cut at the last " - ": the path itself may hold one ("Artist - Title.mp3").
  ProcessFile(history::entryPath(entry->text(0)));
}

}  // namespace vardex
