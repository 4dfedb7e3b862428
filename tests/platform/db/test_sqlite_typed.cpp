// What a value typed into a SQLite cell becomes in the file, read back by Python's sqlite3
// (hex(), typeof(), quote()): a text that is no UTF-8 keeps the bytes of every character the
// user did not type, and a number the column cannot hold exactly is refused naming the column.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "tests/platform/db/SourceHelpers.h"
#include "tests/support/RunPython.h"

namespace {

using testing_support::pythonRows;
using testing_support::runPython;

class SqliteTyped : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
};

const QChar kStray(QChar::ReplacementCharacter);

}  // namespace

// A cell shows each byte that is no part of a UTF-8 character as one replacement character; a
// letter typed at the end, in the middle or over another character writes what was typed and
// gives every other byte back as stored (a Latin-1 text with CR LF, an emoji beside a stray
// byte, a column of no type); a stray byte the user deleted is gone, and a UTF-8 text is
// written as before.
TEST_F(SqliteTyped, ATextThatIsNoUtf8KeepsTheBytesNotTyped) {
  const QString file = path("bytes.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute('CREATE TABLE notes (name TEXT, t TEXT, u)')\n"
      "rows = [('stray', '61FF62'), ('latin1', '6CE9E90D0A6C696E65'), ('latin1 middle', '6CE9E90D0A6C696E65'),\n"
      "        ('deleted', '61FF62'), ('emoji', 'F09F98802DFF'), ('utf8', 'C3A9')]\n"
      "for name, h in rows:\n"
      "    c.execute('INSERT INTO notes VALUES (?, CAST(X\\'%s\\' AS TEXT), CAST(X\\'%s\\' AS TEXT))' % (h, h), (name,))\n"
      "c.commit()\n",
      {file});
  const struct {
    const char* name;
    int column;
    QString shown;  // what the cell gives an editor
    std::function<QString(QString)> edit;
    const char* written;  // hex() of the cell afterwards
  } cases[] = {
      {"stray", 1, "a" + QString(kStray) + "b", [](QString s) { return s + "X"; }, "61FF6258"},
      {"latin1", 1, "l" + QString(2, kStray) + "\r\nline", [](QString s) { return s + "X"; }, "6CE9E90D0A6C696E6558"},
      {"latin1 middle", 1, "l" + QString(2, kStray) + "\r\nline", [](QString s) { return s.insert(1, "Z"); },
       "6C5AE9E90D0A6C696E65"},
      {"deleted", 1, "a" + QString(kStray) + "b", [](QString s) { return s.remove(1, 1); }, "6162"},
      {"emoji", 1, QStringLiteral("😀-") + kStray, [](QString s) { return s.replace("-", "+"); }, "F09F98802BFF"},
      {"emoji", 2, QStringLiteral("😀-") + kStray, [](QString s) { return s.replace("😀", "😁"); }, "F09F98812DFF"},
      {"utf8", 1, QStringLiteral("é"), [](QString s) { return s + "X"; }, "C3A958"},
  };
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "notes");
  ASSERT_TRUE(t);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    int row = 0;
    while (row < t->count() && t->value(row, 0).toString() != k.name) ++row;
    ASSERT_LT(row, t->count());
    const QString shown = t->data(t->index(row, k.column), Qt::EditRole).toString();
    ASSERT_TRUE(shown == k.shown) << shown.toStdString();
    ASSERT_TRUE(t->setData(t->index(row, k.column), k.edit(shown))) << t->errorString().toStdString();
    const QString column = k.column == 1 ? "t" : "u";
    EXPECT_EQ(pythonRows(file, QStringLiteral("SELECT typeof(%1), hex(%1) FROM notes WHERE name = '%2'")
                                   .arg(column, k.name))
                  .join(", ")
                  .toStdString(),
              std::string("text|") + k.written);
  }
}

// A number the column cannot hold exactly is refused naming the column and what it holds, and the
// file keeps what it held: a whole number past 64 bits typed, or the real it became when it was
// read as a number; past 2^53 in a REAL column; a real past the largest. A column of no type keeps
// a long whole number as the text typed; every number a column holds exactly is written as it is.
TEST_F(SqliteTyped, ANumberAColumnCannotHoldExactlyIsRefusedNamingTheColumn) {
  const QString file = path("numbers.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute('CREATE TABLE nums (i INTEGER, r REAL, n NUMERIC, u)')\n"
      "c.execute(\"INSERT INTO nums VALUES (1, 1.5, 2, 'x')\")\n"
      "c.commit()\n",
      {file});
  const QString wholes = "holds whole numbers from -9223372036854775808 to 9223372036854775807.";
  const QString exactReals = "holds whole numbers from -9007199254740992 to 9007199254740992.";
  const struct {
    int column;
    QVariant typed;
    QString refusal;     // "" when written
    const char* stored;  // typeof|quote afterwards
  } cases[] = {
      {0, "12345678901234567890", "\"12345678901234567890\" cannot be stored exactly. i " + wholes, "integer|1"},
      {0, "-9223372036854775809", "\"-9223372036854775809\" cannot be stored exactly. i " + wholes, "integer|1"},
      {0, 12345678901234567890.0, "The number cannot be stored exactly. i " + wholes, "integer|1"},
      {0, -9223372036854775809.0, "The number cannot be stored exactly. i " + wholes, "integer|1"},
      {2, "12345678901234567890", "\"12345678901234567890\" cannot be stored exactly. n " + wholes, "integer|2"},
      {1, "12345678901234567890", "\"12345678901234567890\" cannot be stored exactly. r " + exactReals, "real|1.5"},
      {1, qlonglong(9007199254740993), "\"9007199254740993\" cannot be stored exactly. r " + exactReals, "real|1.5"},
      {1, "1e400",
       "\"1e400\" is not a number r can hold: it holds numbers from -1.7976931348623157e+308 to "
       "1.7976931348623157e+308.",
       "real|1.5"},
      {0, "9223372036854775807", "", "integer|9223372036854775807"},
      {0, qlonglong(-9223372036854775807LL - 1), "", "integer|-9223372036854775808"},
      {1, qlonglong(9007199254740992), "", "real|9.00719925474099199994e+15"},
      {3, "12345678901234567890", "", "text|'12345678901234567890'"},
      {3, "-9223372036854775809", "", "text|'-9223372036854775809'"},
  };
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "nums");
  ASSERT_TRUE(t);
  const char* names[] = {"i", "r", "n", "u"};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(names[k.column]) + " <- " + k.typed.toString().toStdString());
    EXPECT_EQ(t->valueRefusal(k.column, k.typed).toStdString(), k.refusal.toStdString());
    EXPECT_EQ(t->setData(t->index(0, k.column), k.typed), k.refusal.isEmpty()) << t->errorString().toStdString();
    if (!k.refusal.isEmpty()) {
      EXPECT_EQ(t->errorString().toStdString(), k.refusal.toStdString());
    }
    EXPECT_EQ(pythonRows(file, QStringLiteral("SELECT typeof(%1), quote(%1) FROM nums").arg(names[k.column]))
                  .join(", ")
                  .toStdString(),
              k.stored);
  }
}
