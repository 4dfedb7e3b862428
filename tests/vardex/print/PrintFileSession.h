#pragma once
// The print dialog inside a started Vardex: the main window, its TPrintFile1, a scripted
// prompter whose printer choice writes PDF files, and the files the tests print.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "platform/print/PrintRun.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/support/PdfProbe.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/Globals.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/print/TPrintFile1.h"
#include "tests/support/Waits.h"

namespace testing_support {

inline QString noDefaultPrinter() { return {}; }

struct PrintFileSession {
  VardexSession session;
  vardex::TTamsel1* main = nullptr;
  vardex::TPrintFile1* dialog = nullptr;
  QTemporaryDir files;

  PrintFileSession() {
    vardex::PrinterSetting::setDefaultLookup(&noDefaultPrinter);
    vardex::printerSetting().clear();
    main = &session.start();
    dialog = qobject_cast<vardex::TPrintFile1*>(main->tools().PrintFile1);
  }
  ~PrintFileSession() { vardex::printerSetting().clear(); }

  QString path(const QString& name) const { return files.filePath(name); }

  // Shows the dialog for a file as the main window's print button does.
  vardex::TPrintFile1& showFor(const QString& file) {
    vardex::Globals1.PRINT_PATH = file;
    dialog->hide();
    main->TPrintBtnClick();
    return *dialog;
  }

  // OK on the active page, printing to a PDF; waits for the job to end.
  print::Outcome print(const QString& pdf) {
    vardex::printerSetting().clear();
    session.prompter.printFiles << pdf;
    QSignalSpy ended(dialog, &vardex::TPrintFile1::printFinished);
    dialog->OKBtn1->click();
    if (ended.isEmpty() && !ended.wait(testing_support::kPatientMs)) return {print::Outcome::Status::Failed, "the print did not end"};
    return ended.first().first().value<print::Outcome>();
  }
};

// A dBase table of character fields (name, width) and memos (type 'M'); values as given, a
// memo's text put in the memo file.
struct DbfField {
  QByteArray name;
  char type = 'C';
  int width = 10;
};
inline QString writeDbf(const QString& path, const QList<DbfField>& fields, const QList<QList<QByteArray>>& rows) {
  using namespace dbf_testing;
  TableSpec s;
  s.version = 0x8B;
  for (const DbfField& f : fields) s.fields << FieldSpec{f.name, f.type, f.type == 'M' ? 10 : f.width};
  QList<QByteArray> memos;
  for (const QList<QByteArray>& row : rows) {
    QList<QByteArray> values;
    for (int i = 0; i < fields.size(); ++i) {
      if (fields[i].type == 'M') {
        if (row[i].isEmpty()) values << QByteArray();
        else {
          memos << row[i];
          values << right(QByteArray::number(memos.size()), 10);
        }
      } else {
        values << row[i];
      }
    }
    s.records << record(s, values);
  }
  writeFile(path, buildTable(s));
  QString memo = path;
  memo.chop(4);
  writeFile(memo + ".DBT", buildDbt4(memos));
  return path;
}

// The words and lines read back, ligatures spelled out (see pdfWords).
inline QList<PdfWord> printedWords(const QString& pdf) { return pdfWords(pdf); }
inline QStringList printedLines(const QString& pdf, int page) { return pdfLines(pdf, page); }

// The words of a PDF in inches from the page's top left.
struct Placed {
  int page;
  double x, y;
};
inline Placed placed(const QList<PdfWord>& words, const QString& text, int page = 0) {
  const PdfWord w = pdfWord(words, text, page);
  return {w.page, w.xMin / 72.0, w.yMin / 72.0};
}

}  // namespace testing_support
