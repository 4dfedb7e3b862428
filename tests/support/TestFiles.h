#pragma once
#include <QByteArray>
#include <QString>

namespace testing_support {

// Writes bytes to path, creating the folders on the way; aborts the test run on failure.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A program built beside the suite's programs (build/bin).
QString binPath(const QString& program);

// Runs a program to its end; returns its exit code (-1 when it could not run).
int runProgram(const QString& program, const QStringList& args, QByteArray* out = nullptr,
               QByteArray* err = nullptr, int timeoutMs = 60000);

}  // namespace testing_support
