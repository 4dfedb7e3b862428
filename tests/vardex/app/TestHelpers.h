#pragma once
// Helpers the Vardex window tests share: option lines, the history tree, the window box and
// the child windows.
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/textfile.h"
#include "tests/support/MakeZip.h"
#include "tests/vardex/app/VardexSession.h"

namespace testing_support {

inline QByteArray crlf(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

inline QStringList optionLines(const QString& path) {
  QStringList lines;
  common::readTextLines(path, &lines);
  return lines;
}

// The entries under today's history node.
inline QStringList historyEntries(vardex::TTamsel1& w, QList<int>* images = nullptr) {
  QStringList out;
  for (int d = 0; d < w.TreeView3->topLevelItemCount(); ++d) {
    QTreeWidgetItem* day = w.TreeView3->topLevelItem(d);
    for (int i = 0; i < day->childCount(); ++i) {
      out << day->child(i)->text(0);
      if (images) *images << day->child(i)->data(0, Qt::UserRole).toInt();
    }
  }
  return out;
}

inline QStringList comboEntries(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The object names of the child windows other than the locate-files window of start-up.
inline QStringList openedKinds(const VardexSession& s) {
  QStringList out;
  for (const auto& [name, caption] : s.children())
    if (name != "TMDIChild8") out << name;
  return out;
}

}  // namespace testing_support
