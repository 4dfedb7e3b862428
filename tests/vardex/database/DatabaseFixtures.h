#pragma once
// Database files the window tests make: a dBase IV table with a memo and a binary field
// (written byte by byte), a Paradox table by pxlib, workbooks by python3-xlwt and openpyxl;
// and the windows opened through the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
extern "C" {
#include <paradox.h>
}

#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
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
inline void writeParadox(const QString& file) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "fields"));
  fields[0].px_fname = PX_strdup(doc, "NAME");
  fields[0].px_ftype = pxfAlpha;
  fields[0].px_flen = 10;
  fields[0].px_fdc = 0;
  fields[1].px_fname = PX_strdup(doc, "QTY");
  fields[1].px_ftype = pxfLong;
  fields[1].px_flen = 4;
  fields[1].px_fdc = 0;
  ASSERT_EQ(PX_create_file(doc, fields, 2, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  const char* names[] = {"tea", "cake"};
  for (int i = 0; i < 2; ++i) {
    char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
    PX_put_data_alpha(doc, data, 10, const_cast<char*>(names[i]));
    PX_put_data_long(doc, data + 10, 4, 5 + i);
    PX_put_record(doc, data);
    free(data);
  }
  PX_close(doc);
  PX_delete(doc);
}

inline QString python(const QString& script, const QStringList& args = {}) {
  QByteArray out, err;
  const int rc = runProgram("/usr/bin/python3", QStringList{"-c", script} + args, &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// An openpyxl workbook saved under an ".XLS" name: sheet "My Sheet" (Name, a"b, Qty) and a
// second sheet "Other" (Code).
inline QString writeWorkbook(const QString& folder) {
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath("STOCK.XLS");
  python(R"(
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

}  // namespace testing_support
