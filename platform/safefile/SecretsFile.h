#pragma once
#include <QList>
#include <QString>

namespace safefile {

// One key of a secrets file and the value a new file starts with.
struct SecretKey {
  const char* key;  // "Group/Name"
  const char* defaultValue;
};

// An INI file of settings that must never sit in the code (keys, private pages, certificate
// files), beside the data and readable by its owner only (mode 0600). Each program names its keys.
class SecretsFile {
 public:
  explicit SecretsFile(QList<SecretKey> keys) : keys_(std::move(keys)) {}

  // Reads path. With mayCreate, a missing file is written with the defaults and a file others
  // may read is tightened; without, a missing file stays missing and the defaults are used.
  // A file that cannot be read as settings is refused (false, the defaults used) and never
  // written over.
  bool load(const QString& path, bool mayCreate, QString* error = nullptr);
  QString value(const char* key) const;
  // Stores one value, the file kept at mode 0600. Refused when loaded without mayCreate.
  bool setValue(const char* key, const QString& value, QString* error = nullptr);
  QString path() const { return path_; }

 private:
  bool writeAll(QString* error) const;
  int indexOf(const char* key) const;

  QList<SecretKey> keys_;
  QList<QString> values_;
  QString path_;
  bool writable_ = false;
};

}  // namespace safefile
