#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// Writes dBase tables and memo files byte by byte from the format, for tests.
namespace dbf_testing {

struct FieldSpec {
  QByteArray name;
  char type = 'C';
  int length = 10;
  int decimals = 0;
  // Visual FoxPro: the flags byte and an autoincrementing field's next number and step.
  quint8 flags = 0;
  quint32 nextNumber = 0;
  quint8 step = 0;
};

struct TableSpec {
  quint8 version = 0x03;
  QDate date{2024, 1, 2};
  quint8 language = 0;
  bool productionIndex = false;
  QList<FieldSpec> fields;
  QList<QByteArray> records;  // whole records, flag byte first (see record())
  bool endMark = true;
  int recordCountOverride = -1;  // a count in the header other than records.size()
};

// Visual FoxPro versions (0x30 to 0x32) get its 263-byte back link after the descriptors and
// each field's offset, flags and autoincrement bytes.
bool isVisualFoxPro(const TableSpec& spec);

int recordLength(const TableSpec& spec);
// One record: the flag, then each value left-justified (numbers as given: pass them
// right-justified) and padded with blanks to its field's width.
QByteArray record(const TableSpec& spec, const QList<QByteArray>& values, bool deleted = false);
QByteArray buildTable(const TableSpec& spec);

// A right-justified number or memo block number for a field of the given width.
QByteArray right(const QByteArray& text, int width);
// Little-endian bytes of a Visual FoxPro binary field.
QByteArray le32Bytes(quint32 v);
QByteArray le64Bytes(quint64 v);

// Memo files. The memos go at consecutive blocks from block 1; *blocks gets each memo's block.
QByteArray buildDbt3(const QList<QByteArray>& memos, QList<quint32>* blocks = nullptr);
QByteArray buildDbt4(const QList<QByteArray>& memos, int blockSize = 512,
                     QList<quint32>* blocks = nullptr);
QByteArray buildFpt(const QList<QByteArray>& memos, int blockSize = 64,
                    QList<quint32>* blocks = nullptr);

}  // namespace dbf_testing
