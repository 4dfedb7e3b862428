#pragma once
#include <QByteArray>
#include <QString>
#include <cstring>

// Text of a table in its own code page, converted through iconv.
namespace dbf {

class CodePage {
 public:
  // The iconv name for a language-driver byte; 0 and unknown bytes mean Windows-1252.
  static QByteArray nameFor(quint8 languageDriver);
  // The code page a language-driver byte names that this system cannot read (one we have no
  // table for, or iconv lacks), for the user; "" when the byte names none (0) or one we read.
  static QString unreadableName(quint8 languageDriver);

  // True when no byte has its high bit set: such bytes read the same in every code page we know.
  // Eight bytes at a time, inline: every text value of a table passes here.
  static bool isAscii(const char* data, qsizetype size) {
    quint64 high = 0;
    qsizetype i = 0;
    quint64 word;
    for (; i + 8 <= size; i += 8) {
      std::memcpy(&word, data + i, 8);
      high |= word;
    }
    if (i < size && size >= 8) {  // the last eight bytes, overlapping those already seen
      std::memcpy(&word, data + size - 8, 8);
      high |= word;
      i = size;
    }
    for (; i < size; ++i) high |= static_cast<unsigned char>(data[i]);
    return (high & 0x8080808080808080ull) == 0;
  }

  explicit CodePage(const QByteArray& iconvName = "CP1252");
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // The code page in use: the one asked for, or Windows-1252 when this system's iconv lacks it.
  const QByteArray& name() const;
  // The name for the user ("Windows-1252", "DOS code page 437", "UTF-8", ...).
  QString displayName() const;

  // Bytes to text; a byte the code page lacks becomes U+FFFD rather than ending the text.
  QString decode(const char* data, int size) const {
    if (size <= 0) return QString();
    if (isAscii(data, size)) return QString::fromLatin1(data, size);
    return decodeWithIconv(data, size);
  }
  QString decode(const QByteArray& b) const { return decode(b.constData(), int(b.size())); }

  // Text to bytes; false (out untouched) when some character has no byte in this code page.
  bool encode(const QString& text, QByteArray* out) const;

 private:
  mutable QByteArray name_;
  QString decodeWithIconv(const char* data, int size) const;
  // Opens the converters on the first text that needs them: iconv loads a module per code page,
  // and a table of ASCII text never needs it.
  void openConverters() const;

  // iconv descriptors keep shift state, so each CodePage has its own; not shared across threads.
  mutable bool opened_ = false;
  mutable void* toUtf8_ = nullptr;
  mutable void* fromUtf8_ = nullptr;
};

}  // namespace dbf
