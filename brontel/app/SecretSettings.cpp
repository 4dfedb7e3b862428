#include "brontel/app/SecretSettings.h"

#include <iterator>

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace brontel {

namespace {

struct SecretKey {
  Secret which;
  const char* key;
  const char* defaultValue;
};

// The settings file's layout: key and starting value of each secret.
constexpr SecretKey kKeys[] = {
    {Secret::DropboxKey, "Dropbox/AppKey", ""},
    {Secret::DropboxSecret, "Dropbox/AppSecret", ""},
    {Secret::StorePage, "Help/StorePage", ""},
    // The database server's own administrator account, as the server ships it.
    {Secret::DatabaseUser, "Database/User", "SYSDBA"},
    {Secret::DatabasePassword, "Database/Password", "masterkey"},
    {Secret::NetworkCode, "Network/AccessCode", ""},
    {Secret::ExtraCAFile, "Network/ExtraCAFile", ""},
    {Secret::MailServerListPage, "Mail/ServerListPage", ""},
    {Secret::DiscoveryPort, "Network/DiscoveryPort", "45871"},
    {Secret::DiscoveryScope, "Network/DiscoveryScope", "network"},
    {Secret::DatabaseServer, "Database/Server", ""},
    {Secret::ExtractLimitMiB, "Archive/ExtractLimitMiB", ""},
};
static_assert(std::size(kKeys) == static_cast<std::size_t>(Secret::Count), "one key per setting");


constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool writeAll(const QString& path, const QString* values, QString* error) {
  if (!QFileInfo::exists(path)) {
    // Made private before anything is in it; the settings writer keeps the mode on rewrite.
    QFile blank(path);
    if (!blank.open(QIODevice::WriteOnly) || !blank.setPermissions(kOwnerOnly)) {
      if (error) *error = QStringLiteral("The settings file \"%1\" cannot be written.").arg(path);
      return false;
    }
  }
  {
    QSettings ini(path, QSettings::IniFormat);
    for (const SecretKey& k : kKeys)
      ini.setValue(QString::fromLatin1(k.key), values[int(k.which)]);
    ini.sync();
    if (ini.status() != QSettings::NoError) {
      if (error) *error = QStringLiteral("The settings file \"%1\" cannot be written.").arg(path);
      return false;
    }
  }
  QFile::setPermissions(path, kOwnerOnly);
  return true;
}

}  // namespace

QString SecretSettings::fileName() { return QStringLiteral("Secrets.ini"); }

bool SecretSettings::load(const QString& root, bool mayCreate, QString* error) {
  path_ = QDir(root).filePath(fileName());
  writable_ = mayCreate;
  for (const SecretKey& k : kKeys) values_[int(k.which)] = QString::fromLatin1(k.defaultValue);
  if (!QFileInfo::exists(path_)) return mayCreate ? writeAll(path_, values_, error) : true;
  QSettings ini(path_, QSettings::IniFormat);
  for (const SecretKey& k : kKeys) {
    const QString key = QString::fromLatin1(k.key);
    if (ini.contains(key)) values_[int(k.which)] = ini.value(key).toString();
  }
  // A file made by hand may be readable by others; a writable run tightens it.
  constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  if (mayCreate && (QFile::permissions(path_) & others)) QFile::setPermissions(path_, kOwnerOnly);
  return true;
}

QString SecretSettings::value(Secret which) const { return values_[int(which)]; }

archive::ExtractLimits SecretSettings::extractLimits() const {
  return archive::extractLimitsFromMiB(values_[int(Secret::ExtractLimitMiB)]);
}

bool SecretSettings::setValue(Secret which, const QString& value, QString* error) {
  if (!writable_) {
    if (error) *error = QStringLiteral("Settings are not saved when a single file is shown.");
    return false;
  }
  values_[int(which)] = value;
  return writeAll(path_, values_, error);
}

}  // namespace brontel
