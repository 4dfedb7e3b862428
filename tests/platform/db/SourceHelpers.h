#pragma once
// Opening table sources over files a test made, failing the test with the source's reason.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "tests/support/TestFiles.h"

namespace {

// Runs the sqlite3 program on a database file and gives back what it printed, trimmed.
inline QString sqlite(const QString& path, const QString& sql) {
  QByteArray out, err;
  const int rc = testing_support::runProgram(QStringLiteral("sqlite3"), {path, sql}, &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

inline std::unique_ptr<db::Connection> open(const QStringList& params) {
  db::Refusal why;
  auto c = db::connect(params, &why);
  EXPECT_TRUE(c) << why.message.toStdString();
  return c;
}

inline std::unique_ptr<db::Table> table(db::Connection& c, const QString& name) {
  QString error;
  auto t = c.open(name, &error);
  EXPECT_TRUE(t) << error.toStdString();
  return t;
}

}  // namespace
