#pragma once
// Runs a Python script (python3 -c) with its arguments and gives back what it printed, trimmed.
// The test fails, naming what Python said, when the script does not end well.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "tests/support/TestFiles.h"

namespace testing_support {

inline QString runPython(const QString& script, const QStringList& args = {}) {
  QByteArray out, err;
  const int rc = runProgram(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args,
                            &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

}  // namespace testing_support
