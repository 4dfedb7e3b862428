/*
 * Checks reading RTF into a QTextDocument, writing it back, and loading and saving such documents
 * as files. Reader tests feed in literal RTF and compare either the raw text from plainOf or the
 * formatted runs from runsOf. Writer tests send sampleDocument through writeRtf and readRtf and
 * compare the runs on both sides, so they depend on the reader being right. The file tests add a
 * temporary folder and look at how content, file type and size decide the result.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <sys/stat.h>

#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/support/TestFiles.h"

namespace {

// Reads into a fresh document and returns its text with a newline between paragraphs. A refused
// read is recorded as a failure with the RTF shown, but the caller still gets whatever text there
// is.
QString plainOf(const QByteArray& rtf) {
  QTextDocument doc;
  EXPECT_TRUE(richtext::readRtf(rtf, &doc)) << rtf.constData();
  // The raw text keeps line separators and no-break spaces that toPlainText() flattens.
  return doc.toRawText().replace(QChar(QChar::ParagraphSeparator), u'\n');
}

// One run of equal formatting, as the reader and writer see it.
struct TextRun {
  QString text;
  bool bold;
  bool italic;
  bool underline;
  // 0 when the format sets no size.
  double points;
  QString color;  // empty: no colour of its own
  QString family;
  bool operator==(const TextRun&) const = default;
};

// Lets a failed comparison print both runs in readable form.
std::ostream& operator<<(std::ostream& os, const TextRun& r) {
  return os << '"' << r.text.toStdString() << "\" b" << r.bold << " i" << r.italic << " u"
            << r.underline << " " << r.points << "pt " << r.color.toStdString() << " "
            << r.family.toStdString();
}

// Runs of the document, merged where neighbours look the same; paragraphs end in "\n".
std::vector<TextRun> runsOf(const QTextDocument& doc) {
  std::vector<TextRun> runs;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      const QFont font = f.font();
      TextRun run{it.fragment().text(),
              font.bold(),
              font.italic(),
              font.underline(),
              f.fontPointSize(),
              f.foreground().style() == Qt::NoBrush ? QString() : f.foreground().color().name(),
              f.fontFamilies().toStringList().value(0)};
      if (!runs.empty()) {
        // A copy of the last run is given the new text, so that == compares only the formatting.
        // If the rest matches, the text is appended to the existing run, even across a paragraph
        // end: "a\n" followed by "b" in the same format becomes "a\nb".
        TextRun probe = runs.back();
        probe.text = run.text;
        if (probe == run) {
          runs.back().text += run.text;
          continue;
        }
      }
      runs.push_back(run);
    }
    if (block.next().isValid()) {
      // A document that starts with an empty paragraph has no run yet to carry its newline, so a
      // run without formatting is added for it.
      if (runs.empty()) runs.push_back(TextRun{});
      runs.back().text += u'\n';
    }
  }
  return runs;
}

// Besides plain words, the cases cover line ends and code pages. A bare line break in the RTF is
// ignored, while a backslash before one ends the paragraph. Hex bytes follow the font's charset
// where it has one: \'c0 is А in the charset 204 font and À after switching back to \f0.
TEST(RtfRead, TextOfTheCommonSubset) {
  struct Case {
    const char* rtf;
    // Only body text is expected: font tables, document information, pictures, headers, footers
    // and unknown \* groups leave nothing behind, while a field leaves its result. \bin3 swallows
    // exactly three bytes, here {}\, so those braces open and close no group and the b after them
    // is text.
    QString text;
  } cases[] = {
      {R"({\rtf1 Hello})", "Hello"},
      {"{\\rtf1 one\\par two\\line three\\tab four}", QString("one\ntwo") + QChar(0x2028) + "three\tfour"},
      {"{\\rtf1 a\r\nb\\\r\nc}", "ab\nc"},
      {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80})", QString::fromUtf8("café €")},
      {R"({\rtf1\ansi caf\'E9 \'C0\'c0})", QString::fromUtf8("café ÀÀ")},
      {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", QString::fromUtf8("Аб")},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial Cyr;}}\f1 \'c0\f0 \'c0})",
       QString::fromUtf8("АÀ")},
      {R"({\rtf1 \u1046?\u1078?})", QString::fromUtf8("Жж")},
      {R"({\rtf1 \uc2\u1046??x})", QString::fromUtf8("Жx")},
      {R"({\rtf1 \uc0\u1046 x})", QString::fromUtf8("Жx")},
      {R"({\rtf1 \u233\'e9x})", QString::fromUtf8("éx")},
      {R"({\rtf1 {\uc2 a}\u1046?b})", QString::fromUtf8("aЖb")},
      {R"({\rtf1 \u-10179?\u-8704?})", QString::fromUtf8("😀")},
      {R"({\rtf1 \u-3913?})", QString(QChar(0xF0B7))},
      {R"({\rtf1 \u1046{\b x}})", QString::fromUtf8("Жx")},
      {R"({\rtf1 a\\b\{c\}})", "a\\b{c}"},
      {R"({\rtf1 a\~b\emdash c\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
       QString::fromUtf8("a\u00a0b—c–‘’“”•")},
      {R"({\rtf1{\*\generator Writer 1.0;}{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}x})",
       "x"},
      {R"({\rtf1 a{\*\unknowndest hidden {nested} text}b})", "ab"},
      {R"({\rtf1 a{\pict\pngblip 89504e47}b})", "ab"},
      {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})", "link"},
      {R"({\rtf1 a{\header head}{\footer foot}b})", "ab"},
      {"{\\rtf1 a\\bin3 {}\\b}", "ab"},
      {R"({\rtf1 {\upr{ansi}{\*\ud{\u1046?}}}})", QString::fromUtf8("Ж")},
      {R"({\rtf1 inside} after)", "inside"},
      {R"(  {\rtf1 lead})", "lead"},
      {R"({\rtf1 a\unknownword b})", "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plainOf(c.rtf), c.text) << c.rtf;
  }
}

// The space after \b only ends the control word and is not text, so the middle run is "bold". The
// space after the closing brace is text and begins the third run.
TEST(RtfRead, BoldGroupIsBoldAndNothingElse) {
  QTextDocument doc;
  ASSERT_TRUE(richtext::readRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}plain {\b bold} again})", &doc));
  const auto runs = runsOf(doc);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "plain ");
  EXPECT_FALSE(runs[0].bold);
  EXPECT_EQ(runs[1].text, "bold");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[2].text, " again");
  EXPECT_FALSE(runs[2].bold);
  EXPECT_EQ(runs[0].family, "Arial");  // the default font applies before any \f
}

TEST(RtfRead, CharacterFormats) {
  QTextDocument doc;
  ASSERT_TRUE(richtext::readRtf(
      R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman{\*\panose 0}Times New Roman{\*\falt Times};}})"
      R"({\colortbl;\red255\green0\blue0;\red0\green0\blue128;})"
      R"(\f1\fs40\i\ul\cf2 a\ulnone\i0\b b\plain c\cf1\b0 d\cf0 e\ul0\uldb\fs30 f\fs0 g})",
      &doc));
  const auto runs = runsOf(doc);
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0], (TextRun{"a", false, true, true, 20, "#000080", "Times New Roman"}));
  EXPECT_EQ(runs[1], (TextRun{"b", true, false, false, 20, "#000080", "Times New Roman"}));
  EXPECT_EQ(runs[2], (TextRun{"c", false, false, false, 12, "", "Arial"}));
  EXPECT_EQ(runs[3], (TextRun{"d", false, false, false, 12, "#ff0000", "Arial"}));
  EXPECT_EQ(runs[4], (TextRun{"e", false, false, false, 12, "", "Arial"}));
  EXPECT_EQ(runs[5], (TextRun{"f", false, false, true, 15, "", "Arial"}));
  EXPECT_EQ(runs[6], (TextRun{"g", false, false, true, 12, "", "Arial"}));
}

// A closing brace brings back the formatting from before its group. c has bold switched off but
// inherits italic; d gets bold back when that inner group ends, and e loses italic when the outer
// one does.
TEST(RtfRead, GroupsRestoreFormatting) {
  QTextDocument doc;
  ASSERT_TRUE(richtext::readRtf(R"({\rtf1\b a{\i b{\b0 c}d}e})", &doc));
  const auto runs = runsOf(doc);
  ASSERT_EQ(runs.size(), 5u);
  const std::tuple<QString, bool, bool> want[] = {
      {"a", true, false}, {"b", true, true}, {"c", false, true}, {"d", true, true}, {"e", true, false}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(runs[i].text, std::get<0>(want[i]));
    EXPECT_EQ(runs[i].bold, std::get<1>(want[i])) << i;
    EXPECT_EQ(runs[i].italic, std::get<2>(want[i])) << i;
  }
}

// The opening must come first: RTF that follows other text is refused, though the earlier test
// accepts leading spaces. The old text is put in to show that a refusal also empties the document.
TEST(RtfRead, RefusesWhatIsNotRtf) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("hello"), QByteArray("{\\rt"),
                                  QByteArray("rtf1 {\\rtf1 x}")}) {
    QTextDocument doc;
    doc.setPlainText("old");
    EXPECT_FALSE(richtext::readRtf(bytes, &doc)) << bytes.constData();
    EXPECT_TRUE(doc.isEmpty());
  }
}

TEST(RtfRead, MalformedInputNeverBreaksTheReader) {
  // Everything here opens with {\rtf1, so it has to be accepted however badly it goes on: cut-off
  // escapes, numbers beyond the int range, surplus braces, unknown code pages. The NUL case states
  // its length of 16, as a plain literal would end at the NUL.
  const QByteArray cases[] = {
      "{\\rtf1",
      "{\\rtf1 \\",
      "{\\rtf1 \\u",
      "{\\rtf1 \\u-",
      "{\\rtf1 \\'",
      "{\\rtf1 \\'4",
      "{\\rtf1 \\'zz text}",
      "{\\rtf1 }}}}}} more",
      "{\\rtf1 {{{{ open",
      "{\\rtf1 \\fs99999999999999999999 x\\fs-5 y\\cf-3 z\\cf99 w}",
      "{\\rtf1 \\u-99999999999 \\u99999999999 \\uc99999999 \\u65 abc}",
      "{\\rtf1 \\bin999999999",
      "{\\rtf1 \\bin-5 x}",
      "{\\rtf1{\\fonttbl{\\f0",
      "{\\rtf1{\\colortbl\\red999\\green-1\\blue",
      "{\\rtf1 \\f-2147483648 x \\f2147483647 y \\deff-1 \\plain z}",
      "{\\rtf1 \\*\\* \\* }",
      "{\\rtf1 \\u55357? lone high \\u56832? lone low}",
      "{\\rtf1 \\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1 x}",
      QByteArray("{\\rtf1 nul\0byte}", 16),
      "{\\rtf1 \xff\xfe\x80 high bytes}",
      "{\\rtf1\\ansicpg99999 \\'e9}",
      "{\\rtf1\\ansicpg932 \\'82\\'a0 \\'82}",
  };
  for (const QByteArray& bytes : cases) {
    QTextDocument doc;
    EXPECT_TRUE(richtext::readRtf(bytes, &doc)) << bytes.constData();
  }
  // Deep nesting is read without growing without bound, and text after it still arrives.
  QByteArray deep = "{\\rtf1 ";
  // A reader that called itself once for each brace could exhaust the stack at this depth.
  deep += QByteArray(200000, '{') + "deep" + QByteArray(200000, '}');
  EXPECT_EQ(plainOf(deep), "deep");
  QTextDocument lone;
  // 55357 is a high surrogate with no low one after it. It becomes one replacement character, and
  // the ? is still skipped as its fallback.
  ASSERT_TRUE(richtext::readRtf("{\\rtf1 a\\u55357?b}", &lone));
  EXPECT_EQ(lone.toPlainText(), QString("a") + QChar(QChar::ReplacementCharacter) + "b");
}

TEST(RtfRead, MangledDocumentsNeverBreakTheReader) {
  const QByteArray seed =
      R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil Arial;}{\f1\fcharset204 X;}})"
      R"({\colortbl;\red1\green2\blue3;}\pard\plain{\f0\fs24\b bo\'e9ld}\par)"
      R"({\f1\fs30\i \u1046?\uc2\u1047??}{\*\x y}{\field{\*\fldinst a}{\fldrslt b}}\bin2 xy})";
  // The fixed seed makes every run of the test try the same 3000 documents, so a failure can be
  // repeated.
  QRandomGenerator random(1234);
  for (int round = 0; round < 3000; ++round) {
    // Each round starts again from the intact text and makes one to six edits. They remove at most
    // 24 bytes, so the array never becomes empty and bounded() always has a valid range. The
    // inserted characters are ones with a meaning in RTF, which reach more of the reader than
    // random bytes would.
    QByteArray bytes = seed;
    const int edits = 1 + random.bounded(6);
    for (int e = 0; e < edits; ++e) {
      const int at = random.bounded(int(bytes.size()));
      switch (random.bounded(3)) {
        case 0: bytes.remove(at, 1 + random.bounded(4)); break;
        case 1: bytes.insert(at, "{}\\'-0123456789;*u"[random.bounded(18)]); break;
        default: bytes[at] = char(random.bounded(256)); break;
      }
    }
    QTextDocument doc;
    // The result is ignored because an edit may hit the {\rtf1 opening, and then a refusal is
    // right.
    richtext::readRtf(bytes, &doc);  // any result will do, as long as it comes back
  }
  SUCCEED();
}

// Builds the document for the round trips; the parent owns it, so the caller must not delete it.
// Neighbouring pieces differ in format, which keeps them separate runs in runsOf.
QTextDocument* sampleDocument(QObject* parent) {
  auto* doc = new QTextDocument(parent);
  QTextCursor cursor(doc);
  auto format = [](bool bold, bool italic, bool underline, double points, QColor color,
                   const QString& family) {
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    f.setFontPointSize(points);
    // An invalid colour leaves the foreground unset, which runsOf reports as an empty colour.
    // Setting it anyway would give the text a colour of its own.
    if (color.isValid()) f.setForeground(color);
    f.setFontFamilies({family});
    return f;
  };
  cursor.insertText("plain, ", format(false, false, false, 12, {}, "Arial"));
  cursor.insertText("bold", format(true, false, false, 12, {}, "Arial"));
  cursor.insertText(" italic", format(false, true, false, 12, {}, "Arial"));
  cursor.insertText(" under", format(false, false, true, 12, {}, "Arial"));
  cursor.insertBlock();
  cursor.insertText(QString::fromUtf8("big Ærøskøbing café € „quote“"),
                    format(false, false, false, 18, QColor(0, 0, 128), "DejaVu Serif"));
  cursor.insertBlock();
  cursor.insertText(QString::fromUtf8("Жёлтый 中文 ελληνικά עברית 😀"),
                    format(true, true, false, 9.5, QColor(200, 10, 20), "DejaVu Sans"));
  // Tab, line separator, braces and backslash all have a special form in RTF; written as they are,
  // the braces and the backslash would be read as markup.
  cursor.insertText(QString("\ttab") + QChar(0x2028) + "line {braces} back\\slash",
                    format(false, false, false, 10, {}, "Arial"));
  // The second insertBlock() leaves an empty paragraph between the two texts, which shows up as a
  // second newline on the run before it.
  cursor.insertBlock();
  cursor.insertBlock();
  cursor.insertText("after an empty paragraph", format(false, false, false, 12, {}, "Arial"));
  return doc;
}

TEST(RtfWrite, RoundTripKeepsTextAndFormats) {
  QObject owner;
  QTextDocument* original = sampleDocument(&owner);
  const QByteArray rtf = richtext::writeRtf(*original);
  for (char c : rtf) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF must be 7-bit";
  QTextDocument back;
  ASSERT_TRUE(richtext::readRtf(rtf, &back));
  // toPlainText() gives a newline for a line separator as well as for a paragraph end, so this
  // check alone would miss one turning into the other. The runs compared next keep them apart.
  EXPECT_EQ(back.toPlainText(), original->toPlainText());
  const auto want = runsOf(*original);
  const auto got = runsOf(back);
  ASSERT_EQ(got.size(), want.size()) << rtf.constData();
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
  // Written again, the document gives the same bytes: nothing drifts from save to save.
  EXPECT_EQ(richtext::writeRtf(back), rtf);
}

TEST(RtfWrite, FallbacksServeReadersWithoutUnicode) {
  QTextDocument doc;
  doc.setPlainText(QString::fromUtf8("é€Ж"));
  const QByteArray rtf = richtext::writeRtf(doc);
  EXPECT_TRUE(rtf.contains("\\u233\\'e9")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\u8364\\'80")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\u1046?")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\uc1"));
}

TEST(RtfWrite, EmptyDocumentRoundTrips) {
  QTextDocument doc;
  QTextDocument back;
  ASSERT_TRUE(richtext::readRtf(richtext::writeRtf(doc), &back));
  EXPECT_TRUE(back.toPlainText().isEmpty());
}

TEST(DocumentFile, LoadsByContent) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    QByteArray bytes;
    bool rich;
    QString text;
  } cases[] = {
      {"utf8.txt", "caf\xc3\xa9\r\nline two\r\n", false, QString::fromUtf8("café\nline two\n")},
      {"ansi.txt", "caf\xe9\nok \xc3\xa9", false, QString::fromUtf8("café\nok é")},
      {"bom.txt", "\xef\xbb\xbf" "bom", false, "bom"},
      {"mac.txt", "a\rb", false, "a\nb"},
      {"empty.txt", "", false, ""},
      {"doc.rtf", R"({\rtf1 {\b bold} text})", true, "bold text"},
      {"rtf-named.txt", R"({\rtf1 really rtf})", true, "really rtf"},
      {"fake.rtf", "not rtf at all", false, "not rtf at all"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.name);
    testing_support::writeFile(path, c.bytes);
    QTextDocument doc;
    const richtext::LoadResult result = richtext::loadDocument(path, &doc);
    EXPECT_TRUE(result.ok) << c.name << " " << result.error.toStdString();
    EXPECT_EQ(result.rich, c.rich) << c.name;
    EXPECT_EQ(doc.toPlainText(), c.text) << c.name;
  }
}

TEST(DocumentFile, RefusesWhatIsNotARegularFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString big = dir.filePath("big.txt");
  testing_support::writeFile(big, QByteArray(100, 'x'));
  const QString folder = dir.filePath("sub");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Opening a pipe that nobody writes to can block for good, and /dev/zero never ends, so a load
  // that simply opened and read these would hang here instead of failing.
  for (const QString& path : {fifo, folder, dir.filePath("missing.txt"), QString("/dev/zero")}) {
    QTextDocument doc;
    doc.setPlainText("old");
    const richtext::LoadResult result = richtext::loadDocument(path, &doc);
    EXPECT_FALSE(result.ok) << path.toStdString();
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(doc.isEmpty());
  }
  QByteArray bytes;
  // The bound is inclusive: a file of 100 bytes is refused at 99 and read whole at 100.
  EXPECT_FALSE(richtext::readRegularFile(big, &bytes, nullptr, 99));
  EXPECT_TRUE(richtext::readRegularFile(big, &bytes, nullptr, 100));
  EXPECT_EQ(bytes.size(), 100);
}

TEST(DocumentFile, SaveRtfWritesAFileThatLoadsBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QObject owner;
  QTextDocument* doc = sampleDocument(&owner);
  const QString path = dir.filePath("out.rtf");
  ASSERT_TRUE(richtext::saveRtf(path, *doc));
  QTextDocument back;
  const auto result = richtext::loadDocument(path, &back);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.rich);
  EXPECT_EQ(back.toPlainText(), doc->toPlainText());
  QString error;
  // Saving does not create missing folders. It reports failure and fills in the reason when the
  // caller passes a string for it; the first save shows that this argument may be left out.
  EXPECT_FALSE(richtext::saveRtf(dir.filePath("no/such/folder/out.rtf"), *doc, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
