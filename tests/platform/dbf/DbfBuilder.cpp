/*
 * Builds dBASE and FoxPro table and memo files in memory, as byte arrays, for tests. The memo
 * builders report the first block number of each memo through `blocks`, so a caller can encode
 * those numbers as field values, pass them to `record` and hand the rows to `buildTable`.
 * `buildTable` derives the header and field descriptors from the same spec that `record` uses to
 * size its rows.
 */
#include "tests/platform/dbf/DbfBuilder.h"

namespace dbf_testing {

namespace {

void putLe16(QByteArray& b, int at, quint32 v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
void putLe32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void putBe32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
}

// Rounds up to whole blocks: 513 bytes with a block size of 512 become 1024, while an empty array
// stays empty. The block size must not be zero.
QByteArray padTo(QByteArray b, int blockSize) {
  const int blocks = int((b.size() + blockSize - 1) / blockSize);
  return b.leftJustified(qsizetype(blocks) * blockSize, '\0');
}

}  // namespace

int recordLength(const TableSpec& spec) {
  // Starts at 1 for the deletion flag that precedes the first field.
  int length = 1;
  for (const FieldSpec& f : spec.fields) length += f.length;
  return length;
}

QByteArray right(const QByteArray& text, int width) { return text.rightJustified(width, ' '); }

QByteArray le32Bytes(quint32 v) {
  QByteArray b(4, '\0');
  putLe32(b, 0, v);
  return b;
}

QByteArray le64Bytes(quint64 v) { return le32Bytes(quint32(v & 0xFFFFFFFFu)) + le32Bytes(quint32(v >> 32)); }

bool isVisualFoxPro(const TableSpec& spec) { return spec.version >= 0x30 && spec.version <= 0x32; }

QByteArray record(const TableSpec& spec, const QList<QByteArray>& values, bool deleted) {
  QByteArray r(1, deleted ? '*' : ' ');
  // Missing values become blanks, long ones are cut and surplus ones ignored, so the row keeps the
  // length that `recordLength` puts in the header.
  for (int i = 0; i < spec.fields.size(); ++i)
    r += (i < values.size() ? values[i] : QByteArray())
             .leftJustified(spec.fields[i].length, ' ', true);
  return r;
}

QByteArray buildTable(const TableSpec& spec) {
  const bool vfp = isVisualFoxPro(spec);
  // Two fields give 32 + 64 + 1 = 97 bytes, or 360 for Visual FoxPro, whose extra bytes stay zero
  // after the terminator.
  const int headerLength = 32 + 32 * int(spec.fields.size()) + 1 + (vfp ? 263 : 0);
  QByteArray b(headerLength, '\0');
  b[0] = char(spec.version);
  b[1] = char(spec.date.year() - 1900);
  b[2] = char(spec.date.month());
  b[3] = char(spec.date.day());
  // A negative override means the real count; any other value lets a test make the header disagree
  // with the rows.
  putLe32(b, 4,
          spec.recordCountOverride >= 0 ? quint32(spec.recordCountOverride)
                                        : quint32(spec.records.size()));
  putLe16(b, 8, quint32(headerLength));
  putLe16(b, 10, quint32(recordLength(spec)));
  b[28] = spec.productionIndex ? 1 : 0;
  b[29] = char(spec.language);
  for (int i = 0; i < spec.fields.size(); ++i) {
    const int at = 32 + 32 * i;
    const FieldSpec& f = spec.fields[i];
    // Stopping at 10 bytes leaves the eleventh as a zero terminator.
    for (int k = 0; k < f.name.size() && k < 10; ++k) b[at + k] = f.name[k];
    b[at + 11] = f.type;
    b[at + 16] = char(f.length & 0xFF);
    // Clipper and FoxPro: a character field past 255 keeps its high byte in the decimals.
    b[at + 17] = char(f.type == 'C' && f.length > 255 ? f.length >> 8 : f.decimals);
    if (vfp) {
      // Offsets count from the deletion flag, so fields of length 10 and 5 start at 1 and 11.
      int offset = 1;
      for (int k = 0; k < i; ++k) offset += spec.fields[k].length;
      putLe32(b, at + 12, quint32(offset));
      b[at + 18] = char(f.flags);
      putLe32(b, at + 19, f.nextNumber);
      b[at + 23] = char(f.step);
    }
  }
  b[32 + 32 * int(spec.fields.size())] = 0x0D;
  // Rows are appended unchecked; one of the wrong length shifts all that follow.
  for (const QByteArray& r : spec.records) b += r;
  if (spec.endMark) b += char(0x1A);
  return b;
}

QByteArray buildDbt3(const QList<QByteArray>& memos, QList<quint32>* blocks) {
  QByteArray body;
  // Block 0 is the header.
  quint32 next = 1;
  for (const QByteArray& m : memos) {
    if (blocks) blocks->append(next);
    // The end mark counts towards the size: a 510-byte memo fills one block, a 511-byte memo takes
    // two.
    const QByteArray block = padTo(m + "\x1A\x1A", 512);
    body += block;
    next += quint32(block.size() / 512);
  }
  QByteArray header(512, '\0');
  putLe32(header, 0, next);
  return header + body;
}

QByteArray buildDbt4(const QList<QByteArray>& memos, int blockSize, QList<quint32>* blocks) {
  QByteArray header(512, '\0');
  putLe16(header, 20, quint32(blockSize));
  header[16] = 0x03;
  QByteArray file = header.leftJustified(qMax(512, blockSize), '\0');
  // The header takes at least one whole block, so numbering starts at 1 for 1024-byte blocks and
  // at 8 for 64-byte ones.
  quint32 next = quint32(file.size() / blockSize);
  for (const QByteArray& m : memos) {
    if (blocks) blocks->append(next);
    QByteArray block("\xFF\xFF\x08\x00\0\0\0\0", 8);
    // This length includes the 8-byte prefix, unlike the one in `buildFpt`: a 5-byte memo stores
    // 13 here and 5 there.
    putLe32(block, 4, quint32(m.size() + 8));
    block = padTo(block + m, blockSize);
    file += block;
    next += quint32(block.size() / blockSize);
  }
  putLe32(file, 0, next);
  return file;
}

QByteArray buildFpt(const QList<QByteArray>& memos, int blockSize, QList<quint32>* blocks) {
  QByteArray file(512, '\0');
  quint32 next = quint32(512 / blockSize);
  for (const QByteArray& m : memos) {
    if (blocks) blocks->append(next);
    QByteArray block(8, '\0');
    putBe32(block, 0, 1);
    putBe32(block, 4, quint32(m.size()));
    block = padTo(block + m, blockSize);
    file += block;
    next += quint32(block.size() / blockSize);
  }
  // The next free block is known only once all memos are laid out. Numbers here are big-endian,
  // unlike in the DBT builders.
  putBe32(file, 0, next);
  file[6] = char((blockSize >> 8) & 0xFF);
  file[7] = char(blockSize & 0xFF);
  return file;
}

}  // namespace dbf_testing
