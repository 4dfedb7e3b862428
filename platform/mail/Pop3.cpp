/*
 * Speaks POP3 through libcurl. The mailbox operations are short wrappers that choose a path, a
 * command and a byte limit and hand them to one method, which sets up the handle, runs the
 * transfer and returns the answer. Answers pass through a sink that counts bytes and fills either
 * memory or a device. Failures leave as Pop3Error, flagged by whether they concern one message or
 * the mailbox, except a Stop, which passes through unchanged. Listing answers are split into
 * lines, and two static helpers turn unique ids into distinct names and back into message numbers.
 */
#include "platform/mail/Pop3.h"

#include <QHash>
#include <QIODevice>
#include <QUrl>

#include "platform/mail/MailErrors.h"

namespace mail {

// "25" gives 26214400 bytes; "", "0", "-3" and "2000000" give the default. The upper bound also
// keeps the shift in range: 2^20 MiB is 2^40 bytes.
qint64 messageLimitFromMiB(const QString& text) {
  bool ok = false;
  const qint64 mib = text.trimmed().toLongLong(&ok);
  // Past a terabyte the number is a typing slip, not a wish.
  if (!ok || mib <= 0 || mib > (qint64(1) << 20)) return Pop3Limits::kDefaultMessageMiB << 20;
  return mib << 20;
}

// Where an answer goes: memory or a device, never past the limit. Past it the transfer is
// abandoned (libcurl drops the connection), so an endless answer costs at most the limit.
struct Pop3::Sink {
  // Used only while device is null.
  QByteArray* memory = nullptr;
  QIODevice* device = nullptr;
  qint64 limit = 0;
  // Bytes accepted so far, over all chunks of one answer.
  qint64 taken = 0;
  bool overLimit = false;
  bool deviceFailed = false;

  // libcurl calls this for each chunk. Returning fewer bytes than it was given makes libcurl end
  // the transfer with a write error, so the two flags are what tells run() the reason.
  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto* s = static_cast<Sink*>(self);
    const qint64 n = qint64(size * count);
    // Tested before anything is stored, so a chunk that does not fit is dropped whole. With a
    // limit of 100 and 90 taken, 10 more bytes pass and 11 end the transfer.
    if (s->taken + n > s->limit) {
      s->overLimit = true;
      return 0;
    }
    s->taken += n;
    if (s->device) {
      if (s->device->write(data, n) != n) {
        s->deviceFailed = true;
        return 0;
      }
    } else {
      s->memory->append(data, n);
    }
    return size_t(n);
  }
};

Pop3::Pop3(net::Transfer& transfer, const ServerAccount& account, const Pop3Limits& limits)
    : transfer_(transfer), account_(account), limits_(limits) {}

namespace {

// libcurl hands every line the server answers outside a listing to the header callback (the
// greeting and the sign-in as well on a new connection); the command's own is the last "+OK".
size_t keepStatus(char* data, size_t size, size_t count, void* target) {
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  // Each "+OK" replaces the one before, so the last remains when the transfer is over.
  if (line.startsWith("+OK")) *static_cast<QByteArray*>(target) = line.left(400);
  // Anything but the full size would make libcurl fail the transfer.
  return size * count;
}

}  // namespace

// Only a result that connectionFailure() recognises counts against the whole mailbox. Callers that
// see perMessage() may go on with the next message.
Pop3Error Pop3::explain(const net::Transfer& transfer, const ServerAccount& account,
                        const QString& what) {
  const CURLcode code = transfer.lastResult();
  const QString text =
      plainMailError(code, transfer.lastServerReply(), account.host, account.port, what);
  return Pop3Error(text, !connectionFailure(code));
}

// With no command, libcurl sends LIST for an empty path and RETR for a message number. A command
// replaces that word and the path follows as its argument: "TOP" with path "5 0" is sent as "TOP 5
// 0".
QByteArray Pop3::run(const QString& path, const char* command, bool noBody, const QString& what,
                     qint64 limit, QByteArray* statusLine, QIODevice* out, int totalSeconds) {
  CURL* c = transfer_.prepare();
  QUrl url;
  url.setScheme(account_.port == 995 ? QStringLiteral("pop3s") : QStringLiteral("pop3"));
  url.setHost(account_.host);
  url.setPort(account_.port);
  url.setPath(QStringLiteral("/") + path);
  // The blank in a path such as "5 0" is encoded as %20 here; libcurl decodes it before sending.
  const QByteArray address = url.toEncoded();
  const QByteArray user = account_.user.toUtf8();
  const QByteArray password = account_.password.toUtf8();
  curl_easy_setopt(c, CURLOPT_URL, address.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
  curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  if (account_.port != 995) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  if (command) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, command);
  // STAT, NOOP and DELE answer in a single line. Without this libcurl would wait for the end of a
  // body that never comes.
  if (noBody) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  // A server that goes quiet, before its answer or in the middle of it, fails the request.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(limits_.stallSeconds));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limits_.stallSeconds));
  // Zero sets no total time here, so a large message may take as long as it needs while data keeps
  // coming.
  if (totalSeconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, long(totalSeconds));
  QByteArray body;
  // The handle holds plain pointers to the sink, and the sink to body, so both must live until
  // perform() returns.
  Sink sink;
  sink.memory = &body;
  sink.device = out;
  sink.limit = limit;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Sink::write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (statusLine) {
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &keepStatus);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, statusLine);
  }
  try {
    transfer_.perform();
  } catch (const net::Error& e) {
    // A Stop is not a mail failure and keeps its type. The sink's flags come next, because libcurl
    // reports the same write error for both and explain() could not tell them apart.
    if (e.stopped()) throw;
    if (sink.overLimit)
      throw Pop3Error(QStringLiteral("Mail server \"%1\": %2 failed: the server sent more than "
                                     "%3, so the message is damaged or never ends.")
                          .arg(account_.host, what, sizeText(limit)),
                      true, true);
    if (sink.deviceFailed)
      throw Pop3Error(QStringLiteral("Mail server \"%1\": %2 failed: the message could not be "
                                     "written to disk (%3).")
                          .arg(account_.host, what, out ? out->errorString() : QString()),
                      true);
    throw explain(transfer_, account_, what);
  }
  // Empty when out was given: the bytes went to the device.
  return body;
}

// "3 1200" gives {3, 1200} and "3 abc" gives {3, kUnreadableSize}. The empty piece after the last
// line break has fewer than two words and drops out.
QList<QPair<int, qint64>> Pop3::sizes() {
  QList<QPair<int, qint64>> out;
  const QByteArray list =
      run(QString(), nullptr, false, QStringLiteral("listing the messages"), limits_.listingBytes);
  for (const QByteArray& line : list.split('\n')) {
    const QList<QByteArray> words = line.simplified().split(' ');
    bool okNumber = false, okSize = false;
    const int n = words.size() >= 2 ? words[0].toInt(&okNumber) : 0;
    const qint64 size = words.size() >= 2 ? words[1].toLongLong(&okSize) : 0;
    // A message listed with a size that cannot be a size is still a message on the server.
    if (okNumber && n > 0) out.append({n, okSize && size >= 0 ? size : kUnreadableSize});
  }
  return out;
}

// Costs a whole listing; stat() gets its number from one line.
int Pop3::count() { return int(sizes().size()); }

// From "+OK 12 34567" the second word, 12, is the result. Without a readable number it throws, so
// a bad answer is not taken for an empty mailbox.
int Pop3::stat() {
  QByteArray line;
  run(QString(), "STAT", true, QStringLiteral("counting the messages"), limits_.listingBytes,
      &line);
  // "+OK count size"
  const QList<QByteArray> words = line.simplified().split(' ');
  bool ok = false;
  const int n = words.size() >= 2 ? words[1].toInt(&ok) : 0;
  if (!ok)
    throw Pop3Error(QStringLiteral("Mail server \"%1\": counting the messages failed: its "
                                   "answer cannot be read (\"%2\").")
                        .arg(account_.host, QString::fromLatin1(line.left(80))),
                    false);
  return n;
}

// libcurl signs in before it sends the command, so a normal return shows that the account was
// accepted.
void Pop3::noop() {
  run(QString(), "NOOP", true, QStringLiteral("signing in"), limits_.listingBytes);
}

bool Pop3::offersTop() {
  QByteArray answer;
  try {
    answer = run(QString(), "CAPA", false, QStringLiteral("asking what the server offers"),
                 limits_.listingBytes);
  } catch (const Pop3Error& e) {
    // A refused CAPA is a per-message error and means "try it"; a lost connection is passed on.
    if (!e.perMessage()) throw;
    return true;  // no CAPA: an old server, most likely with TOP
  }
  for (const QByteArray& line : answer.split('\n'))
    if (line.trimmed().toUpper() == "TOP" || line.trimmed().toUpper().startsWith("TOP "))
      return true;
  return false;
}

// Lines without exactly two words are left out, so the result can be shorter than the mailbox.
QList<QPair<int, QByteArray>> Pop3::uidls() {
  QList<QPair<int, QByteArray>> out;
  const QByteArray answer = run(QString(), "UIDL", false,
                                QStringLiteral("listing the messages' names"), limits_.listingBytes);
  for (const QByteArray& line : answer.split('\n')) {
    const QList<QByteArray> words = line.simplified().split(' ');
    bool ok = false;
    const int n = words.size() == 2 ? words[0].toInt(&ok) : 0;
    if (ok && n > 0) out.append({n, words[1]});
  }
  return out;
}

// For "abc 2" id is "abc" and wanted is 2: the first "abc" raises seen to 1, the second to 2 and
// its number is returned. A suffix that is no number gives wanted 0, which seen never equals after
// counting, so the result is 0.
int Pop3::numberOf(const QList<QPair<int, QByteArray>>& uidls, const QByteArray& uid) {
  // "uid k" names the k-th message carrying uid (a blank never occurs in a uid itself).
  const qsizetype blank = uid.indexOf(' ');
  const QByteArray id = blank < 0 ? uid : uid.left(blank);
  const int wanted = blank < 0 ? 1 : uid.mid(blank + 1).toInt();
  int seen = 0;
  for (const auto& [n, each] : uidls)
    if (each == id && ++seen == wanted) return n;
  return 0;
}

// The result runs parallel to uidls, index for index: ids a, b, a become "a", "b", "a 2".
// numberOf() reads these names back, so both must keep the same form.
QList<QByteArray> Pop3::distinctNames(const QList<QPair<int, QByteArray>>& uidls) {
  QList<QByteArray> out;
  QHash<QByteArray, int> seen;
  for (const auto& [n, id] : uidls) {
    const int k = ++seen[id];
    out.append(k == 1 ? id : id + ' ' + QByteArray::number(k));
  }
  return out;
}

// The 0 asks for no lines of the body.
QByteArray Pop3::headers(int n) {
  return run(QString::number(n) + QStringLiteral(" 0"), "TOP", false,
             QStringLiteral("reading the headers of message %1").arg(n), limits_.headerBytes,
             nullptr, nullptr, limits_.headerSeconds);
}

QByteArray Pop3::retrieve(int n) {
  return run(QString::number(n), nullptr, false, QStringLiteral("fetching message %1").arg(n),
             limits_.messageBytes);
}

// out must be open for writing. If the transfer fails midway, it keeps what was written until
// then.
void Pop3::retrieveTo(int n, QIODevice& out) {
  run(QString::number(n), nullptr, false, QStringLiteral("fetching message %1").arg(n),
      limits_.messageBytes, nullptr, &out);
}

void Pop3::remove(int n) {
  run(QString::number(n), "DELE", true, QStringLiteral("deleting message %1").arg(n),
      limits_.listingBytes);
}

}  // namespace mail
