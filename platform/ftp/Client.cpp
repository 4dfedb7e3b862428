/*
 * Runs FTP commands, downloads and uploads through libcurl handles lent by a net::Session. A
 * command checks its input, copies what it needs out of the members and gives enqueue() a work
 * function; that function runs off the client's thread, so it works on its copies alone. What it
 * learns travels back in a shared pointer to a success step, which updates folder_, listing_ or
 * connected_ before the caller's Done runs. Failures are thrown as net::Error and reach Done as
 * text. connectTo() has to complete first: until then the other server commands are refused rather
 * than queued.
 */
#include "platform/ftp/Client.h"

#include "platform/safefile/Replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <memory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ftp {

namespace {

// The server's reply lines of a request, as libcurl hands them to the header callback.
size_t collectReplies(char* data, size_t size, size_t count, void* buffer) {
  static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
  return size * count;
}

// The folder named by the last 257 reply (PWD), with doubled quotes undone; empty when none.
QString folderFromReplies(const QByteArray& replies) {
  // Later 257 replies overwrite earlier ones because libcurl sends a PWD of its own after signing
  // in, whose answer comes ahead of the one to the PWD queued here.
  QString found;
  for (QByteArray line : replies.split('\n')) {
    line = line.trimmed();
    if (!line.startsWith("257")) continue;
    const qsizetype open = line.indexOf('"');
    if (open < 0) continue;
    QByteArray path;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
      // A doubled quote stands for one quote inside the path, a single one ends it. The reply 257
      // "/a""b" is current gives /a"b, and the words after the closing quote are ignored.
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          path += '"';
          ++i;
          continue;
        }
        break;
      }
      path += line[i];
    }
    found = QString::fromUtf8(path);
  }
  return found;
}

// Owns a libcurl string list. libcurl keeps only the pointer given to CURLOPT_QUOTE, so the object
// must outlive the transfer that uses it.
struct CurlList {
  curl_slist* list = nullptr;
  ~CurlList() { curl_slist_free_all(list); }
  void add(const QString& command) {
    // curl_slist_append copies the text, so the temporary UTF-8 array may die at the end of this
    // statement.
    list = curl_slist_append(list, command.toUtf8().constData());
  }
};

// A download's file. Written data is handed to the disk every few MiB while the transfer runs,
// so the fsync before the file is linked into place waits only for the last stretch.
// Written straight to the descriptor (curl hands over blocks of its own), so that a write that
// fails is known at once, with its system error.
struct DownloadSink {
  static constexpr qint64 kWriteBehind = 8 * 1024 * 1024;
  int fd;
  qint64 written = 0;
  // Offset up to which write-back was already started; the next range begins here.
  qint64 handedToDisk = 0;
  int error = 0;  // the first failed write's system error
};

// Returning anything but the full count makes libcurl end the transfer with a write error, so the
// block is either written whole or reported as failed with 0.
size_t writeToFile(char* data, size_t size, size_t count, void* sinkPtr) {
  auto* sink = static_cast<DownloadSink*>(sinkPtr);
  const qint64 n = qint64(size * count);
  // write() may take only part of a block, so the rest is offered again from where it stopped; a
  // call interrupted by a signal is simply repeated.
  for (qint64 done = 0; done < n;) {
    const ssize_t w = ::write(sink->fd, data + done, size_t(n - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes sets no errno, so a full disk is assumed to give the message a cause.
      sink->error = w < 0 ? errno : ENOSPC;
      return 0;
    }
    done += w;
  }
  sink->written += n;
  if (sink->written - sink->handedToDisk >= DownloadSink::kWriteBehind) {
    // Starts the write-back without waiting for it; errors surface at the final fsync.
    ::sync_file_range(sink->fd, sink->handedToDisk, sink->written - sink->handedToDisk,
                      SYNC_FILE_RANGE_WRITE);
    sink->handedToDisk = sink->written;
  }
  return size * count;
}

// Zero tells libcurl that the file has ended. A read error must therefore abort instead, or a
// truncated upload would pass for a complete one.
size_t readFromFile(char* data, size_t size, size_t count, void* file) {
  const qint64 n = static_cast<QFile*>(file)->read(data, qint64(size * count));
  return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Sends commands on the control connection with no transfer and returns the folder the
// server's replies name ("" when none does).
QString runCommands(net::Transfer& t, CURL* c, const QByteArray& url, const QStringList& lines) {
  QByteArray replies;
  // Lives until after perform(), which still walks the list.
  CurlList quote;
  for (const QString& line : lines) quote.add(line);
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  // Without a body libcurl sends the quoted commands and fetches no listing for the URL.
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c, CURLOPT_QUOTE, quote.list);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &collectReplies);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &replies);
  t.perform();
  return folderFromReplies(replies);
}

// Why a sign-on failed, in plain words naming the server; the library's words only where
// nothing plainer is known.
QString signOnFailure(net::Transfer& t, CURL* c, const Server& server, const QString& library) {
  // The tests run from the most to the least specific cause. A reply code shows that a server
  // spoke, so it wins over system errors; those come before the empty address, which is read as a
  // failed name lookup. A failure after a good reply, such as 220, falls through to the library's
  // own words.
  const QString where = server.described();
  long reply = 0;
  long osError = 0;
  char* address = nullptr;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
  curl_easy_getinfo(c, CURLINFO_PRIMARY_IP, &address);
  const QString said = t.lastServerReply();
  if (reply == 530 || reply == 430)
    return QStringLiteral("%1 refused the user ID or password.").arg(where);
  if (reply >= 400)
    return QStringLiteral("%1 refused the sign-on: %2").arg(where, said.isEmpty() ? QString::number(reply) : said);
  if (osError == ECONNREFUSED)
    return QStringLiteral("No FTP server answers at %1: the connection was refused.").arg(where);
  if (osError == ETIMEDOUT || osError == EHOSTUNREACH || osError == ENETUNREACH)
    return QStringLiteral("%1 cannot be reached over the network.").arg(where);
  if (!address || !*address)
    return QStringLiteral("No server named %1 can be found.").arg(server.host);
  if (reply == 0)
    return QStringLiteral("%1 did not answer as an FTP server does.").arg(where);
  return QStringLiteral("The sign-on to %1 failed: %2").arg(where, library);
}

// A get or put that failed after the request was made: the reason in plain words.
[[noreturn]] void throwTransferFailure(const net::Error& e, net::Transfer& t, CURL* c,
                                       const QString& where, const QString& file,
                                       bool download) {
  // A stop is no failure to explain, so it passes on unchanged.
  if (e.stopped()) throw e;
  long reply = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  throw net::Error(Client::transferFailure(t.lastResult(), reply, t.lastServerReply(), where,
                                           file, download));
}

}  // namespace

QString Client::transferFailure(CURLcode code, long reply, const QString& said,
                                const QString& server, const QString& file, bool download) {
  // The two-argument arg() fills both places in one pass, so a file name that itself contains "%2"
  // is not taken for a placeholder.
  const QString what = download
                           ? QStringLiteral("The download of \"%1\" from %2").arg(file, server)
                           : QStringLiteral("The upload of \"%1\" to %2").arg(file, server);
  const QString saidText =
      said.isEmpty() ? QString() : QStringLiteral(" (the server said \"%1\")").arg(said);
  // Added only where data may already have moved. A get removes its part file, while a put writes
  // to the final name on the server and can leave a fragment there.
  const QString outcome = download ? QStringLiteral(" Nothing was saved.")
                                   : QStringLiteral(" The copy on the server may be incomplete.");
  // libcurl's code is looked at before the reply code because it tells causes apart that share one
  // reply; the reply decides only for codes without a case here.
  switch (code) {
    case CURLE_PARTIAL_FILE:
      return what + QStringLiteral(" broke off before the end: the server ended the transfer "
                                   "early") + saidText + u'.' + outcome;
    case CURLE_OPERATION_TIMEDOUT:
      return what + QStringLiteral(" stopped: nothing moved for 60 seconds, so the server or "
                                   "the network no longer answers.") + outcome;
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return what + QStringLiteral(" failed: the server has no such file or does not let it be "
                                   "read") + saidText + u'.';
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
      return what + QStringLiteral(" was refused by the server") + saidText + u'.';
    case CURLE_REMOTE_DISK_FULL:
      return what + QStringLiteral(" failed: the server has no room left") + saidText + u'.';
    case CURLE_LOGIN_DENIED:
      return what + QStringLiteral(" failed: the server refused the user ID or password.");
    case CURLE_WRITE_ERROR:
      return what + QStringLiteral(" failed: the file could not be written on this computer "
                                   "(is the disk full?).") + outcome;
    case CURLE_READ_ERROR:
      return what + QStringLiteral(" failed: the file could not be read on this computer.");
    // These codes concern setting up the second connection that carries the file's data, hence the
    // hint at a firewall.
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
      return what + QStringLiteral(" failed: the server's data connection could not be "
                                   "opened (a firewall between may block it).");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return what + QStringLiteral(" failed: the connection to the server broke.") + outcome;
    default:
      break;
  }
  if (reply >= 400)
    return what + QStringLiteral(" was refused by the server") + saidText + u'.';
  // arg() binds to the last literal only, so percent signs in the file name or in the server's
  // words stay as they are. Code 35 would end the text with "(network error 35)."
  return what + QStringLiteral(" failed") + saidText + QStringLiteral(" (network error %1).")
                                                  .arg(int(code)) + outcome;
}

// Passes the session's progress on without its first argument.
Client::Client(QObject* parent) : QObject(parent), session_(QStringLiteral("ftp")) {
  connect(&session_, &net::Session::progress, this,
          [this](quint64, qint64 done, qint64 total) { emit progress(done, total); });
}

Client::~Client() = default;

void Client::setTls(const net::TlsSettings& tls) { session_.setTls(tls); }

// Counts commands queued or running, including a pending quit; refused ones never enter the count.
bool Client::busy() const { return running_ > 0; }

QStringList Client::listingLines() const {
  QStringList lines;
  for (const Entry& e : listing_) lines.append(e.line);
  return lines;
}

// A line break would end the command early on the control connection and make the rest of the name
// a command of its own. The message shows such characters as blanks, so "a", LF, "b" reads "a b".
QString Client::refusal(const QString& name) {
  // remotePath() turns an empty name into the current folder itself, so without this test
  // removeFolder("") would aim at that folder.
  if (name.isEmpty()) return QStringLiteral("No name was given.");
  for (const QChar c : name)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
      return QStringLiteral("The name \"%1\" holds a line break or a NUL character and cannot be "
                            "sent to the server.")
          .arg(QString(name).replace(QLatin1Char('\r'), QLatin1Char(' '))
                   .replace(QLatin1Char('\n'), QLatin1Char(' '))
                   .replace(QChar(0), QLatin1Char(' ')));
  return {};
}

// Joins with exactly one slash: "a.txt" becomes "/pub/a.txt" in "/pub" and "/a.txt" in "/". A name
// like ".." is not resolved here but left to the server. folder_ is read at the time of the call,
// so a command issued before changeFolder() has completed still refers to the old folder.
QString Client::remotePath(const QString& name) const {
  if (name.startsWith(QLatin1Char('/'))) return name;
  QString folder = folder_.isEmpty() ? QStringLiteral("/") : folder_;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + name;
}

// Leaves running_ alone, so a refusal emits no busyChanged.
void Client::refuse(const QString& why, const Done& done) {
  // Reported like any other failure, but on the next turn of the event loop, as a queued
  // command would be.
  QMetaObject::invokeMethod(
      this, [why, done] { if (done) done(Result{false, false, why}); }, Qt::QueuedConnection);
}

// "ftp://host/" followed by an absolute server path; with the NOCWD method libcurl names the
// whole path in the command instead of walking into it.
static QByteArray urlFor(const QString& base, const QString& absolutePath, bool folder) {
  QString path = absolutePath;
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  // The encoded slash marks the path as absolute for libcurl; other slashes stay, and characters
  // such as "#" or "?" are encoded so they cannot cut the URL short. "/pub/a b" becomes base +
  // "/%2Fpub/a%20b".
  QByteArray url = base.toUtf8() + "/%2F" + QUrl::toPercentEncoding(path, "/");
  // A trailing slash makes libcurl list the folder instead of fetching a file. The root yields
  // "/%2F/".
  if (folder && !url.endsWith('/')) url += '/';
  return url;
}

// Every command sent through the session passes here except quit(). running_ changes only on the
// client's thread, and busyChanged is emitted just when it leaves or returns to zero.
void Client::enqueue(Work work, Done done, std::function<void()> onSuccess) {
  if (running_++ == 0) emit busyChanged(true);
  // Copied now, so a later connectTo() that changes the members does not alter work already
  // queued.
  const QString user = user_;
  const QString password = password_;
  const bool tlsAll = tlsAll_;
  session_.enqueue(
      [work = std::move(work), user, password, tlsAll](net::Transfer& t) {
        CURL* c = t.prepare();
        const QByteArray u = user.toUtf8(), p = password.toUtf8();
        curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());  // copied by libcurl
        curl_easy_setopt(c, CURLOPT_PASSWORD, p.constData());
        curl_easy_setopt(c, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        if (tlsAll) {
          // Demands TLS for both the control and the data connection; the transfer fails if the
          // server will not provide it.
          curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
          curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        }
        work(t, c);
      },
      [this, done, onSuccess](const net::Outcome& o) {
        // The order matters: state is updated first, so that Done sees the new folder or listing,
        // and the count drops before Done, which may start the next command.
        if (o.ok && onSuccess) onSuccess();
        if (--running_ == 0) emit busyChanged(false);
        if (done) done(Result{o.ok, o.stopped, o.error});
      });
}

void Client::commands(const QStringList& lines, Done done, bool tracksFolder) {
  if (!connected_) {
    refuse(QStringLiteral("Not connected to a server."), done);
    return;
  }
  const QByteArray url = base_.toUtf8() + "/";
  // Shared by the work, which fills it, and the success step, which reads it only after the work
  // has ended, so no lock is needed.
  auto folder = std::make_shared<QString>();
  enqueue(
      [url, lines, folder](net::Transfer& t, CURL* c) { *folder = runCommands(t, c, url, lines); },
      done, [this, folder, tracksFolder] {
        // A reply without a folder leaves the known one in place, since an empty folder_ would
        // send later relative names to the root.
        if (tracksFolder && !folder->isEmpty()) folder_ = *folder;
      });
}

void Client::connectTo(const Login& login, Done done) {
  Server server;
  QString why;
  if (!parseServer(login.host, &server, &why)) {
    refuse(why, done);
    return;
  }
  tlsAll_ = server.tls;
  // Both are sent as lines of the sign-on, where a line break would start another command.
  for (const QString& part : {login.user, login.password})
    if (part.contains(QLatin1Char('\r')) || part.contains(QLatin1Char('\n')) ||
        part.contains(QChar(0))) {
      refuse(QStringLiteral("The user name or password holds a line break."), done);
      return;
    }
  // Whatever an earlier attempt left open (a login that failed half-way) ends first.
  connected_ = false;
  listing_.clear();
  // Must come before the new sign-on is queued, or libcurl could reuse a connection belonging to
  // the earlier login.
  session_.closeConnections();
  base_ = QStringLiteral("ftp://%1:%2").arg(server.host).arg(server.port);
  where_ = server.described();
  user_ = login.user;
  password_ = login.password;
  const QString base = base_;
  auto folder = std::make_shared<QString>();
  enqueue(
      [base, folder, server](net::Transfer& t, CURL* c) {
        // The explanation is built here because it reads the reply code, system error and address
        // from the handle that has just failed.
        try {
          *folder = runCommands(t, c, base.toUtf8() + "/", {QStringLiteral("PWD")});
        } catch (const net::Error& e) {
          if (e.stopped()) throw;
          throw net::Error(signOnFailure(t, c, server, e.message()));
        }
        // A server may accept PWD yet quote no path; the root then serves as the starting folder.
        if (folder->isEmpty()) *folder = QStringLiteral("/");
      },
      done, [this, folder] {
        // Set together with folder_, so a connected client has an absolute folder to resolve names
        // against.
        connected_ = true;
        folder_ = *folder;
      });
}

// A failed listing leaves the previous one in listing_, as the body is parsed only on success.
void Client::list(Done done) {
  if (!connected_) {
    refuse(QStringLiteral("Not connected to a server."), done);
    return;
  }
  const QByteArray url = urlFor(base_, folder_, true);
  auto body = std::make_shared<QByteArray>();
  enqueue(
      [url, body](net::Transfer& t, CURL* c) {
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &net::Transfer::appendTo);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, body.get());
        t.perform();
      },
      done, [this, body] { listing_ = parseListing(*body); });
}

void Client::changeFolder(const QString& name, Done done) {
  if (const QString why = refusal(name); !why.isEmpty()) return refuse(why, done);
  // PWD follows so that folder_ takes the server's own form of the path: from "/pub", the name
  // ".." sends "CWD /pub/.." and PWD would answer "/". If CWD fails, folder_ stays unchanged.
  commands({QStringLiteral("CWD ") + remotePath(name), QStringLiteral("PWD")}, done, true);
}

void Client::folderUp(Done done) {
  // CDUP works from the connection's working folder, which a fresh connection resets to the login
  // folder, so CWD to folder_ comes first; the empty name yields just that.
  commands({QStringLiteral("CWD ") + remotePath(QString()), QStringLiteral("CDUP"),
            QStringLiteral("PWD")},
           done, true);
}

void Client::makeFolder(const QString& name, Done done) {
  if (const QString why = refusal(name); !why.isEmpty()) return refuse(why, done);
  // MKD is also answered with 257, naming the new folder, so tracking must be off or the client
  // would believe it had moved there.
  commands({QStringLiteral("MKD ") + remotePath(name)}, done, false);
}

void Client::removeFolder(const QString& name, Done done) {
  if (const QString why = refusal(name); !why.isEmpty()) return refuse(why, done);
  commands({QStringLiteral("RMD ") + remotePath(name)}, done, false);
}

void Client::remove(const QString& name, Done done) {
  if (const QString why = refusal(name); !why.isEmpty()) return refuse(why, done);
  commands({QStringLiteral("DELE ") + remotePath(name)}, done, false);
}

void Client::rename(const QString& from, const QString& to, Done done) {
  for (const QString& name : {from, to})
    if (const QString why = refusal(name); !why.isEmpty()) return refuse(why, done);
  // Both go in one list because RNTO has to follow its RNFR directly.
  commands({QStringLiteral("RNFR ") + remotePath(from), QStringLiteral("RNTO ") + remotePath(to)},
           done, false);
}

// The checks on the local file run when the command's turn comes, not when it is queued. On every
// way out, part's destructor removes the temporary name.
void Client::get(const QString& remoteName, const QString& localPath, Done done) {
  if (const QString why = refusal(remoteName); !why.isEmpty()) return refuse(why, done);
  if (!connected_) return refuse(QStringLiteral("Not connected to a server."), done);
  const QByteArray url = urlFor(base_, remotePath(remoteName), false);
  const QString where = where_;
  enqueue(
      [url, localPath, remoteName, where](net::Transfer& t, CURL* c) {
        const QFileInfo target(localPath);
        // exists() follows links and is false for a dangling one, hence the separate test.
        // Checking early spares a download that link() would refuse at the end.
        if (target.exists() || target.isSymLink())
          throw net::Error(QStringLiteral("\"%1\" exists already in \"%2\" and is not replaced.")
                               .arg(target.fileName(), target.absolutePath()));
        // Beside the target, so the finished file is linked into place on the same file system.
        QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX.part"));
        const QString failed =
            QStringLiteral("The download of \"%1\" from %2 failed: ").arg(remoteName, where);
        const QString nothingSaved = QStringLiteral(" Nothing was saved.");
        if (!part.open())
          throw net::Error(failed + safefile::couldNotWrite(localPath, errno) + nothingSaved);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        // On the stack, which suffices because perform() returns before it goes out of scope.
        DownloadSink sink{part.handle()};
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
        try {
          t.perform();
        } catch (const net::Error& e) {
          // libcurl knows only that the callback failed; the saved system error tells why, for
          // instance a full disk. A stop takes precedence.
          if (sink.error != 0 && !e.stopped())
            throw net::Error(failed + safefile::couldNotWrite(localPath, sink.error) + nothingSaved);
          throwTransferFailure(e, t, c, where, remoteName, true);
        }
        // A new file of the user's gets the usual mode, not the private one of the part file.
        int error = 0;
        if (::fchmod(part.handle(), mode_t(safefile::newFileMode())) != 0) error = errno;
        // Done before linking, so the final name never appears ahead of its data, and late
        // write-back errors still fail the get.
        if (!error && ::fsync(part.handle()) != 0) error = errno;
        if (error)
          throw net::Error(failed + safefile::couldNotWrite(localPath, error) + nothingSaved);
        // link() never replaces: a file that appeared meanwhile makes the get fail instead.
        const QByteArray from = QFile::encodeName(part.fileName());
        const QByteArray to = QFile::encodeName(target.absoluteFilePath());
        if (::link(from.constData(), to.constData()) != 0) {
          if (errno == EEXIST)
            throw net::Error(QStringLiteral("\"%1\" exists already in \"%2\" and is not replaced.")
                                 .arg(target.fileName(), target.absolutePath()));
          throw net::Error(failed + safefile::couldNotWrite(localPath, errno) + nothingSaved);
        }
      },
      done);
}

// Unlike a get, this writes straight to the final name, and STOR replaces a file already there.
void Client::put(const QString& localPath, const QString& remoteName, Done done) {
  if (const QString why = refusal(remoteName); !why.isEmpty()) return refuse(why, done);
  if (!connected_) return refuse(QStringLiteral("Not connected to a server."), done);
  const QByteArray url = urlFor(base_, remotePath(remoteName), false);
  const QString where = where_;
  enqueue(
      [url, localPath, remoteName, where](net::Transfer& t, CURL* c) {
        // Opened when the upload starts, so changes made to the file while it was queued are
        // included.
        QFile source(localPath);
        if (!source.open(QIODevice::ReadOnly))
          throw net::Error(QStringLiteral("\"%1\" cannot be read: %2")
                               .arg(localPath, source.errorString()));
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readFromFile);
        curl_easy_setopt(c, CURLOPT_READDATA, static_cast<QFile*>(&source));
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size()));
        try {
          t.perform();
        } catch (const net::Error& e) {
          throwTransferFailure(e, t, c, where, remoteName, false);
        }
      },
      done);
}

// Refuses new commands at once, although the closing itself finishes later. It bypasses enqueue(),
// so it keeps the running_ count itself.
void Client::quit(Done done) {
  connected_ = false;
  if (running_++ == 0) emit busyChanged(true);
  session_.closeConnections([this, done](const net::Outcome& o) {
    if (--running_ == 0) emit busyChanged(false);
    if (done) done(Result{o.ok, o.stopped, o.error});
  });
}

void Client::stop() { session_.stop(); }

}  // namespace ftp
