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

struct ZipEntry {
  QString name;  // stored as given, so tests can plant "../x" or "/abs"
  QByteArray data;
  bool symlink = false;  // a Unix symbolic link whose target is data
  bool stored = false;   // kept as it is, not packed: its bytes can be found and changed in the zip
};

// Writes a zip holding the given entries.
inline void makeZip(const QString& path, const QList<ZipEntry>& entries) {
  QuaZip zip(path);
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  for (const ZipEntry& e : entries) {
    QuaZipNewInfo info(e.name);
    if (e.symlink) info.externalAttr = quint32(0120777) << 16;
    QuaZipFile f(&zip);
    ASSERT_TRUE(e.stored ? f.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0)
                         : f.open(QIODevice::WriteOnly, info));
    f.write(e.data);
    f.close();
  }
  zip.close();
}

}  // namespace testing_support
