#pragma once
// Rules of the cloud pages that need no window and no network: the names pictures are saved
// under, and the files the services' tokens are kept in.

#include <QDateTime>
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

// A filter text of the form "Label | *.a;*.b;|Label | ..." in Qt's form ("Label (*.a *.A ...)"
// joined by ";;"), each pattern in both letter cases, "*.*" as "*".
QString qtFilter(const QString& filter);
// The entry of a Qt filter at a position counted from 1 ("" when there is none).
QString filterAt(const QString& qtFilterText, int index);

// The save dialog's filters of a Dropbox download: pictures, or everything.
extern const QString kDropboxPictureFilter;
extern const QString kDropboxFileFilter;
// The open dialog's filter of the picture to send.
extern const QString kPictureOpenFilter;

// Whether the Dropbox page previews an item of this name (".PNG", ".JPG", ".JPEG", any case).
bool isPreviewable(const QString& name);
// The "Created:" text of a Dropbox item: its creation time, else its modification time, in the
// short date and time formats.
QString createdText(const QDateTime& created, const QDateTime& modified);
// The name a local file is uploaded under: after its last "/", trimmed, with ".jpg" added when
// the whole path holds no ".".
QString uploadDisplayName(const QString& localPath);
// A child's path in the service's tree ("/" is the top).
QString remoteChild(const QString& folder, const QString& name);
// The folder holding a remote path ("/" for the top's items).
QString remoteParent(const QString& path);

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
