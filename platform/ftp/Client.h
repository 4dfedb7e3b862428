#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/curl/Session.h"
#include "platform/ftp/Listing.h"
#include "platform/ftp/Server.h"

namespace ftp {

// Where and as whom to sign in. host is the text a user typed, read by parseServer: a name or
// address with an optional ":port", "ftp://" before it or "ftps://" for explicit FTPS (AUTH TLS,
// certificate verified). user and password are sent exactly as given.
struct Login {
  QString host;
  QString user;
  QString password;
};

// How a command ended; error carries the server's or libcurl's words (never the password).
struct Result {
  bool ok = true;
  bool stopped = false;
  QString error;
};

// An FTP client for one window. Commands are queued on a worker thread (net::Session) and run
// in order over one control connection kept between commands; passive mode, binary type, IPv4,
// no proxy. Every completion runs on the client's thread. The current server folder is
// tracked here (absolute, as the server's PWD gave it) and every command names absolute paths.
// A get lands in a temporary file beside the target that is linked into place only when
// complete: an existing file is never replaced and a failed or stopped get leaves nothing.
// Names containing CR, LF or NUL are refused before anything is sent.
class Client : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(const Result&)>;

  explicit Client(QObject* parent = nullptr);
  ~Client() override;

  void setTls(const net::TlsSettings& tls);

  // Signs in and learns the current folder; the client is connected only once this succeeded.
  // A failure says in plain words why (refused login, refused connection, unknown name).
  void connectTo(const Login& login, Done done = {});
  // Lists the current folder; listing() holds the result afterwards.
  void list(Done done = {});
  void changeFolder(const QString& name, Done done = {});  // relative or absolute
  void folderUp(Done done = {});
  void get(const QString& remoteName, const QString& localPath, Done done = {});
  void put(const QString& localPath, const QString& remoteName, Done done = {});
  void makeFolder(const QString& name, Done done = {});
  void removeFolder(const QString& name, Done done = {});
  void remove(const QString& name, Done done = {});
  void rename(const QString& from, const QString& to, Done done = {});
  // Sends QUIT and closes the connection; the client is disconnected at once.
  void quit(Done done = {});

  // Aborts the running command and drops queued ones (they complete with stopped set).
  void stop();
  bool busy() const;
  bool isConnected() const { return connected_; }
  QString currentFolder() const { return folder_; }
  const QList<Entry>& listing() const { return listing_; }
  QStringList listingLines() const;

  // Why a name from a user or a listing cannot be sent in a command; empty when it can.
  static QString refusal(const QString& name);

  // Why a get (download) or put of file with the server failed, in plain words that name both:
  // from how libcurl ended it, the server's last reply code and its refusal line (said).
  static QString transferFailure(CURLcode code, long reply, const QString& said,
                                 const QString& server, const QString& file, bool download);

 signals:
  void progress(qint64 done, qint64 total);  // during get and put
  void busyChanged(bool busy);

 private:
  QString remotePath(const QString& name) const;
  using Work = std::function<void(net::Transfer&, CURL*)>;
  void enqueue(Work work, Done done, std::function<void()> onSuccess = {});
  // Server commands run in order over the connection; a 257 reply among them sets the folder.
  void commands(const QStringList& lines, Done done, bool tracksFolder);
  void refuse(const QString& why, const Done& done);

  net::Session session_;
  QString base_;      // "ftp://host" with the login's host
  QString where_;     // the server as messages name it
  bool tlsAll_ = false;
  QString user_, password_;
  bool connected_ = false;
  QString folder_;
  QList<Entry> listing_;
  int running_ = 0;
};

}  // namespace ftp
