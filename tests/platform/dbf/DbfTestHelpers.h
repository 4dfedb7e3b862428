#pragma once
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QString>

#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"

// What the engine tests and the viewer tests share: the standard table and the outside readers.
namespace dbf_testing {

// Every field of a record as the grid shows it, in field order; empty when it cannot be read.
QStringList textsOf(const dbf::Table& t, quint32 record);

// The date the injected clock gives, and the options that fix it.
QDate fixedToday();
dbf::OpenOptions fixedClock();

// A small table of every writable type with a memo file: three records, the second deleted.
// version 0x83 writes a dBase III memo file, 0x8B a dBase IV one (512-byte blocks).
TableSpec sampleSpec(quint8 version = 0x83);
QList<QByteArray> sampleMemos();
// Writes <folder>/<name>.dbf and its memo file; returns the table's path.
QString writeSample(const QString& folder, const QString& name = QStringLiteral("sample"),
                    quint8 version = 0x83);

// The sample table as FoxPro 2 keeps it (version 0xF5, Windows-1252): its memos in
// "<NAME>.FPT" with the given block size. Returns the table's path.
QString writeFoxSample(const QString& folder, const QString& name = QStringLiteral("fox"),
                       int blockSize = 64);

// A FoxPro table (NAME C(10), NOTES M) of `records` records that all name one memo of
// `memoBytes` bytes: its first bytes are "memo head " repeated, the rest a hole in the file, so a
// big memo costs no disk. Returns the table's path ("<folder>/<name>.dbf", "<NAME>.FPT").
QString writeSharedMemoTable(const QString& folder, const QString& name, int records,
                             qint64 memoBytes);

// A table (NAME C(10), NOTES M) of two records, "long" whose memo is longMemo(memoBytes) and
// "short" whose memo is "short memo", written whole (dbfread reads it). version 0x83 writes a
// dBase III table with "<name>.dbt", 0x30 a Visual FoxPro one with "<NAME>.FPT" (64-byte
// blocks). Returns the table's path.
QString writeLongMemoTable(const QString& folder, const QString& name, quint8 version,
                           qint64 memoBytes);
QString longMemo(qint64 bytes);
// A table (NAME C(10), NOTES M) of a record a memo, the memos as given (Windows-1252 bytes).
// fox: FoxPro 2 with "<NAME>.FPT" (64-byte blocks), else dBase III with "<name>.dbt"; each says
// it is Windows-1252 (FoxPro by its code page byte, dBase III by a name only that code page
// reads). Returns the table's path.
QString writeMemoTable(const QString& folder, const QString& name, bool fox, const QList<QByteArray>& memos);
// Memos of every kind of line end, no-break spaces, a tab and a byte Windows-1252 leaves
// undefined (Windows-1252 bytes), with what each must hold once "X" is typed at its end (after
// Enter where newLine says so): every byte not typed kept, a typed line ending as the memo's own
// lines do. Read them back with dbfread as Latin-1, which takes every byte.
struct MemoEdit {
  const char* what;
  QByteArray stored;
  bool newLine;
  QByteArray expected;
};
const QList<MemoEdit>& memoEdits();
// Whether the table on disk still holds its long memo whole: the table and memo files as
// `table` and `memo` (their bytes before), and for Visual FoxPro what dbfread reads. dbfread takes
// minutes over a 5 MB dBase III memo (it joins the memo block by block): there the bytes speak.
// "" when whole, else what differs.
QString longMemoProblem(const QString& path, quint8 version, const QByteArray& table,
                        const QByteArray& memo, qint64 memoBytes);

// A table (IDENTIFIER C(20), TITLE C(40), NOTE M) shaped as LibreOffice writes its
// bibliography: dBase III with a ".dbt", no code page in the header; each record's title and
// memo bytes as given (an empty memo leaves the record's NOTE blank). Returns the table's path
// ("<folder>/<name>.dbf").
QString writeUtf8MemoTable(const QString& folder, const QString& name,
                           const QList<QPair<QByteArray, QByteArray>>& titleAndMemo);
// The bibliography's own records: plain ASCII titles, "Français" and "Die
// Duden-Rechtschreibprüfung" in UTF-8 memos.
QList<QPair<QByteArray, QByteArray>> bibliographyRecords();

// The table as dbfread (/usr/bin/python3) reads it: {"live": [...], "deleted": [...]}.
QJsonObject dbfread(const QString& path, const QString& encoding = QStringLiteral("cp1252"));

}  // namespace dbf_testing
