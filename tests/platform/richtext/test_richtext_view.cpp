// What the Documents tab builds on: the bounded load for a view (off any thread), the editor's
// own format, and the HTML, text and PDF writers read back by other programs.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QThread>
#include <QtConcurrent>
#include <sys/stat.h>

#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/TextExport.h"
#include "platform/richtext/ViewLoad.h"
#include "tests/support/TestFiles.h"

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

QTextCharFormat firstRunFormat(const QTextDocument& doc) {
  for (auto it = doc.begin().begin(); !it.atEnd(); ++it) return it.fragment().charFormat();
  return {};
}

TEST(ViewLoad, ReadsByKindAndView) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QTextDocument bold;
  QTextCursor cursor(&bold);
  QTextCharFormat b;
  b.setFontWeight(QFont::Bold);
  cursor.insertText(QString::fromUtf8("é{x}"), b);
  struct Case {
    const char* name;
    QByteArray bytes;
    richtext::ViewAs as;
    bool rich;
    QString text;
  } cases[] = {
      {"r.rtf", richtext::writeRtf(bold), richtext::ViewAs::Rich, true, QString::fromUtf8("é{x}")},
      // The source view shows the codes themselves.
      {"s.rtf", R"({\rtf1 {\b x}})", richtext::ViewAs::Source, false, R"({\rtf1 {\b x}})"},
      {"a.txt", "caf\xe9\r\nline", richtext::ViewAs::Rich, false, QString::fromUtf8("café\nline")},
      {"o.rte", richtext::writeOwnFormat(bold), richtext::ViewAs::OwnFormat, true,
       QString::fromUtf8("é{x}")},
  };
  for (const Case& c : cases) {
    writeFile(dir.filePath(c.name), c.bytes);
    richtext::ViewLoad load = richtext::loadForView(dir.filePath(c.name), c.as, QFont());
    ASSERT_TRUE(load.ok()) << c.name << load.error.toStdString();
    std::unique_ptr<QTextDocument> doc(load.doc);
    EXPECT_EQ(load.rich, c.rich) << c.name;
    EXPECT_EQ(doc->toPlainText(), c.text) << c.name;
    EXPECT_FALSE(load.truncated);
    if (c.rich) EXPECT_EQ(firstRunFormat(*doc).fontWeight(), QFont::Bold) << c.name;
    // What the editor undoes starts after the load.
    EXPECT_FALSE(doc->isUndoAvailable()) << c.name;
  }
}

TEST(ViewLoad, RefusesWhatIsNotTextAndBoundsTheRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath("f.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {fifo, dir.filePath("missing.txt"), QString("/dev/zero")}) {
    const richtext::ViewLoad load = richtext::loadForView(path, richtext::ViewAs::Rich, QFont());
    EXPECT_FALSE(load.ok()) << path.toStdString();
    EXPECT_TRUE(load.error.contains(path)) << load.error.toStdString();
  }

  // A NUL byte in the first block: not text, whatever the name says.
  writeFile(dir.filePath("clip.webm"), QByteArray("\x1a\x45\xdf\xa3\0\0\0\0", 8) + QByteArray(100, 'x'));
  const auto binary = richtext::loadForView(dir.filePath("clip.webm"), richtext::ViewAs::Rich, QFont());
  EXPECT_TRUE(binary.binary);
  EXPECT_FALSE(binary.ok());
  // A NUL past the first block does not make a text file binary.
  writeFile(dir.filePath("late.txt"), QByteArray(richtext::kTextProbeBytes, 'a') + QByteArray(1, '\0'));
  auto late = richtext::loadForView(dir.filePath("late.txt"), richtext::ViewAs::Source, QFont());
  EXPECT_FALSE(late.binary);
  delete late.doc;

  // Past the bound only the head is read, and the load says so.
  writeFile(dir.filePath("big.txt"), QByteArray(1000, 'a') + QByteArray(1000, 'b'));
  richtext::ViewLoad big =
      richtext::loadForView(dir.filePath("big.txt"), richtext::ViewAs::Rich, QFont(), nullptr, 1000);
  ASSERT_TRUE(big.ok());
  std::unique_ptr<QTextDocument> doc(big.doc);
  EXPECT_TRUE(big.truncated);
  EXPECT_EQ(doc->toPlainText(), QString(1000, u'a'));
  EXPECT_EQ(big.longestLine, 1001);  // the paragraph and its end
}

TEST(ViewLoad, DocumentBuiltOnAWorkerServesTheCallersThread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeFile(dir.filePath("doc.rtf"), R"({\rtf1 {\i lean} text\par second})");
  QThread* const here = QThread::currentThread();
  QThread* worker = nullptr;
  richtext::ViewLoad load = QtConcurrent::run([&] {
                              worker = QThread::currentThread();
                              return richtext::loadForView(dir.filePath("doc.rtf"),
                                                           richtext::ViewAs::Rich, QFont(), here);
                            }).result();
  ASSERT_TRUE(load.ok());
  std::unique_ptr<QTextDocument> doc(load.doc);
  EXPECT_NE(worker, here);
  EXPECT_EQ(doc->thread(), here);
  QTextCursor(doc.get()).insertText("edited ");  // usable here
  EXPECT_EQ(doc->toPlainText(), "edited lean text\nsecond");
}

TEST(OwnFormat, KeepsFormatsAndFetchesNothing) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  f.setFontItalic(true);
  f.setFontPointSize(22);
  f.setForeground(QColor(200, 10, 30));
  cursor.insertText("styled", f);
  QTextDocument back;
  richtext::readOwnFormat("\xEF\xBB\xBF" + richtext::writeOwnFormat(doc), &back);
  EXPECT_EQ(back.toPlainText(), "styled");
  const QTextCharFormat g = firstRunFormat(back);
  EXPECT_EQ(g.fontWeight(), QFont::Bold);
  EXPECT_TRUE(g.fontItalic());
  EXPECT_EQ(g.fontPointSize(), 22);
  EXPECT_EQ(g.foreground().color(), QColor(200, 10, 30));

  // A picture on disk named by the text is not read; one carried in the text is.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(dir.filePath("p.png")));
  const QUrl local = QUrl::fromLocalFile(dir.filePath("p.png"));
  const QByteArray png = readFile(dir.filePath("p.png"));
  const QString inlined = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
  richtext::ClosedDocument closed;
  closed.setHtml(QStringLiteral("<img src=\"%1\"><img src=\"http://127.0.0.1:9/x.png\"><img src=\"%2\">")
                     .arg(local.toString(), inlined));
  EXPECT_FALSE(closed.resource(QTextDocument::ImageResource, local).isValid());
  EXPECT_FALSE(closed.resource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/x.png")).isValid());
  EXPECT_TRUE(closed.resource(QTextDocument::ImageResource, QUrl(inlined)).isValid());
}

TEST(TextExport, HtmlAndTextKeepEveryLine) {
  const QString text = QString::fromUtf8("<script>alert(\"x\")</script>\n& é\n\nlast");
  QTextDocument page;
  page.setHtml(QString::fromUtf8(richtext::htmlFromPlainText(text, "t<1>")));
  EXPECT_EQ(page.toPlainText().toStdString(), text.toStdString());
  EXPECT_FALSE(richtext::htmlFromPlainText(text, "t").contains("<script>"));

  EXPECT_EQ(richtext::plainTextBytes("a\nb\n"), "a\r\nb\r\n\r\n");
  EXPECT_EQ(richtext::plainTextBytes(QString::fromUtf8("é"), true), "\xEF\xBB\xBF\xC3\xA9\r\n");
  EXPECT_EQ(richtext::plainTextBytes(""), "");
}

TEST(TextExport, PdfPagesCarryTheNameAndTheirNumbers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QTextDocument doc;
  QStringList lines;
  for (int i = 1; i <= 120; ++i) lines << QStringLiteral("line %1 café {braces}").arg(i);
  doc.setPlainText(lines.join(u'\n'));
  const QByteArray pdf = richtext::writePdf(doc, "report.txt");
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  writeFile(dir.filePath("o.pdf"), pdf);
  QByteArray out;
  ASSERT_EQ(runProgram("pdftotext", {"-layout", dir.filePath("o.pdf"), "-"}, &out), 0);
  const QString text = QString::fromUtf8(out);
  EXPECT_TRUE(text.contains(QString::fromUtf8("line 1 café {braces}")));
  EXPECT_TRUE(text.contains("line 120 "));
  const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 2);
  for (int i = 0; i < pages.size(); ++i) {
    if (pages[i].trimmed().isEmpty()) continue;
    EXPECT_TRUE(pages[i].contains("report.txt")) << i;
    EXPECT_TRUE(pages[i].trimmed().endsWith(QString::number(i + 1))) << pages[i].right(40).toStdString();
  }
}

}  // namespace

namespace {

TEST(RtfAlignment, ParagraphAlignmentReadsAndRoundTrips) {
  QTextDocument doc;
  ASSERT_TRUE(richtext::readRtf(R"({\rtf1 \pard\qc a\par\pard b\par\qr c\par\qj d})", &doc));
  QList<Qt::Alignment> read;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    read << (b.blockFormat().hasProperty(QTextFormat::BlockAlignment)
                 ? b.blockFormat().alignment() & Qt::AlignHorizontal_Mask
                 : Qt::Alignment());
  const QList<Qt::Alignment> expected{Qt::AlignHCenter, Qt::Alignment(), Qt::AlignRight, Qt::AlignJustify};
  EXPECT_EQ(read, expected);

  QTextDocument back;
  ASSERT_TRUE(richtext::readRtf(richtext::writeRtf(doc), &back));
  QList<Qt::Alignment> again;
  for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
    again << (b.blockFormat().hasProperty(QTextFormat::BlockAlignment)
                  ? b.blockFormat().alignment() & Qt::AlignHorizontal_Mask
                  : Qt::Alignment());
  EXPECT_EQ(again, expected);
  EXPECT_EQ(back.toPlainText(), "a\nb\nc\nd");
}

}  // namespace

namespace {

// A text file loaded for a view and written back in the form it was read in gives back its bytes:
// each line's own end, the encoding, stray bytes and no-break spaces.
TEST(PlainForm, ALoadedTextGoesBackAsItCame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray cases[] = {
      "one\r\ntwo\nthree\rfour\r\n\nlast",
      "\xEF\xBB\xBF" "a\xC2\xA0" "b\n",
      "caf\xC3\xA9 \xE9t\r\nx\xE2\x80\xA8y\xE2\x80\xA9z",
      "caf\xE9 \x81\xA0\r\n\n",
      "caf\xE9\r\nok \xC3\xA9\xE2\x80\xA8x\n",
      // A UTF-8 mark before lines that are all Windows-1252 (or plain ASCII), and one before a
      // mix of UTF-8 and Windows-1252 lines.
      "\xEF\xBB\xBF" "caf\xE9\r\n",
      "\xEF\xBB\xBF" "caf\xE9\r\nna\xEFve\r\nplain\r\n",
      "\xEF\xBB\xBF" "plain\ncaf\xE9",
      "\xEF\xBB\xBF" "caf\xC3\xA9\ncaf\xE9\n",
      "",
      // U+FFFC read from the file is a character of the text, not a picture.
      "a\xEF\xBF\xBC" "b\r\n\xEF\xBF\xBC\n",
      // "Unicode" text as Notepad writes it, both byte orders, with an unpaired surrogate kept.
      QByteArray("\xFF\xFE" "a\0\xE9\0\r\0\n\0\x2D\x4E\n\0\x00\xD8z\0", 18),
      QByteArray("\xFE\xFF" "\0a\0\xE9\0\r\0\n\x4E\x2D\0\n\xFF\xFC", 16),
  };
  int n = 0;
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.toStdString());
    const QString path = dir.filePath(QString("t%1.txt").arg(n++));
    writeFile(path, bytes);
    for (const auto as : {richtext::ViewAs::Rich, richtext::ViewAs::Source}) {
      richtext::ViewLoad load = richtext::loadForView(path, as, QFont());
      ASSERT_TRUE(load.ok());
      bool changed = true;
      EXPECT_EQ(richtext::plainTextInForm(*load.doc, load.form, &changed), bytes);
      EXPECT_FALSE(changed);
      delete load.doc;
    }
  }
}

// A character Windows-1252 has no byte for turns only its own line to UTF-8 in a UTF-8 file, and
// the whole text in a Windows-1252 file; the caller is told.
TEST(PlainForm, WhatWindows1252CannotHoldGoesInUtf8) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    QByteArray bytes;
    QByteArray written;
    bool changed;
  } cases[] = {
      // Typed on a UTF-8 line: nothing changes.
      {"ok \xC3\xA9\ncaf\xE9\nend\n", "ok \xC3\xA9\ncaf\xE9\nend \xE4\xB8\xAD\n", false},
      {"ok \xC3\xA9\nend\ncaf\xE9\n", "ok \xC3\xA9\nend\ncaf\xC3\xA9 \xE4\xB8\xAD\n", true},
      {"na\xEFve\nend\ncaf\xE9\n", "na\xC3\xAFve\nend\ncaf\xC3\xA9 \xE4\xB8\xAD\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    const QString path = dir.filePath("t.txt");
    writeFile(path, c.bytes);
    richtext::ViewLoad load = richtext::loadForView(path, richtext::ViewAs::Source, QFont());
    ASSERT_TRUE(load.ok());
    QTextCursor cursor(load.doc->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QString::fromUtf8(" 中"));
    bool changed = false;
    EXPECT_EQ(richtext::plainTextInForm(*load.doc, load.form, &changed), c.written);
    EXPECT_EQ(changed, c.changed);
    delete load.doc;
  }
}

TEST(RtfWrite, NamesWhatASaveWouldNotWriteBack) {
  QTextDocument plain;
  QTextCursor(&plain).insertText("just text");
  const struct {
    QByteArray rtf;
    QStringList lost;
  } cases[] = {
      {richtext::writeRtf(plain), {}},
      {"{\\rtf1 \\trowd\\cellx1000 a\\cell\\row}", {"tables"}},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt x}}}", {"links"}},
      {"{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\pict\\pngblip 00}}", {"fields", "pictures"}},
      {"{\\rtf1 {\\header h}{\\footnote f}{\\object\\objemb x}}", {"embedded objects", "headers and footers", "footnotes"}},
      {"{\\rtf1 text about \\\\trowd and \\\\pict}", {}},  // escaped backslashes: words in the text
      // As a word processor writes a plain letter.
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}}{\\*\\generator Riched20}\\viewkind4\\uc1 "
       "\\pard\\sa200\\sl276\\slmult1\\li0\\f0\\fs22 Dear {\\strike0 Sir}\\par}",
       {"paragraph indents and spacing"}},
      {"{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}\\paperw11906 {\\super 2}\\highlight3 x}",
       {"highlighting", "raised and lowered text", "styles", "page layout", "document information"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(richtext::rtfFeaturesNotWritten(c.rtf), c.lost) << c.rtf.toStdString();
}

}  // namespace
