#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace vardex::helpindex {

// The help window's index: its titles in list order, each with the number (from 1) of the
// page it opens. Page names are file names of the "Help" folder, matched ignoring case.
struct Title {
  QString text;
  int page;
};
const QList<Title>& titles();
const QStringList& pages();

// The page name of an index row; "" outside the list.
QString pageOf(int row);
// The first title whose beginning equals text, ignoring case; -1 when none (or text is empty).
int firstTitleStartingWith(const QString& text);

}  // namespace vardex::helpindex
