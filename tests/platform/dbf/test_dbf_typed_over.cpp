// Texts and memos holding a byte their code page leaves undefined (0x81 in Windows-1252, a lead
// byte standing alone in CP932) or a character that two byte sequences read alike (CP932), edited
// as the editors do: the text as shown, with a letter typed into it. The typed letter is the one
// change: cmp finds no other byte of the table changed, dbfread reads every stored byte back.
// Where a kept byte would join the typed ones into another character, the edit is refused naming
// that byte, and neither file changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

struct Written {
  QString table;
  QString memo;
};

// NAME C(8), NOTES M, two records whose name and memo both hold `text`; FoxPro 2 (version 0xF5)
// keeps its memos in "<NAME>.FPT", dBase III (0x83) in "<name>.dbt".
Written writeTable(const QString& folder, quint8 version, quint8 language, const QByteArray& text) {
  TableSpec s;
  s.version = version;
  s.language = language;
  s.fields = {{"NAME", 'C', 8}, {"NOTES", 'M', 10}};
  const bool fox = version == 0xF5;
  QList<quint32> blocks;
  const QByteArray memo = fox ? buildFpt({text, text}, 64, &blocks) : buildDbt3({text, text}, &blocks);
  for (quint32 block : blocks) s.records << record(s, {text, right(QByteArray::number(block), 10)});
  const Written w{QDir(folder).filePath(QStringLiteral("typed.dbf")),
                  QDir(folder).filePath(fox ? QStringLiteral("TYPED.FPT") : QStringLiteral("typed.dbt"))};
  writeFile(w.table, buildTable(s));
  writeFile(w.memo, memo);
  return w;
}

using Typing = QString (*)(const QString& shown);
QString atEnd(const QString& shown) { return shown + u'X'; }
QString atStart(const QString& shown) { return u'X' + shown; }
QString lastReplaced(const QString& shown) { return shown.chopped(1) + u'Z'; }
QString strayDeleted(const QString& shown) { return QString(shown).remove(QChar(0xFFFD)); }
QString cyrillicAtEnd(const QString& shown) { return shown + QChar(0x0416); }

struct TypedCase {
  const char* what;
  quint8 version;
  quint8 language;
  QByteArray stored;
  Typing typing;
  QByteArray written;            // the text's bytes after the edit; none when it is refused
  const char* nameRefusal = "";  // what the edit of NAME, and of NOTES, is refused with
  const char* memoRefusal = "";
};

const QList<TypedCase>& typedCases() {
  static const QList<TypedCase> all = {
      {"Windows-1252, dBase III: X at the end", 0x83, 0x03, "a\x81" "b", atEnd, "a\x81" "bX"},
      {"Windows-1252, dBase III: X at the start", 0x83, 0x03, "a\x81" "b", atStart, "Xa\x81" "b"},
      {"Windows-1252, dBase III: the letter after the byte retyped", 0x83, 0x03, "a\x81" "b",
       lastReplaced, "a\x81" "Z"},
      {"Windows-1252, dBase III: the byte itself deleted", 0x83, 0x03, "a\x81" "b", strayDeleted, "ab"},
      {"Windows-1252, FoxPro: X at the end", 0xF5, 0x03, "\x8D" "a\x81", atEnd, "\x8D" "a\x81X"},
      {"CP932: a character two sequences read alike, X at the end", 0x83, 0x13, "\x87\x90", atEnd,
       "\x87\x90X"},
      {"CP932: a lead byte alone at the end, X at the start", 0x83, 0x13, "\x82\xA0\x81", atStart,
       "X\x82\xA0\x81"},
      {"CP932: a lead byte alone at the end, X after it (they would read as one character)", 0x83,
       0x13, "\x82\xA0\x81", atEnd, {},
       "NAME holds the byte 0x81, which code page CP932 does not define: it cannot be edited here.",
       "NOTES holds the byte 0x81, which code page CP932 does not define: it cannot be edited here."},
      {"Windows-1252: a letter the code page lacks typed", 0x83, 0x03, "a\x81" "b", cyrillicAtEnd, {},
       "NAME: \"a\xEF\xBF\xBD" "b\xD0\x96\" holds characters that code page CP1252 cannot store.",
       "NOTES: the text holds characters that code page CP1252 cannot store."},
  };
  return all;
}

// The field's text as the grid shows it, with the case's typing.
QString typedInto(const dbf::Table& t, int field, const TypedCase& c) {
  QByteArray raw;
  if (!t.readRecord(0, &raw)) return QStringLiteral("<unreadable>");
  return c.typing(t.text(raw.constData(), field));
}

}  // namespace

TEST(DbfTypedOver, ATextTypedIntoKeepsTheStoredBytesOfWhatWasNotTyped) {
  for (const TypedCase& c : typedCases()) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const Written w = writeTable(dir.path(), c.version, c.language, c.stored);
    const QByteArray table = readFile(w.table), memo = readFile(w.memo);
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(w.table, fixedClock())) << t.errorString().toStdString();
      ASSERT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
      const int name = t.fieldIndex(QStringLiteral("NAME")), notes = t.fieldIndex(QStringLiteral("NOTES"));
      const bool refused = c.written.isNull();
      for (const int field : {name, notes}) {
        const std::string refusal = field == name ? c.nameRefusal : c.memoRefusal;
        const dbf::Changes change{{field, typedInto(t, field, c)}};
        QString why;
        // What is checked before the record is at hand lets through a stand-in for a stored byte.
        if (!refused) {
          EXPECT_TRUE(t.validate(change, &why)) << why.toStdString();
        }
        EXPECT_NE(t.updateRecord(0, change), refused) << t.errorString().toStdString();
        if (refused) {
          EXPECT_EQ(t.errorString().toStdString(), refusal);
        }
        if (field != name || refused) continue;
        // The name's bytes and the header's date changed; no other byte of either file.
        QByteArray expected = table;
        expected.replace(dbf::kOffDate, 3, dbf::headerDateBytes(fixedToday()));
        const qsizetype at = t.header().headerLength + t.fields()[name].offset;
        expected.replace(at, 8, c.written.leftJustified(8, ' '));
        EXPECT_TRUE(readFile(w.table) == expected)
            << "the table holds " << readFile(w.table).toHex(' ').toStdString() << "\nexpected "
            << expected.toHex(' ').toStdString();
        EXPECT_TRUE(readFile(w.memo) == memo) << "the memo file changed";
      }
    }
    if (c.written.isNull()) {
      EXPECT_TRUE(readFile(w.table) == table) << "the table changed";
      EXPECT_TRUE(readFile(w.memo) == memo) << "the memo file changed";
      continue;
    }
    // Read as Latin-1, every byte is a character of its own: the bytes themselves.
    const QJsonArray live = dbfread(w.table, QStringLiteral("latin-1"))["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    const auto bytesOf = [&](int row, const char* field) {
      return live[row].toObject()[QLatin1String(field)].toString().toLatin1().toHex(' ').toStdString();
    };
    EXPECT_EQ(bytesOf(0, "NAME"), c.written.toHex(' ').toStdString());
    EXPECT_EQ(bytesOf(0, "NOTES"), c.written.toHex(' ').toStdString());
    EXPECT_EQ(bytesOf(1, "NAME"), c.stored.toHex(' ').toStdString());
    EXPECT_EQ(bytesOf(1, "NOTES"), c.stored.toHex(' ').toStdString());
  }
}
