#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "tests/support/TestFiles.h"

// A temporary folder that tests fill with folders, files, links and FIFOs by relative path.
class FinderFixture : public ::testing::Test {
 protected:
  QString root() const { return m_dir.path(); }
  QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

  void folders(const QStringList& relatives) const {
    for (const QString& r : relatives) ASSERT_TRUE(QDir().mkpath(path(r))) << qPrintable(r);
  }
  void files(const QStringList& relatives) const {
    for (const QString& r : relatives) testing_support::writeFile(path(r), "x");
  }
  void link(const QString& target, const QString& relative) const {
    ASSERT_TRUE(QFile::link(target, path(relative))) << qPrintable(relative);
  }
  void fifo(const QString& relative) const {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(relative)).constData(), 0600), 0);
  }
  // Paths made relative to the fixture, for readable comparisons.
  QStringList relative(const QStringList& paths) const {
    QStringList out;
    for (const QString& p : paths)
      out << (p == root() ? QStringLiteral(".") : p.mid(root().size() + 1));
    return out;
  }

 private:
  QTemporaryDir m_dir;
};
