#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

// The bytes of a dBase table file: header, field descriptors and their checks. Nothing here
// touches a file; Table reads and writes, this says what the bytes mean.
namespace dbf {

inline constexpr int kHeaderPrefix = 32;      // fixed part of the header
inline constexpr int kDescriptorSize = 32;    // one field descriptor
inline constexpr char kDescriptorEnd = 0x0D;  // ends the field descriptors
inline constexpr char kEndOfFile = 0x1A;      // after the last record
inline constexpr char kLive = ' ';
inline constexpr char kDeleted = '*';

// Header offsets.
inline constexpr int kOffVersion = 0;
inline constexpr int kOffDate = 1;           // YY MM DD, year counted from 1900
inline constexpr int kOffCount = 4;          // uint32 little-endian
inline constexpr int kOffHeaderLength = 8;   // uint16
inline constexpr int kOffRecordLength = 10;  // uint16
inline constexpr int kOffIndexFlag = 28;     // production index present
inline constexpr int kOffLanguage = 29;      // language driver

// Version bytes we know by name.
inline constexpr quint8 kDbase3 = 0x03;
inline constexpr quint8 kDbase3Memo = 0x83;
inline constexpr quint8 kDbase4Memo = 0x8B;
inline constexpr quint8 kFoxPro2Memo = 0xF5;
// dBase 7: 48-byte field descriptors after a 68-byte header.
inline constexpr quint8 kDbase7 = 0x04;
inline constexpr quint8 kDbase7Memo = 0x8C;
inline constexpr int kDbase7HeaderPrefix = 68;
inline constexpr int kDbase7DescriptorSize = 48;

// Visual FoxPro field flags (descriptor byte 18).
inline constexpr quint8 kFlagSystem = 0x01;
inline constexpr quint8 kFlagNullable = 0x02;
inline constexpr quint8 kFlagAutoIncrement = 0x0C;

// How the memo file of a table is laid out.
enum class MemoKind { None, Dbase3, Dbase4, FoxPro };

struct Field {
  QString name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  int offset = 0;  // within the record, after the deleted flag
  // Visual FoxPro only: its binary types (I, B, Y, T), the flags, the bits of the hidden
  // _NullFlags field and the next number of an autoincrementing field.
  bool visualFoxPro = false;
  quint8 flags = 0;
  int nullBit = -1;    // set: the value is NULL
  int lengthBit = -1;  // V and Q: set when the last byte holds the value's length
  quint32 nextNumber = 0;
  quint8 step = 0;
  bool dbase7 = false;  // its I, +, O and @ fields are big-endian binary numbers

  bool isMemo() const { return type == 'M'; }
  // dBase IV binary and OLE fields: ten-digit memo block numbers pointing at raw bytes. (Visual
  // FoxPro's 'B' is an eight-byte double and its 'G' a four-byte block: not these.)
  bool isBinaryMemo() const { return (type == 'B' || type == 'G') && length == 10; }
  bool usesMemoFile() const { return isMemo() || isBinaryMemo(); }
  bool isAutoIncrement() const { return (flags & kFlagAutoIncrement) == kFlagAutoIncrement; }
  bool isSystem() const { return flags & kFlagSystem; }
  // Visual FoxPro's fixed binary types: a little-endian int, a double, currency, date and time.
  bool isFoxBinaryNumber() const {
    return visualFoxPro && (type == 'I' || type == 'Y' || type == 'T' || (type == 'B' && length == 8));
  }
  bool isDbase7Binary() const {
    return dbase7 && (((type == 'I' || type == '+') && length == 4) ||
                      ((type == 'O' || type == '@') && length == 8));
  }
  // Types we can write; the rest are shown as text only.
  bool isWritable() const;
};

struct Header {
  quint8 version = 0;
  QDate lastUpdate;
  quint32 recordCount = 0;
  quint16 headerLength = 0;
  quint16 recordLength = 0;
  bool productionIndex = false;
  quint8 languageDriver = 0;
  QList<Field> fields;
  int nullFlagsField = -1;  // Visual FoxPro's hidden _NullFlags field (-1: none)
  bool nullFlagsMissing = false;  // fields want bits that _NullFlags does not hold
  // The fields' widths do not add up to the record length: the layout may be misread, so the
  // table is never written (the reason for the user; "" when they add up).
  QString layoutProblem;
};

// Little- and big-endian integers at a byte offset.
quint16 le16(const char* p);
quint32 le32(const char* p);
quint32 be32(const char* p);
quint16 be16(const char* p);
void putLe32(char* p, quint32 v);

// Reads the header out of its bytes (at least the fixed part and the descriptors up to 0x0D).
// Every length and offset is checked against fileSize; on failure returns false with a message.
bool parseHeader(const QByteArray& bytes, qint64 fileSize, Header* out, QString* error);

// How many header bytes parseHeader needs: the whole header as its length field says (bounded).
int headerBytesWanted(const QByteArray& prefix);

// The memo layout a version byte promises (None when the table has no memo file).
MemoKind memoKindFor(quint8 version, bool hasMemoFields);
// Whether the version byte settles the memo layout; where it does not (XBase.pm's 0x84 and
// 0x85, a 0x03 table with memo fields), memoKindFor's dBase III is a guess the memo file's own
// blocks may correct (MemoFile::layoutOf).
bool versionSettlesMemoKind(quint8 version);

// Whether we write back tables of this version.
bool isWritableVersion(quint8 version);
bool isVisualFoxProVersion(quint8 version);
bool isDbase7Version(quint8 version);

// The three date bytes of the header.
QByteArray headerDateBytes(const QDate& date);

}  // namespace dbf
