#pragma once
// What the sqlite3 program reads in a database file: the trusted reader the tests compare with.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "tests/support/RunPython.h"
#include "tests/support/TestFiles.h"

namespace testing_support {

// Runs the sqlite3 program on a database file and gives back what it printed, trimmed.
inline QString sqlite(const QString& path, const QString& sql) {
  QByteArray out, err;
  const int rc = runProgram(QStringLiteral("sqlite3"), {path, sql}, &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// A query's rows as Python's sqlite3 module reads them, a line a row, cells joined by "|" (NULL
// as "").
inline QStringList pythonRows(const QString& file, const QString& select) {
  const QString out = runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "for row in c.execute(sys.argv[2]):\n"
      "    print('|'.join('' if v is None else str(v) for v in row))\n",
      {file, select});
  return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

}  // namespace testing_support
