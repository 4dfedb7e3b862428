#include "platform/safefile/SecretsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/safefile/Settings.h"

namespace safefile {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

int SecretsFile::indexOf(const char* key) const {
  for (int i = 0; i < keys_.size(); ++i)
    if (qstrcmp(keys_[i].key, key) == 0) return i;
  return -1;
}

bool SecretsFile::writeAll(QString* error) const {
  // An older file others could read is closed before anything goes in; the replacement keeps
  // the mode, and a new file is owner-only from the start.
  if (QFileInfo::exists(path_)) QFile::setPermissions(path_, kOwnerOnly);
  return replaceSettings(
      path_,
      [this](QSettings& ini) {
        for (int i = 0; i < keys_.size(); ++i)
          ini.setValue(QString::fromLatin1(keys_[i].key), values_[i]);
      },
      error, Access::OwnerOnly);
}

bool SecretsFile::load(const QString& path, bool mayCreate, QString* error) {
  path_ = path;
  writable_ = mayCreate;
  const auto useDefaults = [this] {
    values_.clear();
    for (const SecretKey& k : keys_) values_ << QString::fromLatin1(k.defaultValue);
  };
  useDefaults();
  if (!QFileInfo::exists(path_)) return mayCreate ? writeAll(error) : true;
  QSettings ini(path_, QSettings::IniFormat);
  for (int i = 0; i < keys_.size(); ++i) {
    const QString key = QString::fromLatin1(keys_[i].key);
    if (ini.contains(key)) values_[i] = ini.value(key).toString();
  }
  // Known only once something was read. Rewriting such a file would drop whatever the reader
  // could not make out: it is left as it is.
  if (ini.status() != QSettings::NoError) {
    writable_ = false;
    useDefaults();
    if (error)
      *error = QStringLiteral("The settings file \"%1\" is damaged; the built-in settings are used "
                              "until it is mended or removed.").arg(path_);
    return false;
  }
  // A file made by hand may be readable by others; a writable run tightens it.
  constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  if (mayCreate && (QFile::permissions(path_) & others)) QFile::setPermissions(path_, kOwnerOnly);
  return true;
}

QString SecretsFile::value(const char* key) const {
  const int i = indexOf(key);
  return i < 0 ? QString() : values_.value(i);
}

bool SecretsFile::setValue(const char* key, const QString& value, QString* error) {
  if (!writable_) {
    if (error) *error = QStringLiteral("Settings are not saved when a single file is shown.");
    return false;
  }
  const int i = indexOf(key);
  if (i < 0) return false;
  values_[i] = value;
  return writeAll(error);
}

}  // namespace safefile
