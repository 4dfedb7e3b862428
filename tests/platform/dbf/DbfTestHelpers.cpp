/*
 * Builds dBase and FoxPro tables with their memo files on disk, and reads tables back through the
 * engine or through dbfread, so that tests can compare the two. The writers fill a TableSpec, have
 * DbfBuilder lay out the bytes, and put memo block numbers, fixed or as the builder reports them,
 * into the records. A spec's fields must be set before record() is called, since it pads each
 * value to its field's width. FoxPro memo files take the table's name in upper case with .FPT,
 * dBase ones keep the name with .dbt.
 */
#include "tests/platform/dbf/DbfTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include "platform/dbf/MemoFile.h"

#include "tests/support/TestFiles.h"

namespace dbf_testing {

// The record is read once and each field is decoded from that same buffer. An empty list therefore
// means a failed read, while a blank field still gives an empty string in its place.
QStringList textsOf(const dbf::Table& t, quint32 record) {
  QByteArray raw;
  QStringList out;
  if (!t.readRecord(record, &raw)) return out;
  for (int f = 0; f < t.fields().size(); ++f) out << t.text(raw.constData(), f);
  return out;
}

QDate fixedToday() { return QDate(2026, 12, 16); }

dbf::OpenOptions fixedClock() {
  dbf::OpenOptions o;
  // With the clock fixed, the date an edit writes into the header is known beforehand and whole
  // files can be compared byte for byte.
  o.clock = [] { return fixedToday(); };
  return o;
}

TableSpec sampleSpec(quint8 version) {
  TableSpec s;
  s.version = version;
  s.fields = {{"NAME", 'C', 12}, {"QTY", 'N', 5}, {"PRICE", 'N', 8, 2},
              {"BORN", 'D', 8},  {"OK", 'L', 1},  {"NOTES", 'M', 10}};
  // Memo numbers 1 and 2 hold for the dBase memo files, where each sample memo fits one 512-byte
  // block. FoxPro blocks are counted otherwise, so writeFoxSample replaces them. The deleted
  // record names no memo.
  s.records = {
      record(s, {"Anna", right("12", 5), right("3.25", 8), "20010203", "T", right("1", 10)}),
      record(s, {"Gone", right("1", 5), right("1.00", 8), "", "F", ""}, true),
      record(s, {"Zo\xEB", right("-4", 5), right("0.50", 8), "19991231", "?", right("2", 10)}),
  };
  return s;
}

QList<QByteArray> sampleMemos() { return {"first memo", "second\r\nmemo"}; }

QString writeSample(const QString& folder, const QString& name, quint8 version) {
  const QString path = QDir(folder).filePath(name + QStringLiteral(".dbf"));
  testing_support::writeFile(path, buildTable(sampleSpec(version)));
  testing_support::writeFile(QDir(folder).filePath(name + QStringLiteral(".dbt")),
                             version == 0x8B ? buildDbt4(sampleMemos()) : buildDbt3(sampleMemos()));
  return path;
}

QString writeFoxSample(const QString& folder, const QString& name, int blockSize) {
  TableSpec s = sampleSpec(0xF5);
  s.language = 0x03;
  QList<quint32> blocks;
  const QByteArray fpt = buildFpt(sampleMemos(), blockSize, &blocks);
  // NOTES is the last field, so its number is the record's last ten bytes. With 64-byte blocks the
  // 512-byte header takes up blocks 0 to 7, and the first memo is block 8 instead of the sample's
  // 1.
  s.records[0].replace(s.records[0].size() - 10, 10, right(QByteArray::number(blocks[0]), 10));
  s.records[2].replace(s.records[2].size() - 10, 10, right(QByteArray::number(blocks[1]), 10));
  const QString path = QDir(folder).filePath(name + QStringLiteral(".dbf"));
  testing_support::writeFile(path, buildTable(s));
  testing_support::writeFile(QDir(folder).filePath(name.toUpper() + QStringLiteral(".FPT")), fpt);
  return path;
}

QString writeSharedMemoTable(const QString& folder, const QString& name, int records,
                             qint64 memoBytes) {
  TableSpec s;
  s.version = 0xF5;
  s.language = 0x03;
  s.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
  const quint32 block = 512 / 64;  // the first block after the header
  for (int i = 0; i < records; ++i)
    s.records << record(s, {"n" + QByteArray::number(i), right(QByteArray::number(block), 10)});
  const QString path = QDir(folder).filePath(name + QStringLiteral(".dbf"));
  testing_support::writeFile(path, buildTable(s));
  QByteArray head;
  while (head.size() < 8192) head += "memo head ";
  // The loop ends at 8200 bytes, as the text comes in tens; the cut brings it to 8192, or to
  // memoBytes when the memo is shorter.
  head.truncate(qMin<qint64>(8192, memoBytes));
  QByteArray fpt = buildFpt({head}, 64);
  // The memo's length, big-endian behind four bytes of type, is raised from the head's size to
  // memoBytes, so that a reader counts the hole as part of the memo.
  for (int i = 0; i < 4; ++i) fpt[512 + 4 + i] = char((quint64(memoBytes) >> (8 * (3 - i))) & 0xFF);
  const qint64 end = 512 + 8 + memoBytes;
  // Rounded up to a whole block: a memo of 10000 bytes ends at 10520, (10520 + 63) / 64 is 165,
  // and block 165 starts at 10560.
  const quint32 next = quint32((end + 63) / 64);
  for (int i = 0; i < 4; ++i) fpt[i] = char((next >> (8 * (3 - i))) & 0xFF);
  const QString memoPath = QDir(folder).filePath(name.toUpper() + QStringLiteral(".FPT"));
  testing_support::writeFile(memoPath, fpt.left(512 + 8 + head.size()));
  QFile::resize(memoPath, qint64(next) * 64);  // the rest of the memo: a hole
  return path;
}

QString writeUtf8MemoTable(const QString& folder, const QString& name,
                           const QList<QPair<QByteArray, QByteArray>>& titleAndMemo) {
  TableSpec s;
  s.version = 0x83;
  s.language = 0;
  s.fields = {{"IDENTIFIER", 'C', 20}, {"TITLE", 'C', 40}, {"NOTE", 'M', 10}};
  QList<QByteArray> memos;
  for (const auto& [title, memo] : titleAndMemo)
    if (!memo.isEmpty()) memos << memo;
  QList<quint32> blocks;
  const QByteArray dbt = buildDbt3(memos, &blocks);
  // Counts stored memos, not records. An empty memo uses up no entry of blocks: with memos a,
  // none, b the third record gets blocks[1].
  int next = 0;
  for (int i = 0; i < titleAndMemo.size(); ++i) {
    const auto& [title, memo] = titleAndMemo[i];
    const QByteArray block = memo.isEmpty() ? QByteArray() : right(QByteArray::number(blocks[next++]), 10);
    s.records << record(s, {"ID" + QByteArray::number(i + 1), title, block});
  }
  const QString path = QDir(folder).filePath(name + QStringLiteral(".dbf"));
  testing_support::writeFile(path, buildTable(s));
  testing_support::writeFile(QDir(folder).filePath(name + QStringLiteral(".dbt")), dbt);
  return path;
}

QList<QPair<QByteArray, QByteArray>> bibliographyRecords() {
  // The literals are split after the hex escapes because the "a" and "f" that follow would be read
  // as further hex digits.
  return {{"Dictionary of French", "Fran\xC3\xA7" "ais"},
          {"Spelling", "Die Duden-Rechtschreibpr\xC3\xBC" "fung"},
          {"Plain", "An English note"},
          {"None", ""}};
}

QString longMemo(qint64 bytes) {
  // One repeat more than the division gives covers the remainder: 25 bytes make 3 repeats, 30
  // characters, cut to 25. The size has to fit an int.
  QString text = QStringLiteral("0123456789").repeated(int(bytes / 10 + 1));
  text.truncate(int(bytes));
  return text;
}

QString writeLongMemoTable(const QString& folder, const QString& name, quint8 version,
                           qint64 memoBytes) {
  TableSpec s;
  s.version = version;
  const bool fox = isVisualFoxPro(s);
  s.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', fox ? 4 : 10}};
  const QList<QByteArray> memos = {longMemo(memoBytes).toLatin1(), "short memo"};
  QList<quint32> blocks;
  const QByteArray memo = fox ? buildFpt(memos, 64, &blocks) : buildDbt3(memos, &blocks);
  for (int i = 0; i < 2; ++i) {
    // Visual FoxPro stores the block number as four binary bytes, the dBase III table as
    // right-justified digits; the width of NOTES above follows the same choice.
    const QByteArray block = fox ? le32Bytes(blocks[i]) : right(QByteArray::number(blocks[i]), 10);
    s.records << record(s, {i == 0 ? "long" : "short", block});
  }
  const QString path = QDir(folder).filePath(name + QStringLiteral(".dbf"));
  testing_support::writeFile(path, buildTable(s));
  testing_support::writeFile(
      QDir(folder).filePath(fox ? name.toUpper() + QStringLiteral(".FPT") : name + QStringLiteral(".dbt")),
      memo);
  return path;
}

QString writeMemoTable(const QString& folder, const QString& name, bool fox, const QList<QByteArray>& memos) {
  TableSpec s;
  s.version = fox ? 0xF5 : 0x83;
  if (fox) s.language = 0x03;
  s.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
  QList<quint32> blocks;
  const QByteArray memoFile = fox ? buildFpt(memos, 64, &blocks) : buildDbt3(memos, &blocks);
  // The byte EB followed by a digit is not valid UTF-8, so the name can settle the code page of a
  // table whose header gives none.
  for (int i = 0; i < blocks.size(); ++i)
    s.records << record(s, {"Zo\xEB" + QByteArray::number(i), right(QByteArray::number(blocks[i]), 10)});
  const QString path = QDir(folder).filePath(name + QStringLiteral(".dbf"));
  testing_support::writeFile(path, buildTable(s));
  testing_support::writeFile(
      QDir(folder).filePath(fox ? name.toUpper() + QStringLiteral(".FPT") : name + QStringLiteral(".dbt")),
      memoFile);
  return path;
}

QString longMemoProblem(const QString& path, quint8 version, const QByteArray& table,
                        const QByteArray& memo, qint64 memoBytes) {
  const bool fox = version >= 0x30 && version <= 0x32;
  const QString memoPath =
      dbf::MemoFile::findBeside(path, fox ? dbf::MemoKind::FoxPro : dbf::MemoKind::Dbase3);
  if (testing_support::readFile(path) != table) return QStringLiteral("the table file changed");
  if (testing_support::readFile(memoPath) != memo) return QStringLiteral("the memo file changed");
  if (!fox) return QString();
  const QJsonArray live = dbfread(path)[QStringLiteral("live")].toArray();
  // A dbfread run without usable output yields an empty object, which shows up here as 0 records.
  if (live.size() != 2) return QStringLiteral("dbfread read %1 records").arg(live.size());
  const QString read = live[0].toObject()[QStringLiteral("NOTES")].toString();
  if (read != longMemo(memoBytes))
    return QStringLiteral("dbfread read a memo of %1 characters").arg(read.size());
  return QString();
}

QJsonObject dbfread(const QString& path, const QString& encoding) {
  QByteArray out, err;
  const QString script = qEnvironmentVariable("SUITE_SOURCE_DIR") +
                         QStringLiteral("/tests/platform/dbf/dbfread_dump.py");
  const int rc = testing_support::runProgram(QStringLiteral("/usr/bin/python3"),
                                             {script, path, encoding}, &out, &err);
  if (rc != 0) qWarning("dbfread failed: %s", err.constData());
  return QJsonDocument::fromJson(out).object();
}

const QList<MemoEdit>& memoEdits() {
  // Built on first use and kept until the program ends, so the reference stays valid. In the row
  // with mixed line ends CR LF comes first and twice, LF once, and the typed line is expected to
  // end in CR LF.
  static const QList<MemoEdit> all = {
      {"CR LF", "short memo\r\nline two", false, "short memo\r\nline twoX"},
      {"lone CR", "one\rtwo", false, "one\rtwoX"},
      {"LF", "one\ntwo", false, "one\ntwoX"},
      {"no-break spaces and a tab", "a\xA0" "b\tc\r\nd\xA0", false, "a\xA0" "b\tc\r\nd\xA0X"},
      {"a line typed into CR LF", "x\r\ny\r\nz\nw", true, "x\r\ny\r\nz\nw\r\nX"},
      {"a line typed into lone CRs", "p\rq\rr", true, "p\rq\rr\rX"},
      {"a byte Windows-1252 leaves undefined", "a\x81" "b\r\nc", false, "a\x81" "b\r\ncX"},
  };
  return all;
}

}  // namespace dbf_testing
