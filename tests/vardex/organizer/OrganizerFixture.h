#pragma once
// Helpers the organizer window tests share: organizer files in the session's data folder, the
// editor opened through the main window, and its tree read back as text.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTreeWidget>
#include <ostream>

#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/organizer/TMDIChild6.h"

namespace testing_support {

inline QByteArray crlfLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

inline void writeOrganizer(const VardexSession& s, const QStringList& lists,
                           const QStringList& details) {
  writeFile(s.path("Organizer.Ini"), crlfLines(lists));
  writeFile(s.path("OrganizerD.Ini"), crlfLines(details));
}

// The texts of a tree in depth-first order, each indented by two blanks a level.
inline QStringList treeTexts(QTreeWidget* tree) {
  QStringList out;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    out << QString(depth * 2, u' ') + (*it)->text(0);
  }
  return out;
}

// The item of a tree whose text is given (the first one), or nullptr.
inline QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

// Clicks a node of the editor's tree as the user does.
inline void clickNode(vardex::TMDIChild6* editor, const QString& text) {
  QTreeWidgetItem* item = itemNamed(editor->TreeView1, text);
  ASSERT_NE(item, nullptr) << text.toStdString();
  editor->TreeView1->setCurrentItem(item);
  emit editor->TreeView1->itemClicked(item, 0);
}

inline QMdiSubWindow* frameOf(QWidget* child) {
  return qobject_cast<QMdiSubWindow*>(child->parentWidget());
}

}  // namespace testing_support
