#pragma once
#include <QByteArray>
#include <QString>

// Text of a table in its own code page, converted through iconv.
namespace dbf {

class CodePage {
 public:
  // The iconv name for a language-driver byte; 0 and unknown bytes mean Windows-1252.
  static QByteArray nameFor(quint8 languageDriver);

  explicit CodePage(const QByteArray& iconvName = "CP1252");
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  const QByteArray& name() const { return name_; }

  // Bytes to text; a byte the code page lacks becomes U+FFFD rather than ending the text.
  QString decode(const char* data, int size) const;
  QString decode(const QByteArray& b) const { return decode(b.constData(), int(b.size())); }

  // Text to bytes; false (out untouched) when some character has no byte in this code page.
  bool encode(const QString& text, QByteArray* out) const;

 private:
  QByteArray name_;
  // iconv descriptors keep shift state, so each CodePage has its own; not shared across threads.
  void* toUtf8_ = nullptr;
  void* fromUtf8_ = nullptr;
};

}  // namespace dbf
