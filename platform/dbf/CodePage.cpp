/*
 * Converts table text between a table's own code page and Unicode through a pair of iconv
 * descriptors. The static functions turn a header's language-driver byte into an iconv name, or
 * into a description for the user when that code page cannot be read. An object takes such a name
 * and opens both descriptors on first need. That opening may replace name_ with CP1252, so every
 * path that reports the name or converts non-ASCII text goes through openConverters first.
 */
#include "platform/dbf/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace dbf {

namespace {

struct Driver {
  quint8 id;
  const char* name;
};

// Language-driver bytes of dBase and FoxPro tables and the code page each one names.
constexpr Driver kDrivers[] = {
    {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"}, {0x04, "MACINTOSH"},    {0x08, "CP865"},
    {0x09, "CP437"},  {0x0A, "CP850"},  {0x0B, "CP437"},  {0x0D, "CP437"},        {0x0E, "CP850"},
    {0x0F, "CP437"},  {0x10, "CP850"},  {0x11, "CP437"},  {0x12, "CP850"},        {0x13, "CP932"},
    {0x14, "CP850"},  {0x15, "CP437"},  {0x16, "CP850"},  {0x17, "CP865"},        {0x18, "CP437"},
    {0x19, "CP437"},  {0x1A, "CP850"},  {0x1B, "CP437"},  {0x1C, "CP863"},        {0x1D, "CP850"},
    {0x1F, "CP852"},  {0x22, "CP852"},  {0x23, "CP852"},  {0x24, "CP860"},        {0x25, "CP850"},
    {0x26, "CP866"},  {0x37, "CP850"},  {0x40, "CP852"},  {0x4D, "CP936"},        {0x4E, "CP949"},
    {0x4F, "CP950"},  {0x50, "CP874"},  {0x57, "CP1252"}, {0x58, "CP1252"},       {0x59, "CP1252"},
    {0x64, "CP852"},  {0x65, "CP866"},  {0x66, "CP865"},  {0x67, "CP861"},        {0x6A, "CP737"},
    {0x6B, "CP857"},  {0x78, "CP950"},  {0x79, "CP949"},  {0x7A, "CP936"},        {0x7B, "CP932"},
    {0x7C, "CP874"},  {0x7D, "CP1255"}, {0x7E, "CP1256"}, {0x96, "MAC-CYRILLIC"}, {0xC8, "CP1250"},
    {0xC9, "CP1251"}, {0xCA, "CP1254"}, {0xCB, "CP1253"},
};

// Code pages that language-driver bytes name and that iconv has no table for.
constexpr struct {
  quint8 id;
  const char* name;
} kUnreadable[] = {
    {0x68, "Kamenický, the Czech DOS code page 895"},
    {0x69, "Mazovia, the Polish DOS code page 620"},
    {0x97, "the Mac Eastern European code page 10029"},
    {0x98, "the Mac Greek code page 10006"},
};

iconv_t handle(void* h) { return static_cast<iconv_t>(h); }
// iconv_open reports failure as -1, not null; null is what the members hold before openConverters
// has run.
bool valid(void* h) { return h != reinterpret_cast<void*>(-1) && h != nullptr; }

}  // namespace

QByteArray CodePage::nameFor(quint8 languageDriver) {
  for (const Driver& d : kDrivers)
    if (d.id == languageDriver) return d.name;
  // The bytes in kUnreadable also end here, so the returned name alone does not tell that a table
  // names some other code page; unreadableName does.
  return "CP1252";
}

QString CodePage::unreadableName(quint8 languageDriver) {
  // Zero stands in neither table, so without this test it would reach the last return and be
  // reported as driver 0x00.
  if (languageDriver == 0) return QString();
  for (const Driver& d : kDrivers) {
    if (d.id != languageDriver) continue;
    // Being listed in kDrivers does not prove that this system's iconv has the code page, so a
    // descriptor is opened as a test and closed at once.
    const iconv_t probe = iconv_open("UTF-8", d.name);
    if (probe == reinterpret_cast<iconv_t>(-1)) return QStringLiteral("code page %1").arg(QString::fromLatin1(d.name));
    iconv_close(probe);
    return QString();
  }
  for (const auto& u : kUnreadable)
    if (u.id == languageDriver) return QString::fromUtf8(u.name);
  // The number is padded to two digits: 5 gives "5", then "05", and the user sees 0x05.
  return QStringLiteral("the code page of language driver 0x%1")
      .arg(QString::number(languageDriver, 16).rightJustified(2, u'0').toUpper());
}

CodePage::CodePage(const QByteArray& iconvName) : name_(iconvName) {}

const QByteArray& CodePage::name() const {
  openConverters();
  return name_;
}

QString CodePage::displayName() const {
  const QByteArray& cp = name();
  if (cp == "CP1252") return QStringLiteral("Windows-1252");
  // The code pages of DOS programs, as their users know them.
  for (const char* dos : {"CP437", "CP850", "CP852", "CP865", "CP866"})
    if (cp == dos) return QStringLiteral("DOS code page %1").arg(QString::fromLatin1(cp.mid(2)));
  // Other names go out in their iconv spelling, so CP737 stays "CP737".
  return QString::fromLatin1(cp);
}

void CodePage::openConverters() const {
  if (opened_) return;
  // Set before the attempt, so a failed opening is not repeated for each value; later calls find
  // the invalid descriptors and take their own way out.
  opened_ = true;
  toUtf8_ = iconv_open("UTF-8", name_.constData());
  fromUtf8_ = iconv_open(name_.constData(), "UTF-8");
  // Both directions must open. If only one does, it is closed and both are replaced, so that
  // reading and writing keep to the same code page.
  if (!valid(toUtf8_) || !valid(fromUtf8_)) {
    // A code page this system's iconv lacks: fall back to Windows-1252 rather than failing open.
    if (valid(toUtf8_)) iconv_close(handle(toUtf8_));
    if (valid(fromUtf8_)) iconv_close(handle(fromUtf8_));
    name_ = "CP1252";
    toUtf8_ = iconv_open("UTF-8", "CP1252");
    fromUtf8_ = iconv_open("CP1252", "UTF-8");
  }
}

CodePage::~CodePage() {
  if (!opened_) return;
  if (valid(toUtf8_)) iconv_close(handle(toUtf8_));
  if (valid(fromUtf8_)) iconv_close(handle(fromUtf8_));
}

QString CodePage::decodeWithIconv(const char* data, int size) const {
  openConverters();
  // Reached when even the CP1252 fallback could not be opened; Latin-1 still gives one character
  // for each byte.
  if (!valid(toUtf8_)) return QString::fromLatin1(data, size);
  // A call without input puts the descriptor back in its initial shift state, so the end of one
  // value cannot affect the next.
  iconv(handle(toUtf8_), nullptr, nullptr, nullptr, nullptr);
  QByteArray out(size * 4 + 8, Qt::Uninitialized);
  char* in = const_cast<char*>(data);
  size_t inLeft = size_t(size);
  char* dst = out.data();
  size_t outLeft = size_t(out.size());
  QString text;
  while (inLeft > 0) {
    // iconv moves in, inLeft, dst and outLeft past what it converted even when it fails, so after
    // an error in points at the offending byte and the loop can resume there.
    if (iconv(handle(toUtf8_), &in, &inLeft, &dst, &outLeft) != size_t(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with four bytes out per byte in
    // A byte with no character, or a cut-off multi-byte sequence: mark it and go on.
    static const char kReplacement[] = "\xEF\xBF\xBD";
    if (outLeft < 3) break;
    memcpy(dst, kReplacement, 3);
    dst += 3;
    outLeft -= 3;
    // Just one byte is skipped: what follows a bad lead byte is tried again as the start of a
    // character.
    ++in;
    --inLeft;
  }
  // The length comes from dst because the rest of the buffer is uninitialized.
  return QString::fromUtf8(out.constData(), qsizetype(dst - out.constData()));
}

bool CodePage::encode(const QString& text, QByteArray* out) const {
  const QByteArray utf8 = text.toUtf8();
  // ASCII text, the empty string included, is returned as it is without opening the converters.
  if (isAscii(utf8.constData(), int(utf8.size()))) {
    *out = utf8;
    return true;
  }
  openConverters();
  if (!valid(fromUtf8_)) return false;
  iconv(handle(fromUtf8_), nullptr, nullptr, nullptr, nullptr);
  QByteArray buffer(utf8.size() * 2 + 8, Qt::Uninitialized);
  char* in = const_cast<char*>(utf8.constData());
  size_t inLeft = size_t(utf8.size());
  char* dst = buffer.data();
  size_t outLeft = size_t(buffer.size());
  // One character that cannot be converted fails the whole text; out is assigned only after this
  // call and the flush have both succeeded.
  if (iconv(handle(fromUtf8_), &in, &inLeft, &dst, &outLeft) == size_t(-1)) return false;
  // Flush any shift sequence a stateful code page still holds.
  if (iconv(handle(fromUtf8_), nullptr, nullptr, &dst, &outLeft) == size_t(-1)) return false;
  buffer.truncate(qsizetype(dst - buffer.constData()));
  *out = buffer;
  return true;
}

}  // namespace dbf
