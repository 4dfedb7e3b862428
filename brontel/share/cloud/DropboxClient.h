#pragma once
// Dropbox API v2 over QNetworkAccessManager: listing with continuation, folders, downloads into
// a file replaced only when complete, uploads, temporary links and the space in use. Every
// call answers through its callback on the caller's thread; nothing waits. No widgets.

#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace brontel::cloud {

struct DropboxEntry {
  bool folder = false;
  QString name;
  QString path;  // as the service shows it
  qint64 size = 0;
  QString modified;  // the service's text (ISO 8601)
};

class DropboxClient : public QObject {
  Q_OBJECT
 public:
  // apiBase answers the calls, contentBase the transfers (the real hosts by default; settings).
  DropboxClient(const QString& apiBase, const QString& contentBase, QObject* parent = nullptr);

  void setAccessToken(const QString& token) { token_ = token; }
  // A PEM file of a certificate authority trusted besides the system's ("" for none).
  bool setExtraCaFile(const QString& path, QString* error);

  using Done = std::function<void(const QString& error)>;
  void listFolder(const QString& path,
                  std::function<void(const QList<DropboxEntry>&, const QString& error)> done);
  void createFolder(const QString& path, Done done);
  // Writes the file at remotePath into localPath, replacing it only when all has arrived.
  void download(const QString& remotePath, const QString& localPath, Done done);
  // A file larger than the session threshold goes in a session of chunks (the service takes at
  // most 150 MB in one call); transferProgress counts the bytes sent.
  void upload(const QString& localPath, const QString& remotePath, Done done);
  void setSessionLimits(qint64 threshold, qint64 chunk) {
    sessionThreshold_ = threshold;
    chunk_ = chunk;
  }
  void metadata(const QString& path,
                std::function<void(const DropboxEntry& entry, const QString& error)> done);
  void temporaryLink(const QString& path,
                     std::function<void(const QString& link, const QString& error)> done);
  // Whether the service takes the access token (the account's own details).
  void testToken(std::function<void(bool valid)> done);
  void spaceUsage(std::function<void(qint64 used, qint64 allocated, const QString& error)> done);

  // Stops every call running; their callbacks report that they were stopped.
  void abortAll();

 signals:
  void transferProgress(qint64 done, qint64 total);

 private:
  QNetworkRequest request(const QString& base, const QString& endpoint) const;
  QNetworkReply* rpc(const QString& endpoint, const QByteArray& json);
  void continueListing(const QString& cursor, QList<DropboxEntry> sofar,
                       std::function<void(const QList<DropboxEntry>&, const QString&)> done);
  struct Session;
  void sendChunk(std::shared_ptr<Session> session);
  void watch(QNetworkReply* reply, std::function<void(QNetworkReply*, const QString&)> handler);

  QNetworkAccessManager* network_;
  QString apiBase_;
  QString contentBase_;
  QString token_;
  QSslConfiguration ssl_;
  qint64 sessionThreshold_ = 150LL * 1000 * 1000;
  qint64 chunk_ = 8LL * 1024 * 1024;
  quint64 generation_ = 0;  // abortAll counts up: sessions of an older count stop
};

}  // namespace brontel::cloud
