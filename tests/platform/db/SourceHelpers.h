#pragma once
// Opening table sources over files a test made, failing the test with the source's reason.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "tests/support/Sqlite3.h"
#include "tests/support/TestFiles.h"

namespace {

using testing_support::sqlite;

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
