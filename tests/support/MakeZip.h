#pragma once
// Writes zip files for tests through QuaZip (callers link QuaZip::QuaZip).
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <utility>

namespace testing_support {

// Writes a zip holding the given (entry name, bytes) entries, names stored as given.
inline void makeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries) {
  QuaZip zip(path);
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& [name, data] : entries) {
    QuaZipFile f(&zip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
    f.write(data);
    f.close();
  }
  zip.close();
}

}  // namespace testing_support
