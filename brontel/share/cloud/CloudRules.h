#pragma once
// Rules of the cloud pages that need no window and no network: the names pictures are saved
// under, and the files the services' tokens are kept in.

#include <QMap>
#include <QString>

namespace brontel::cloud {

// Sent with every request to the services.
inline const QString kUserAgent =
    QStringLiteral("Mozilla/5.001 (windows; U; NT4.0; en-US; rv:1.0) Gecko/25250101");

// The name a downloaded picture is written under: the chosen name trimmed, with ".jpg" added
// when it holds no "." anywhere (a dot in a folder name counts too).
QString downloadName(const QString& chosen);
// The folder the next download dialog starts in: the name up to and including its last "/".
QString downloadFolder(const QString& savedName);

// Where "Add" keeps the received picture: its name (Edit14) inside folder, joined with a
// separator whatever folder ends with; a name without "." gets ".jpg". Empty, with the reason
// in *error, when the name is empty or would not stay a plain file name inside folder.
QString addTargetPath(const QString& folder, const QString& name, QString* error);

// The name of an upload work file: the service's stem, a number and ".jpg".
QString uploadWorkFileName(const QString& stem, int number);

// A token file ("picasa.ini", ...): the section "tokens", readable by the owner only, written
// whole through a temporary file so a failed write never leaves half of it.
class TokenFile {
 public:
  explicit TokenFile(const QString& path) : path_(path) {}
  QString path() const { return path_; }
  QMap<QString, QString> load() const;
  bool save(const QMap<QString, QString>& tokens, QString* error) const;
  // Empties the section (Disconnect); the file stays.
  bool clear(QString* error) const { return save({}, error); }

 private:
  QString path_;
};

}  // namespace brontel::cloud
