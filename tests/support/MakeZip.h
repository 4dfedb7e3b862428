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

// Rewrites the uncompressed size an entry declares, in its local header and in the central
// directory, as a hostile archive would.
inline QByteArray withDeclaredSize(QByteArray zip, const QByteArray& name, quint32 size) {
  auto put32 = [&zip](qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) zip[at + i] = char((v >> (8 * i)) & 0xff);
  };
  auto get16 = [&zip](qsizetype at) { return quint8(zip[at]) | (quint8(zip[at + 1]) << 8); };
  for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
    if (zip.mid(at + 30, get16(at + 26)) == name) put32(at + 22, size);
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
    if (zip.mid(at + 46, get16(at + 28)) == name) put32(at + 24, size);
  return zip;
}

}  // namespace testing_support
