/*
 * Rebuilds a tree view from the organizer tree and reads node data back from its items. Each item
 * carries its node's id, and that id alone ties the old items to the new ones: the state is noted
 * by id, the view is emptied and refilled, and the state is put back. Nodes that have been loaded
 * anew have new ids, so they come back folded and unselected.
 */
#include "vardex/organizer/OrganizerTreeWidget.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "vardex/organizer/OrganizerImages.h"
#include "vardex/organizer/OrganizerTree.h"

namespace vardex::organizer {

namespace {

QTreeWidgetItem* makeItem(const OrganizerNode& node, const OrganizerImages& images) {
  auto* item = new QTreeWidgetItem(QStringList{node.text});
  item->setData(0, kNodeIdRole, node.id);
  item->setData(0, kRecordRole, QVariant::fromValue(node.rec));
  item->setData(0, kImageRole, node.image);
  item->setIcon(0, images.icon(node.image));
  return item;
}

}  // namespace

// No item gives 0, which the tree gives to no node, so a view without a current item restores
// none.
quint64 nodeIdOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kNodeIdRole).toULongLong() : 0;
}

// Group items are filled without a record, so they give a default one, as no item does.
TORRec recordOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kRecordRole).value<TORRec>() : TORRec{};
}

QTreeWidgetItem* itemForId(QTreeWidget* view, quint64 id) {
  for (QTreeWidgetItemIterator it(view); *it; ++it)
    if (nodeIdOf(*it) == id) return *it;
  return nullptr;
}

void fillTreeWidget(QTreeWidget* view, const OrganizerTree& tree, const OrganizerImages& images) {
  QSet<quint64> expanded, selected;
  for (QTreeWidgetItemIterator it(view); *it; ++it) {
    if ((*it)->isExpanded()) expanded << nodeIdOf(*it);
    if ((*it)->isSelected()) selected << nodeIdOf(*it);
  }
  const quint64 current = nodeIdOf(view->currentItem());

  // Keeps the emptying and refilling from reaching the view's listeners as if the user had changed
  // the selection.
  const QSignalBlocker block(view);
  view->clear();
  QList<QTreeWidgetItem*> top;
  for (int g = 0; g < kGroupCount; ++g) {
    auto* group = new QTreeWidgetItem(QStringList{groupCaption(g)});
    group->setData(0, kNodeIdRole, tree.groupId(g));
    group->setData(0, kImageRole, groupInfo(g).image);
    group->setIcon(0, images.icon(groupInfo(g).image));
    for (const OrganizerList& list : tree.lists(g)) {
      QTreeWidgetItem* listItem = makeItem(list, images);
      for (const OrganizerNode& file : list.files) listItem->addChild(makeItem(file, images));
      group->addChild(listItem);
    }
    top << group;
  }
  view->addTopLevelItems(top);
  // Only after the items are in the view, since an item outside a view cannot be expanded.
  for (QTreeWidgetItemIterator it(view); *it; ++it) {
    const quint64 id = nodeIdOf(*it);
    if (expanded.contains(id)) (*it)->setExpanded(true);
    if (selected.contains(id)) (*it)->setSelected(true);
    // NoUpdate moves the current item without touching the selection just restored.
    if (id == current) view->setCurrentItem(*it, 0, QItemSelectionModel::NoUpdate);
  }
}

}  // namespace vardex::organizer
