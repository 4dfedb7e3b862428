#include "platform/safefile/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QVariant>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace safefile {

namespace {

using Values = QMap<QString, QVariant>;

Values valuesOf(QSettings& settings) {
  Values values;
  for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
  return values;
}

// Values as text: what was set as a number comes back from the file as its digits.
QMap<QString, QString> textsOf(const Values& values) {
  QMap<QString, QString> texts;
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    texts.insert(it.key(), it.value().typeId() == QMetaType::QStringList
                               ? it.value().toStringList().join(QChar(0x1F))
                               : it.value().toString());
  return texts;
}

// A new empty file beside target that QSettings has never seen (it keeps what it read of a file
// by name), owner-only: it will hold the settings for a moment.
QString scratchBeside(const QString& target, int* error) {
  const QFileInfo info(target);
  QByteArray path = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                      info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return {};
  }
  ::close(fd);
  return QFile::decodeName(path);
}

// Why a scratch copy came out wrong: QSettings keeps the system's reason to itself.
QString cutOff(const QString& target) {
  struct statvfs disk {};
  if (::statvfs(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &disk) == 0 &&
      disk.f_bavail == 0)
    return couldNotWrite(target, ENOSPC);
  return QStringLiteral("%1 could not be written: the settings could not be written whole.")
      .arg(target);
}

}  // namespace

bool replaceSettings(const QString& path, const std::function<void(QSettings&)>& edit,
                     QString* error, Access access) {
  const auto failed = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  Values old;
  if (QFileInfo::exists(path)) {
    QSettings present(path, QSettings::IniFormat);
    old = valuesOf(present);
    if (present.status() != QSettings::NoError)
      return failed(QStringLiteral("%1 could not be written: it cannot be read as settings.")
                        .arg(path));
  }
  int errorNumber = 0;
  const QString scratch = scratchBeside(path, &errorNumber);
  if (scratch.isEmpty()) return failed(couldNotWrite(path, errorNumber));
  QString checked;
  const auto dropScratch = [&] {
    QFile::remove(scratch);
    if (!checked.isEmpty()) QFile::remove(checked);
  };

  QMap<QString, QString> expected;
  bool written = false;
  {
    QSettings ini(scratch, QSettings::IniFormat);
    for (auto it = old.cbegin(); it != old.cend(); ++it) ini.setValue(it.key(), it.value());
    edit(ini);
    expected = textsOf(valuesOf(ini));
    ini.sync();
    written = ini.status() == QSettings::NoError;
  }
  // Read back under a name QSettings has not seen, so that the file itself is read.
  checked = scratchBeside(path, &errorNumber);
  bool same = false;
  if (written && !checked.isEmpty() &&
      ::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(checked).constData()) == 0) {
    QSettings back(checked, QSettings::IniFormat);
    same = back.status() == QSettings::NoError && textsOf(valuesOf(back)) == expected;
  }
  QByteArray bytes;
  if (same) {
    QFile file(checked);
    same = file.open(QIODevice::ReadOnly);
    bytes = file.readAll();
  }
  dropScratch();
  if (!same) return failed(cutOff(path));
  return replaceContents(path, bytes, error, access);
}

}  // namespace safefile
