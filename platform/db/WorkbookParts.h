#pragma once
// Inside the workbook layer: one part of an ".xlsx" zip handed out in pieces under a byte
// bound, so that neither a lying size in the zip's directory nor a part that unpacks large
// makes us hold more than the bound.
#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamReader>
#include <memory>

class QuaZip;
class QuaZipFile;

namespace db::workbook {

inline QString tr(const char* text) { return QCoreApplication::translate("db", text); }

// Whether the element just read is the spreadsheet's own `name` (its transitional or strict
// namespace): extensions carry elements of the same local names with other meanings.
bool isMain(const QXmlStreamReader& r, const char* name);
// Whether it is a package relationship (in a ".rels" part).
bool isRelationship(const QXmlStreamReader& r);
// The relationship id (r:id) an element names.
QString relationOf(const QXmlStreamReader& r);
// Reads the next token as a reader that knows no extension: the alternatives meant for readers
// that know more (mc:Choice) are stepped over, their mc:Fallback read in their place.
QXmlStreamReader::TokenType readNextPlain(QXmlStreamReader& r);

// Unpacked bytes one part may hold: a sheet, the shared strings or the styles.
constexpr qint64 kMaxPartBytes = qint64(100) << 20;
// The small parts that only name sheets and their relations.
constexpr qint64 kMaxIndexBytes = qint64(16) << 20;

class PartReader : public QIODevice {
 public:
  PartReader(QuaZip& zip, qint64 limit);
  ~PartReader() override;
  // Opens the named part; false when the zip has no such part or it cannot be unpacked.
  bool openPart(const QString& name);
  // True once more than the limit was asked for: reading then stops as at the end.
  bool tooLarge() const { return tooLarge_; }
  bool isSequential() const override { return true; }
  // The whole part, read in pieces (false when it is larger than the limit).
  bool readAllBounded(QByteArray* out);
  // Once a part was read: true when it unpacked whole, to the size the zip's directory gives
  // and with its checksum. Reads what is left of it first (within the limit).
  bool wholeAndSound();

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::unique_ptr<QuaZipFile> file_;
  QuaZip& zip_;
  qint64 limit_;
  qint64 done_ = 0;
  quint64 declared_ = 0;
  bool tooLarge_ = false;
  bool broken_ = false;
};

}  // namespace db::workbook
