// Access files, read-only (nothing on Debian writes them), read by the helper program
// "foreignread" through libmdb: libmdb never runs in a program with windows. Each table is
// staged into an SQLite copy when it is opened.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/db/FileSources.h"
#include "platform/db/ForeignTable.h"
#include "platform/foreign/Reader.h"
#include "platform/foreign/TempFolder.h"

namespace db {

namespace {

QString accessText(const char* text) { return QCoreApplication::translate("db", text); }

// The database page keeps the password in its fixed region from 0x18, which is masked with
// an RC4 keystream (key 0x6b39dac7): 126 bytes in a Jet 3 file, 128 in a Jet 4 one. Jet 3
// holds up to 20 single-byte characters at 0x42; Jet 4 holds 20 UCS-2 characters there,
// masked once more with the whole days of the creation date (a double at 0x72) as four
// little-endian bytes repeated. A password area that unmasks to zeros means no password.
// Later formats (version 2 and up) protect the file another way; they are not checked here.
QString storedPassword(const QString& path, bool* readable) {
  *readable = false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray page = f.read(0x98);
  if (page.size() < 0x98) return {};
  *readable = true;
  const int version = quint8(page[0x14]);
  if (version > 1) return {};
  const int regionLength = version == 0 ? 126 : 128;
  {
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
      j = (j + s[i] + key[i % 4]) & 0xff;
      std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < regionLength; ++n) {
      i = (i + 1) & 0xff;
      j = (j + s[i]) & 0xff;
      std::swap(s[i], s[j]);
      page[0x18 + n] = char(page[0x18 + n] ^ s[(s[i] + s[j]) & 0xff]);
    }
  }
  if (version == 0) {
    const QByteArray area = page.mid(0x42, 20);
    return QString::fromLatin1(area.constData(), qstrnlen(area.constData(), 20));
  }
  double created = 0;
  std::memcpy(&created, page.constData() + 0x72, sizeof created);  // little-endian like the file
  const qint32 days = std::isfinite(created) && std::fabs(created) < 2147483647.0
                          ? static_cast<qint32>(std::floor(created))
                          : 0;
  const auto mask = static_cast<quint32>(days);
  QByteArray area = page.mid(0x42, 40);
  for (int i = 0; i < area.size(); ++i) area[i] = char(area[i] ^ ((mask >> (8 * (i % 4))) & 0xff));
  QString text;
  for (int i = 0; i + 1 < area.size(); i += 2) {
    const char16_t c = char16_t(quint8(area[i]) | quint8(area[i + 1]) << 8);
    if (c == 0) break;
    text.append(QChar(c));
  }
  return text;
}

class AccessConnection : public Connection {
 public:
  AccessConnection(QString path, QStringList tables) : path_(std::move(path)), tables_(std::move(tables)) {}
  QStringList tables() override { return tables_; }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    auto t = std::make_unique<ForeignTable>(table);
    if (!t->load({QStringLiteral("access"), path_, table}, path_, accessText("an Access database"), error))
      return nullptr;
    return t;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
  QStringList tables_;
};

// The user tables of the file, listed by the helper; false with *message when it cannot.
bool listTables(const QString& path, QStringList* names, QString* message) {
  foreign::TempFolder dir;
  if (!dir.isValid()) {
    *message = accessText("No temporary folder can be made.");
    return false;
  }
  const QString list = dir.filePath(QStringLiteral("tables.txt"));
  foreign::Job job;
  job.arguments = {QStringLiteral("access-list"), path, list};
  job.waitText = accessText("Reading \"%1\"...").arg(path);
  const foreign::Outcome outcome = foreign::run(job);
  QFile file(list);
  if (!outcome.ok() || !file.open(QIODevice::ReadOnly)) {
    *message = foreign::failureMessage(outcome.ok() ? foreign::Outcome{} : outcome, path,
                                       accessText("an Access database"));
    return false;
  }
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) names->append(QString::fromUtf8(line));
  return true;
}

}  // namespace

std::unique_ptr<Connection> connectAccess(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  if (!QFileInfo(path).isFile()) {
    why->message = accessText("The file \"%1\" does not exist.").arg(path);
    return nullptr;
  }
  // The helper's listing is what tells an Access file from anything else.
  QStringList names;
  if (!listTables(path, &names, &why->message)) return nullptr;
  // The file's own password. The file is only read, never changed, whatever is typed; the
  // password is compared, never shown or put into a message.
  bool readable = false;
  const QString stored = storedPassword(path, &readable);
  if (!readable) {
    why->message = accessText("\"%1\" is no Access database.").arg(path);
    return nullptr;
  }
  if (!stored.isEmpty() && params.value(QStringLiteral("Password")) != stored) {
    why->message = accessText("Not a valid password.");
    why->credentialsMayHelp = true;
    return nullptr;
  }
  return std::make_unique<AccessConnection>(path, names);
}

}  // namespace db
