#pragma once
// The texts of a Paradox table in the code page its header names, converted here rather than
// by pxlib: pxlib's converter empties a field whose bytes it rejects or whose text grows past
// the field's width in UTF-8, and writes nothing for a character the code page lacks.
#include <QByteArray>
#include <QString>
#include <memory>

namespace dbf {
class CodePage;
}

namespace foreignread {

class ParadoxCodePage {
 public:
  explicit ParadoxCodePage(int number);
  ~ParadoxCodePage();
  ParadoxCodePage(const ParadoxCodePage&) = delete;
  ParadoxCodePage& operator=(const ParadoxCodePage&) = delete;

  // Bytes as text; a byte the code page has no character for shows as U+FFFD. In a code page
  // this system has no table for, only ASCII bytes are characters.
  QString decode(const char* data, int size) const;
  // The text in the code page's bytes; false, with *unfit the first character it has no byte
  // for, when there is one.
  bool encode(const QString& text, QByteArray* out, QString* unfit) const;
  // Why field cannot hold the character unfit.
  QString refusal(const QString& field, const QString& unfit) const;
  // The code page as users know it ("Windows-1252", "DOS code page 437").
  QString displayName() const;

 private:
  int number_;
  std::unique_ptr<dbf::CodePage> known_;  // null for a code page this system has no table for
};

}  // namespace foreignread
