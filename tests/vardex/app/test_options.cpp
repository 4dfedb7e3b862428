/*
 * Checks the options file, a list of 42 lines in which a value is known by its position alone.
 * options::render turns the two field structs into lines and options::apply reads lines back into
 * them; MakePath and GetPath do the same with a file on disk. Because position is everything, many
 * cases are about what happens when a line is empty, malformed, missing or split. The write tests
 * also look at the exact bytes and at what a refused write leaves behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocale>
#include <QTemporaryDir>

#include "common/textfile.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/OptionsDefaults.h"
#include "vardex/app/OptionsFile.h"

using namespace vardex;

namespace {

const QStringList& kDefaultLines = kDefaultOptionLines;

// The two structs that a read fills together. The globals start from the defaults, so a case can
// tell a field the reader never reached from one it set to zero.
struct Fields {
  TMainFields main;
  TGlobals globals;
  Fields() { SetDefaultOptions(globals); }
};

// The defaults with some lines replaced (1-based).
QStringList defaultsWith(const QList<QPair<int, QString>>& changes) {
  QStringList lines = kDefaultLines;
  // Line numbers count from 1 as in the file, so {10, "eight"} lands at index 9. The list is a
  // copy; the shared defaults stay as they are.
  for (const auto& [line, text] : changes) lines[line - 1] = text;
  return lines;
}

}  // namespace

TEST(OptionsFile, DefaultsRenderAsTheFortyTwoLines) {
  Fields f;
  ASSERT_EQ(kDefaultLines.size(), options::kLineCount);
  EXPECT_EQ(options::render(f.main, f.globals), kDefaultLines);
  Fields back;
  // Clears the defaults that Fields put in, so what is rendered afterwards must have come from the
  // lines.
  back.globals = TGlobals{};
  EXPECT_TRUE(options::apply(kDefaultLines, &back.main, &back.globals));
  EXPECT_EQ(options::render(back.main, back.globals), kDefaultLines);
  EXPECT_DOUBLE_EQ(back.globals.THUMB_HEIGHT, 2.2);
  EXPECT_TRUE(back.globals.DATAGRIDLINES_FLG);
}

TEST(OptionsFile, SetDefaultOptionsLeavesTheUntouchedFields) {
  TGlobals g;
  g.FROM_EMAIL = "me@example.org";
  g.CATALOG_FILE = "/c.sdb";
  g.CATLFOLDER_FLG = true;
  g.TOEMAIL3 = "x";
  // Sets some fields and leaves others: TOEMAIL3 is emptied, while the sender, the catalog file
  // and its flag survive. Calling it on a used struct is therefore not a full reset.
  SetDefaultOptions(g);
  EXPECT_EQ(g.FROM_EMAIL, "me@example.org");
  EXPECT_EQ(g.CATALOG_FILE, "/c.sdb");
  EXPECT_TRUE(g.CATLFOLDER_FLG);
  EXPECT_EQ(g.TOEMAIL3, "");
  EXPECT_EQ(g.MEDIA_VOLUME, -600);
  EXPECT_EQ(g.DOCFONTCOLOR, 0x800000);
}

TEST(OptionsFile, RealsHaveTheirFixedForm) {
  const QList<QPair<double, QString>> cases = {
      {2.2, " 2.20000000000000E+0000"},  {0.0, " 0.00000000000000E+0000"},
      {-1.5, "-1.50000000000000E+0000"}, {1e-5, " 1.00000000000000E-0005"},
      {123456.789, " 1.23456789000000E+0005"}, {1e100, " 1.00000000000000E+0100"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(options::formatReal(value), text) << value;
    // A blank or minus, one digit, the point, fourteen decimals, E, the exponent's sign and four
    // digits: 1+1+1+14+1+1+4 = 23.
    EXPECT_EQ(options::formatReal(value).size(), 23);
  }
}

// Two endings are told apart. When the lines run out, the remaining fields become zero, empty or
// false and apply returns true; when a number cannot be read, apply returns false and the later
// fields keep what they had.
TEST(OptionsFile, ReadCases) {
  struct Case {
    const char* name;
    QStringList lines;
    bool complete;
    std::function<void(const Fields&)> check;
  };
  const QList<Case> cases = {
      {"seven lines: values, then zero, empty and false",
       {"/f", "/l.txt", "10", "20", "300", "400", "5"}, true,
       [](const Fields& f) {
         EXPECT_EQ(f.main.CURRENT_FOLDER, "/f");
         EXPECT_EQ(f.main.LASTFILE_NAME, "/l.txt");
         EXPECT_EQ(f.main.WINLEFT, 10);
         EXPECT_EQ(f.main.WINTOP, 20);
         EXPECT_EQ(f.main.WINHEIGHT, 300);
         EXPECT_EQ(f.main.WINWIDTH, 400);
         EXPECT_EQ(f.main.CMBFILTER_INDEX, 5);
         // The default was 2.2, so the zero shows that running out of lines overwrites the field.
         EXPECT_EQ(f.globals.THUMB_HEIGHT, 0.0);
         EXPECT_EQ(f.globals.THUMB_WIDTH, 0.0);
         EXPECT_EQ(f.globals.THUMB_BITS, 0);
         EXPECT_EQ(f.globals.HELPWIN_LEFT, 0);
         EXPECT_EQ(f.globals.HELPWIN_WIDTH, 0);
         EXPECT_EQ(f.globals.MEDIA_VOLUME, 0);
         EXPECT_EQ(f.globals.DOCFONTCOLOR, 0);
         EXPECT_EQ(f.globals.DOCFONT, "");
         EXPECT_EQ(f.globals.GRIDFONT, "");
         EXPECT_FALSE(f.globals.DATAGRIDLINES_FLG);
       }},
      {"empty line 3 shifts the numbers until the real meets an integer",
       defaultsWith({{1, "/f"}, {3, ""}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}}), false,
       [](const Fields& f) {
         EXPECT_EQ(f.main.WINLEFT, 4);
         EXPECT_EQ(f.main.WINTOP, 5);
         EXPECT_EQ(f.main.WINHEIGHT, 6);
         EXPECT_EQ(f.main.WINWIDTH, 7);
         EXPECT_EQ(f.main.CMBFILTER_INDEX, 0);
         EXPECT_DOUBLE_EQ(f.globals.THUMB_HEIGHT, 2.2);
         EXPECT_EQ(f.globals.HELPWIN_LEFT, 500);
         EXPECT_TRUE(f.globals.DATAGRIDLINES_FLG);
       }},
      {"letters in line 10 keep the defaults from there on",
       defaultsWith({{8, "3.5"}, {9, " 4.00000000000000E+0000"}, {10, "eight"}, {11, "7"}}),
       false,
       [](const Fields& f) {
         EXPECT_DOUBLE_EQ(f.globals.THUMB_HEIGHT, 3.5);
         EXPECT_DOUBLE_EQ(f.globals.THUMB_WIDTH, 4.0);
         EXPECT_EQ(f.globals.THUMB_BITS, 8);
         EXPECT_EQ(f.globals.HELPWIN_LEFT, 500);
         EXPECT_EQ(f.globals.DOCFONT, "Arial");
       }},
      {"booleans: TRUE in any case",
       defaultsWith({{35, "true"}, {36, "True"}, {37, "yes"}, {38, "1"}, {39, ""},
                     {40, " TRUE"}, {41, "tRuE"}, {42, "FALSE"}}),
       true,
       [](const Fields& f) {
         EXPECT_TRUE(f.globals.BOLDTEXT_FLG);
         EXPECT_TRUE(f.globals.GRIDLINES_FLG);
         EXPECT_FALSE(f.globals.HTMLSOURCE_FLG);
         EXPECT_FALSE(f.globals.WINMAX_FLG);
         EXPECT_FALSE(f.globals.CATLFOLDER_FLG);
         EXPECT_FALSE(f.globals.MAXMEDIA_FLG);
         EXPECT_TRUE(f.globals.STARTTIPS_FLG);
         EXPECT_FALSE(f.globals.DATAGRIDLINES_FLG);
       }},
      {"a typed mask's -1 and blanks around numbers",
       defaultsWith({{7, "-1"}, {10, "  16  "}, {11, "12 pixels"}}), true,
       [](const Fields& f) {
         EXPECT_EQ(f.main.CMBFILTER_INDEX, -1);
         EXPECT_EQ(f.globals.THUMB_BITS, 16);
         // A blank ends the number and the rest of the line is dropped, so "12 pixels" gives 12.
         EXPECT_EQ(f.globals.HELPWIN_LEFT, 12);
       }},
      {"a number beyond 32 bits stops the reading",
       defaultsWith({{3, "99999999999"}, {4, "9"}}), false,
       [](const Fields& f) {
         EXPECT_EQ(f.main.WINLEFT, 0);
         EXPECT_EQ(f.main.WINTOP, 0);
       }},
      {"texts keep their blanks", defaultsWith({{1, " /a b "}, {33, "Times New Roman"}}), true,
       [](const Fields& f) {
         EXPECT_EQ(f.main.CURRENT_FOLDER, " /a b ");
         EXPECT_EQ(f.globals.DOCFONT, "Times New Roman");
       }},
      {"nothing at all", {}, true,
       [](const Fields& f) {
         EXPECT_EQ(f.globals.THUMB_BITS, 0);
         EXPECT_FALSE(f.globals.DATAGRIDLINES_FLG);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh fields for each case, so a kept default cannot be left over from the case before.
    Fields f;
    EXPECT_EQ(options::apply(c.lines, &f.main, &f.globals), c.complete);
    c.check(f);
  }
}

TEST(OptionsFile, WrittenRealsIgnoreTheLocale) {
  const QLocale before;
  // German writes a decimal comma. The default locale belongs to the whole process, so it is put
  // back at the end; the checks between are EXPECTs, which do not leave the test early and skip
  // that.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Fields f;
  f.globals.THUMB_WIDTH = 3.25;
  const QStringList lines = options::render(f.main, f.globals);
  EXPECT_EQ(lines.at(7), " 2.20000000000000E+0000");
  EXPECT_EQ(lines.at(8), " 3.25000000000000E+0000");
  Fields back;
  // Reading ignores the locale as well: "2,5" is refused even under German, and "2.5" is taken.
  EXPECT_TRUE(options::apply(defaultsWith({{8, "2,5"}}), &back.main, &back.globals) == false);
  EXPECT_TRUE(options::apply(defaultsWith({{8, "2.5"}}), &back.main, &back.globals));
  EXPECT_DOUBLE_EQ(back.globals.THUMB_HEIGHT, 2.5);
  QLocale::setDefault(before);
}

TEST(OptionsFile, ALineBreakInsideAValueCannotShiftTheLines) {
  Fields f;
  f.main.CURRENT_FOLDER = "/odd\nname";
  f.globals.FROM_EMAIL = "a\r\nb";
  const QStringList lines = options::render(f.main, f.globals);
  ASSERT_EQ(lines.size(), 42);
  // A value holding a line break is written as an empty line, not cut or joined. Texts do not skip
  // empty lines when read, so the values after it keep their places.
  EXPECT_EQ(lines.at(0), "");
  EXPECT_EQ(lines.at(20), "");
  EXPECT_EQ(lines.at(41), "TRUE");
}

TEST(OptionsFile, GetPathAndMakePathOnDisk) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Options.INI");
  Fields f;
  f.main.LASTFILE_NAME = "/before";
  // Not the same as applying an empty list: LASTFILE_NAME is cleared, but the grid-line flag is
  // still true, as the last line written below shows.
  EXPECT_EQ(GetPath(path, &f.main, &f.globals), "");  // missing
  EXPECT_EQ(f.main.LASTFILE_NAME, "");

  f.main.LASTFILE_NAME = "/caf\u00e9.txt";
  f.main.WINLEFT = 33;
  ASSERT_TRUE(MakePath(path, f.main, f.globals));
  const QByteArray bytes = testing_support::readFile(path);
  // One line end for each of the 42 lines, the last included.
  EXPECT_EQ(bytes.count("\r\n"), 42);
  EXPECT_TRUE(bytes.endsWith("TRUE\r\n"));
  EXPECT_TRUE(bytes.contains("/caf\xc3\xa9.txt\r\n"));

  Fields back;
  EXPECT_EQ(GetPath(path, &back.main, &back.globals), path);
  EXPECT_EQ(back.main.LASTFILE_NAME, "/caf\u00e9.txt");
  EXPECT_EQ(back.main.WINLEFT, 33);

  // LF endings, a byte-order mark and a Windows-1252 line are read as well.
  testing_support::writeFile(path, "\xEF\xBB\xBF/x\n/caf\xE9.txt\n1\n2\n3\n4\n5\n");
  Fields other;
  // The lone byte E9 is not valid UTF-8 and is read as é from Windows-1252, and the mark must not
  // end up in front of "/x". Seven lines are enough for GetPath to return the path.
  EXPECT_EQ(GetPath(path, &other.main, &other.globals), path);
  EXPECT_EQ(other.main.CURRENT_FOLDER, "/x");
  EXPECT_EQ(other.main.LASTFILE_NAME, "/caf\u00e9.txt");
  EXPECT_EQ(other.main.CMBFILTER_INDEX, 5);
}

TEST(OptionsFile, WhatIsNotARegularFileIsNotRead) {
  QTemporaryDir dir;
  Fields f;
  ASSERT_TRUE(QDir(dir.path()).mkdir("Options.INI"));
  EXPECT_EQ(GetPath(dir.filePath("Options.INI"), &f.main, &f.globals), "");
  const QString fifo = dir.filePath("fifo.INI");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(GetPath(fifo, &f.main, &f.globals), "");  // returns at once, never blocks
  // The folders above the file are not created; the write just fails.
  EXPECT_FALSE(MakePath(dir.filePath("missing/folder/Options.INI"), f.main, f.globals));
}

TEST(OptionsFile, AFailedWriteLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Options.INI");
  Fields f;
  ASSERT_TRUE(MakePath(path, f.main, f.globals));
  const QByteArray before = testing_support::readFile(path);

  // A user who may not write into the folder: the write fails. The privileges are dropped in
  // a child process, since the tests run as root.
  Fields longer;
  longer.main.CURRENT_FOLDER = "/somewhere/else";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. The exit
    // code is 2 if the drop failed, 1 if the write succeeded and 0 if it was refused. _exit skips
    // the exit handlers inherited from the parent, and leaving by return instead would run the
    // child's QTemporaryDir destructor and delete the folder the parent still checks.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(MakePath(path, longer.main, longer.globals) ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const bool written = WEXITSTATUS(status) != 0;
  EXPECT_FALSE(written);
  // Code 2 also counts as written above, so this check tells a failed setup from a write that went
  // through.
  EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop privileges";
  EXPECT_EQ(testing_support::readFile(path), before);
  // Hidden files are listed too, so a leftover temporary file would show.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Options.INI"}));
}
