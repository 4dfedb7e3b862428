#pragma once
// Database files the window tests make: a dBase IV table with a memo and a binary field
// (written byte by byte), a Paradox table by pxlib, workbooks by python3-xlwt and openpyxl;
// and the windows opened through the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/TestFiles.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RunPython.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TMDIChild4.h"

namespace testing_support {

// PEOPLE.DBF: NAME, CITY, QTY, JOINED, ACTIVE, NOTES (memo), PHOTO (binary memo).
inline QString writePeople(const QString& folder, const QString& file = QStringLiteral("PEOPLE.DBF")) {
  using namespace dbf_testing;
  TableSpec s;
  s.version = 0x8B;
  s.fields = {{"NAME", 'C', 24}, {"CITY", 'C', 12}, {"QTY", 'N', 8},  {"JOINED", 'D', 8},
              {"ACTIVE", 'L', 1}, {"NOTES", 'M', 10}, {"PHOTO", 'B', 10}};
  const auto rec = [&](const char* name, const char* city, const char* qty, const char* date,
                       const char* ok, const char* memo) {
    return record(s, {name, city, right(qty, 8), date, ok, memo[0] ? right(memo, 10) : "", ""});
  };
  s.records = {rec("Smith", "Oslo", "60000", "20200105", "T", "1"),
               rec("O'Brien; DROP TABLE t", "Cork", "100", "20191231", "F", ""),
               rec("Jones", "Oslo", "40000", "20210301", "T", ""),
               rec("brown", "Bergen", "75000", "", "F", ""),
               rec("Adams", "Oslo", "90000", "20180704", "T", "")};
  const QString path = QDir(folder).filePath(file);
  writeFile(path, buildTable(s));
  QString memo = path;
  memo.chop(4);
  writeFile(memo + (file.endsWith(".DBF") ? ".DBT" : ".dbt"), buildDbt4({"likes tea"}));
  return path;
}

// A Paradox table written with pxlib itself: NAME (alpha 10), QTY (long).
inline void writeParadox(const QString& file) { makeParadox(file, "NAME", "QTY", {"tea", "cake"}); }


// An openpyxl workbook saved under an ".XLS" name: sheet "My Sheet" (Name, a"b, Qty) and a
// second sheet "Other" (Code).
inline QString writeWorkbook(const QString& folder) {
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath("STOCK.XLS");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'My Sheet'
s.append(['Name', 'a"b', 'Qty'])
for row in [['bolt', 'x', 3], ['nut', 'y', 12], ['Bolt', 'z', 7], ['washer', 'w', 1]]:
    s.append(row)
o = wb.create_sheet('Other')
o.append(['Code'])
o.append(['A1'])
wb.save(sys.argv[1])
)",
         {path});
  return path;
}

inline QList<vardex::TMDIChild4*> databaseWindows(vardex::TTamsel1& main) {
  QList<vardex::TMDIChild4*> out;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder))
    if (auto* w = qobject_cast<vardex::TMDIChild4*>(sub->widget())) out << w;
  return out;
}

// Opens a file as the user does; the new database window, or null.
inline vardex::TMDIChild4* openDatabase(VardexSession& session, const QString& path) {
  const int before = databaseWindows(*session.window).size();
  session.window->ProcessFile(path);
  const auto windows = databaseWindows(*session.window);
  return windows.size() > before ? windows.last() : nullptr;
}

// The main window active and the database window its active child, as after a click on it.
inline void bringForward(VardexSession& session, vardex::TMDIChild4* w) {
  session.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(session.window.get()));
  session.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
}

// Where a grid cell is on screen, scrolled into view.
inline QPoint cellCenter(vardex::TMDIChild4* w, int row, int column) {
  const QModelIndex at = w->grid()->index(row, column);
  w->DBGrid1->scrollTo(at);
  return w->DBGrid1->visualRect(at).center();
}

inline void clickCell(vardex::TMDIChild4* w, int row, int column) {
  QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cellCenter(w, row, column));
}

}  // namespace testing_support
