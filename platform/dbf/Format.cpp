/*
 * Turns the header bytes of a table into a Header with its fields, and judges from the version
 * byte how memos are laid out and whether the table may be written. A caller passes the first
 * bytes to headerBytesWanted, reads as many as it says, and hands them to parseHeader with the
 * file size. parseHeader collects the descriptors in one pass and fixes widths and offsets in a
 * second, since the right width of character fields shows only once the sums are known. Visual
 * FoxPro tables get a further pass that hands out null and length bits.
 */
#include "platform/dbf/Format.h"

#include <cctype>

namespace dbf {

bool Field::isWritable() const {
  // The table numbers and flags these itself.
  if (isSystem() || isAutoIncrement() || isDbase7Binary()) return false;
  // The letter alone does not settle these: a 'B' field is writable as a ten-digit memo number or
  // as Visual FoxPro's eight-byte double, but not otherwise.
  if (isBinaryMemo() || isFoxBinaryNumber()) return true;
  switch (type) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'M':
      return true;
    default:
      return false;
  }
}

quint16 le16(const char* p) {
  // Read as unsigned, since a plain char of 0x80 or more could be negative and spoil the upper
  // bits. Bytes E1 01 give 0xE1 + 0x100 = 481.
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint16(u[0] | (u[1] << 8));
}
quint32 le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // Widened before shifting, so that a top byte of 0x80 or more does not shift into the sign bit
  // of an int.
  return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}
quint32 be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}
quint16 be16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint16((u[0] << 8) | u[1]);
}
void putLe32(char* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

int headerBytesWanted(const QByteArray& prefix) {
  // With too few bytes to hold the length field, the fixed part is asked for first. Otherwise the
  // 16-bit field keeps the answer to 65535 at most.
  if (prefix.size() < kHeaderPrefix) return kHeaderPrefix;
  return le16(prefix.constData() + kOffHeaderLength);
}

static QDate headerDate(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // Years past 99 are counted on from 1900, as later writers do.
  return QDate(1900 + u[0], u[1], u[2]);
}

bool parseHeader(const QByteArray& bytes, qint64 fileSize, Header* out, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (fileSize < kHeaderPrefix + 1 || bytes.size() < kHeaderPrefix)
    return fail(QStringLiteral("The file is too short to be a dBase table."));
  const char* p = bytes.constData();
  Header h;
  h.version = quint8(p[kOffVersion]);
  h.lastUpdate = headerDate(p + kOffDate);
  h.recordCount = le32(p + kOffCount);
  h.headerLength = le16(p + kOffHeaderLength);
  h.recordLength = le16(p + kOffRecordLength);
  h.productionIndex = p[kOffIndexFlag] != 0;
  h.languageDriver = quint8(p[kOffLanguage]);

  if (h.headerLength < kHeaderPrefix + 1 || h.headerLength > fileSize)
    return fail(QStringLiteral("The header length %1 does not fit the file of %2 bytes.")
                    .arg(h.headerLength)
                    .arg(fileSize));
  if (bytes.size() < h.headerLength) return fail(QStringLiteral("The header is cut short."));
  // A record is at least its deleted flag: a table of no fields (as GIS programs write one
  // that only counts its shapes) has records of that one byte.
  if (h.recordLength < 1)
    return fail(QStringLiteral("The record length %1 is not valid.").arg(h.recordLength));
  // Only one record has to fit; the record count itself is not held against the file size.
  if (h.recordCount > 0 && qint64(h.headerLength) + h.recordLength > fileSize)
    return fail(QStringLiteral("The record length %1 reaches past the end of the file.")
                    .arg(h.recordLength));

  const bool visualFoxPro = isVisualFoxProVersion(h.version);
  const bool dbase7 = isDbase7Version(h.version);
  const int firstDescriptor = dbase7 ? kDbase7HeaderPrefix : kHeaderPrefix;
  const int descriptorSize = dbase7 ? kDbase7DescriptorSize : kDescriptorSize;
  const int nameSize = dbase7 ? 32 : 11;
  const int typeAt = dbase7 ? 32 : 11;
  const int lengthAt = dbase7 ? 33 : 16;
  // Clipper and FoxPro keep a character field's width past 255 in the decimals byte (the high
  // byte). Older writers left junk there instead: the layout that fills the record decides.
  int narrowSum = 1, wideSum = 1;
  // Without an end mark the loop still ends well if the last descriptor stops exactly at the
  // header length.
  for (int at = firstDescriptor; at < h.headerLength; at += descriptorSize) {
    if (p[at] == kDescriptorEnd) break;
    if (at + descriptorSize > h.headerLength)
      return fail(QStringLiteral("The field descriptors run past the header."));
    const char* d = p + at;
    Field f;
    f.name = QString::fromLatin1(d, int(qstrnlen(d, nameSize))).trimmed();
    f.type = char(std::toupper(static_cast<unsigned char>(d[typeAt])));
    f.length = static_cast<unsigned char>(d[lengthAt]);
    f.decimals = static_cast<unsigned char>(d[lengthAt + 1]);
    narrowSum += f.length;
    f.dbase7 = dbase7;
    // A length byte of 44 with 1 in the decimals byte makes 44 + 256 = 300; narrowSum has already
    // taken the 44, and wideSum takes the 300.
    if (f.type == 'C' && !dbase7) {
      f.length |= f.decimals << 8;
      f.decimals = 0;
    }
    wideSum += f.length;
    if (visualFoxPro) {
      f.visualFoxPro = true;
      f.flags = quint8(d[18]);
      f.nextNumber = le32(d + 19);
      f.step = quint8(d[23]);
    }
    if (f.length == 0) return fail(QStringLiteral("The field %1 has no width.").arg(f.name));
    h.fields << f;
  }
  // With a record length of 21 and one C field of length 20 and decimals 5, wideSum is 1 + 1300
  // and narrowSum is 21, so the narrow layout wins. If neither sum fits, narrow is chosen only
  // when the wide one is too long.
  const bool narrow = wideSum != h.recordLength &&
                      (narrowSum == h.recordLength || wideSum > h.recordLength);
  int offset = 1;  // byte 0 of a record is the deleted flag
  for (Field& f : h.fields) {
    if (narrow && f.type == 'C' && !dbase7) {
      // Undoes the joining above: 1300 splits into decimals 5 and length 20. A width of 256
      // becomes 0 here, hence the second check for no width.
      f.decimals = f.length >> 8;
      f.length &= 0xFF;
      if (f.length == 0) return fail(QStringLiteral("The field %1 has no width.").arg(f.name));
    }
    f.offset = offset;
    offset += f.length;
    // Checked field by field, so no accepted field can lead a reader outside its record.
    if (offset > h.recordLength)
      return fail(QStringLiteral("The field %1 reaches past the record length %2.")
                      .arg(f.name)
                      .arg(h.recordLength));
  }
  // Wider layouts were refused in the loop, so a mismatch here means the fields leave bytes of the
  // record unused.
  if (offset != h.recordLength)
    h.layoutProblem = QStringLiteral(
                          "The fields fill %1 bytes of each record, but the header says records "
                          "are %2 bytes long")
                          .arg(offset)
                          .arg(h.recordLength);
  if (visualFoxPro) {
    // One bit each, in field order: a V or Q field's length bit, then the null bit of a field
    // that may be NULL.
    int bit = 0;
    // A nullable C field followed by a nullable V field gets null bit 0 for the first, then length
    // bit 1 and null bit 2 for the second. System fields take no bits.
    for (int i = 0; i < h.fields.size(); ++i) {
      Field& f = h.fields[i];
      if (f.isSystem()) {
        if (f.type == '0') h.nullFlagsField = i;
        continue;
      }
      if (f.type == 'V' || f.type == 'Q') f.lengthBit = bit++;
      if (f.flags & kFlagNullable) f.nullBit = bit++;
    }
    if (bit > 0 && (h.nullFlagsField < 0 || bit > 8 * h.fields[h.nullFlagsField].length)) {
      // Shown as stored, never written: which values are NULL cannot be told.
      h.nullFlagsMissing = true;
      for (Field& f : h.fields) f.nullBit = f.lengthBit = -1;
    }
  }
  *out = h;
  return true;
}

MemoKind memoKindFor(quint8 version, bool hasMemoFields) {
  if (!hasMemoFields) return MemoKind::None;
  // The three plain numbers are the versions isVisualFoxProVersion accepts; keep the two in step.
  switch (version) {
    case kDbase4Memo:
    case kDbase7Memo:
      return MemoKind::Dbase4;
    case kFoxPro2Memo:
    case 0x30:
    case 0x31:
    case 0x32:
      return MemoKind::FoxPro;
    default:
      return MemoKind::Dbase3;
  }
}

bool versionSettlesMemoKind(quint8 version) {
  // dBase III is tested by its own version byte because memoKindFor also returns that kind for
  // bytes it does not know.
  return version == kDbase3Memo || version == kDbase4Memo || version == kDbase7Memo ||
         memoKindFor(version, true) == MemoKind::FoxPro;
}

bool isWritableVersion(quint8 version) {
  return version == kDbase3 || version == kDbase3Memo || version == kDbase4Memo ||
         version == kFoxPro2Memo || isVisualFoxProVersion(version);
}

bool isDbase7Version(quint8 version) { return version == kDbase7 || version == kDbase7Memo; }

bool isVisualFoxProVersion(quint8 version) { return version >= 0x30 && version <= 0x32; }

QByteArray headerDateBytes(const QDate& date) {
  QByteArray b(3, '\0');
  // 2024 is stored as 124; years before 1900 become 0 and those after 2155 become 255, so the
  // value fits its byte.
  b[0] = char(qBound(0, date.year() - 1900, 255));
  b[1] = char(date.month());
  b[2] = char(date.day());
  return b;
}

}  // namespace dbf
