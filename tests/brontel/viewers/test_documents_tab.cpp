// The Documents tab in a started main window: files reaching it through the dispatcher (read off
// the window's thread), Find and Find Next, saving in every format read back by other programs,
// "View", the desktop hand-over and the hand-over signals.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextLayout>
#include <QToolBar>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "brontel/app/Styles.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/HtmlHighlighter.h"
#include "brontel/viewers/TDocFind1.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

QByteArray boldRtf(const QString& text) {
  QTextDocument doc;
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  QTextCursor(&doc).insertText(text, bold);
  return richtext::writeRtf(doc);
}

QTextCharFormat formatAt(const QTextDocument* doc, int position) {
  QTextCursor cursor(const_cast<QTextDocument*>(doc));
  cursor.setPosition(position + 1);  // the format of the character before the cursor
  return cursor.charFormat();
}

struct DocumentsFixture : ::testing::Test {
  StartedWindow w;
  DocumentsTab* tab = nullptr;
  QTextEdit* rich = nullptr;
  QPlainTextEdit* memo = nullptr;
  QString findText;         // typed into the find prompt; OK when set
  bool findCancels = false;

  void SetUp() override {
    ASSERT_TRUE(w.start());
    w.window->resize(1000, 700);
    w.window->show();
    tab = w.window->documents();
    rich = w.find<QTextEdit>("RichEditor1");
    memo = w.find<QPlainTextEdit>("Memo1");
    w.prompter.onExec = [this](QDialog* d) {
      if (d->objectName() != "TDocFind1") return int(QDialog::Rejected);
      if (findCancels) {
        d->findChild<QPushButton*>("CancelBtn")->click();
      } else {
        d->findChild<QLineEdit*>("Edit1")->setText(findText);
        d->findChild<QPushButton*>("OKBtn")->click();
      }
      return d->result();
    };
  }
  QString write(const QString& name, const QByteArray& bytes) {
    writeFile(w.path(name), bytes);
    return w.path(name);
  }
  // Opens a file through the dispatcher and waits until the tab has taken it.
  void open(const QString& path) {
    w.window->ProcessFile(path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isLoading(); }, testing_support::kPatientMs));
  }
  void click(const char* name) { w.find<QPushButton>(name)->click(); }
  bool shown(const char* name) { return w.find<QWidget>(name)->isVisibleTo(w.window.get()); }
  QString status() { return w.window->Label1()->text(); }
  void view() {
    click("DocViewBtn");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isLoading(); }, testing_support::kPatientMs));
  }
  // Types text as a keyboard with those characters does, into whatever has the focus.
  static void type(const QString& text) {
    for (const QChar c : text) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus);
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(focus, &press);
      QApplication::sendEvent(focus, &release);
    }
  }
  QPair<int, int> selection(bool inMemo) {
    const QTextCursor c = inMemo ? memo->textCursor() : rich->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
  }
};

// ---- reaching the tab ------------------------------------------------------------------------

TEST_F(DocumentsFixture, DispatchPutsEachKindInItsEditor) {
  const QString a = write("a.txt", "plain text\r\nsecond");
  open(a);
  EXPECT_EQ(w.window->activeTab(), static_cast<QWidget*>(tab));
  EXPECT_TRUE(shown("RichEditor1"));
  EXPECT_FALSE(shown("Memo1"));
  EXPECT_TRUE(shown("TMSFMXRichEditorFormatToolBar1"));
  EXPECT_TRUE(shown("TMSFMXRichEditorEditToolBar1"));
  EXPECT_FALSE(shown("DocOpenBtn"));
  EXPECT_FALSE(shown("DocSavBtn"));
  EXPECT_TRUE(w.find<QPushButton>("DocViewBtn")->isEnabled());
  EXPECT_EQ(rich->toPlainText(), "plain text\nsecond");
  EXPECT_EQ(w.window->DOCFILE, a);
  EXPECT_EQ(w.window->PRINT_PATH, a);
  EXPECT_EQ(status(), a);

  const QString p = write("p.htm", "<p class=\"x\">web &amp; more</p>");
  open(p);
  EXPECT_TRUE(shown("Memo1"));
  EXPECT_FALSE(shown("RichEditor1"));
  EXPECT_FALSE(shown("TMSFMXRichEditorFormatToolBar1"));
  EXPECT_FALSE(shown("TMSFMXRichEditorEditToolBar1"));
  EXPECT_TRUE(shown("DocOpenBtn"));
  EXPECT_TRUE(shown("DocSavBtn"));
  EXPECT_EQ(memo->toPlainText(), "<p class=\"x\">web &amp; more</p>");
  // The source is coloured: the tag differs from the text around it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !memo->document()->begin().layout()->formats().isEmpty(); }, testing_support::kPatientMs));

  // A file of no known kind while the memo shows: the rich editor shows it, as for text.
  const QString n = write("n.xyz", "unknown kind");
  open(n);
  EXPECT_TRUE(shown("RichEditor1"));
  EXPECT_FALSE(shown("Memo1"));
  EXPECT_TRUE(shown("TMSFMXRichEditorFormatToolBar1"));
  EXPECT_EQ(rich->toPlainText(), "unknown kind");
  EXPECT_EQ(w.window->DOCFILE, n);
}

// Tags, attributes, values, entities and comments read on the memo's background under every
// shipped style, the dark ones included: each stands out from it as body text must.
TEST_F(DocumentsFixture, SourceColoursReadUnderEveryShippedStyle) {
  open(write("p.htm", "<p class=\"x\">caf&eacute; <!-- note --> <b>bold</b></p>"));
  const QDir styles(qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles");
  const QStringList files = styles.entryList(QDir::Files);
  ASSERT_GE(files.size(), 30);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    qApp->setStyleSheet(QString::fromUtf8(readFile(styles.filePath(file))));
    QCoreApplication::processEvents();
    const QColor background = memo->palette().color(QPalette::Base);
    const QList<QTextLayout::FormatRange> ranges = memo->document()->begin().layout()->formats();
    ASSERT_GE(ranges.size(), 5);
    for (const QTextLayout::FormatRange& r : ranges) {
      const QColor colour = r.format.foreground().color();
      EXPECT_GE(contrastRatio(colour, background), HtmlHighlighter::kSourceContrast)
          << colour.name().toStdString() << " on " << background.name().toStdString();
    }
  }
  qApp->setStyleSheet(QString());
}

TEST_F(DocumentsFixture, RtfIsReadFormattedNotAsCodes) {
  open(write("r.rtf", boldRtf(QString::fromUtf8("é{x}"))));
  EXPECT_EQ(rich->toPlainText(), QString::fromUtf8("é{x}"));
  EXPECT_EQ(formatAt(rich->document(), 0).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatAt(rich->document(), 2).fontWeight(), QFont::Bold);
}

TEST_F(DocumentsFixture, AFileThatCannotBeReadLeavesTheTabAsItWas) {
  const QString a = write("a.txt", "kept");
  open(a);
  const QString fifo = w.path("f.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {fifo, w.path("missing.txt")}) {
    w.prompter.messages.clear();
    open(path);
    ASSERT_FALSE(w.prompter.messages.isEmpty()) << path.toStdString();
    EXPECT_TRUE(w.prompter.messages.last().text.contains(path));
    EXPECT_EQ(rich->toPlainText(), "kept");
    EXPECT_EQ(w.window->DOCFILE, a);
    EXPECT_EQ(w.window->PRINT_PATH, a);
  }
}

TEST_F(DocumentsFixture, AFileThatIsNotTextIsOfferedToTheDesktop) {
  const QString a = write("a.txt", "kept");
  open(a);
  QByteArray webm("\x1a\x45\xdf\xa3\x01\0\0\0\0\0\0\x1f", 12);
  webm += QByteArray(4096, '\x42');
  const QString clip = write("clip.webm", webm);
  w.prompter.answers = {QMessageBox::Yes};
  open(clip);
  EXPECT_EQ(rich->toPlainText(), "kept");
  EXPECT_EQ(w.window->DOCFILE, a);
  EXPECT_TRUE(status().contains("cannot be shown")) << status().toStdString();
  ASSERT_EQ(w.prompter.openedUrls.size(), 1);
  EXPECT_EQ(w.prompter.openedUrls.first(), QUrl::fromLocalFile(clip));

  // A program is not offered at all: the status gives the reason.
  const QString program = write("tool.bin", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + QByteArray(64, '\0'));
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const int asked = int(w.prompter.messages.size());
  open(program);
  EXPECT_EQ(w.prompter.messages.size(), asked);
  EXPECT_EQ(w.prompter.openedUrls.size(), 1);
  EXPECT_TRUE(status().contains("not started")) << status().toStdString();
}

TEST_F(DocumentsFixture, AHugeSparseFileIsNeitherReadWholeNorShownAsText) {
  const QString path = w.path("huge.xyz");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(5) << 30));  // 5 GiB of holes: nothing on disk, zeros to read
  }
  w.prompter.answers = {QMessageBox::No};
  open(path);
  EXPECT_TRUE(status().contains("cannot be shown")) << status().toStdString();
  EXPECT_TRUE(w.prompter.openedUrls.isEmpty());
  EXPECT_TRUE(w.window->DOCFILE.isEmpty());
}

TEST_F(DocumentsFixture, ANewerOpenSupersedesOneStillLoading) {
  QByteArray big;
  for (int i = 0; i < 40000; ++i) big += "a line of the big file that loads first\n";
  const QString first = write("big.txt", big);
  const QString second = write("small.txt", "the one that counts");
  w.window->ProcessFile(first);
  w.window->ProcessFile(second);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isLoading(); }, testing_support::kPatientMs));
  // Whatever finished first, the later open is what stays.
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(rich->toPlainText(), "the one that counts");
  EXPECT_EQ(w.window->DOCFILE, second);
}

TEST_F(DocumentsFixture, BeyondTheBoundOnlyTheHeadIsShownAndTheStatusSaysSo) {
  QByteArray line(99, 'x');
  line += '\n';
  QByteArray bytes;
  bytes.reserve(richtext::kViewBytes + 1000);
  while (bytes.size() <= richtext::kViewBytes) bytes += line;
  const QString path = write("huge.eml", bytes);
  open(path);
  EXPECT_EQ(w.window->DOCFILE, path);
  EXPECT_TRUE(status().contains("only its first 8 MB")) << status().toStdString();
  EXPECT_EQ(memo->document()->characterCount(), richtext::kViewBytes + 1);

  // Saving the cut text over the file is refused whatever the format; "Yes" asks for another
  // name, where the shown part goes with the file's own line ends.
  const QString refusal = "Only the first 8 MB of " + path +
                          " are shown, so saving over it would cut the file; it is left as it "
                          "is.\nSave the shown part under another name?";
  const QString part = w.path("part.txt");
  w.prompter.files = {path, path, part};
  w.prompter.answers = {QMessageBox::Yes, QMessageBox::Yes};
  click("DocSavBtn");
  ASSERT_EQ(w.prompter.messages.size(), 2);
  EXPECT_EQ(w.prompter.texts(), (QStringList{refusal, refusal}));
  EXPECT_EQ(w.prompter.saveDialogs.size(), 3);
  // The dialog does not ask "replace?" about a name that is then refused.
  for (const auto& dialog : w.prompter.saveDialogs) EXPECT_FALSE(dialog.asksReplace);
  EXPECT_EQ(readFile(path), bytes);
  const QByteArray written = readFile(part);
  EXPECT_EQ(written.size(), richtext::kViewBytes);
  EXPECT_TRUE(bytes.startsWith(written));
  EXPECT_FALSE(written.contains('\r'));

  // "No" saves nothing at all, through the same file reached by a link too.
  const QString link = w.path("link.eml");
  ASSERT_TRUE(QFile::link(path, link));
  w.prompter.files = {link};
  w.prompter.answers = {QMessageBox::No};
  click("DocSavBtn");
  EXPECT_EQ(w.prompter.messages.size(), 3);
  EXPECT_EQ(readFile(path), bytes);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}


TEST_F(DocumentsFixture, AVeryLongLineIsShownUnwrapped) {
  open(write("long.txt", QByteArray(400000, 'w')));
  EXPECT_EQ(rich->lineWrapMode(), QTextEdit::NoWrap);
  open(write("short.txt", "short"));
  EXPECT_EQ(rich->lineWrapMode(), QTextEdit::WidgetWidth);
}

// ---- finding ---------------------------------------------------------------------------------

TEST_F(DocumentsFixture, FindAndFindNextWalkThroughTheText) {
  open(write("f.txt", "xxabcabc"));
  findText = "abc";
  click("DocFindBtn");
  EXPECT_EQ(selection(false), qMakePair(2, 3));
  EXPECT_EQ(w.window->LASTSEARCH_POSITION, 4);
  click("DocFindNxtBtn");
  EXPECT_EQ(selection(false), qMakePair(5, 3));
  click("DocFindNxtBtn");  // no more: the selection stays, the next search starts at the top
  EXPECT_EQ(selection(false), qMakePair(5, 3));
  EXPECT_EQ(w.window->LASTSEARCH_POSITION, 1);
  click("DocFindNxtBtn");
  EXPECT_EQ(selection(false), qMakePair(2, 3));

  findText = "ABC";  // exact case
  click("DocFindBtn");
  EXPECT_EQ(w.window->LASTSEARCH_POSITION, 1);
  EXPECT_EQ(selection(false), qMakePair(2, 3));

  findText = "xx";  // at the very start
  click("DocFindBtn");
  EXPECT_EQ(selection(false), qMakePair(0, 2));
  EXPECT_EQ(w.window->LASTSEARCH_POSITION, 2);
  click("DocFindNxtBtn");
  EXPECT_EQ(w.window->LASTSEARCH_POSITION, 1);  // "xx" does not occur from position 2 on

  findText = "";  // an empty text matches where the search starts
  click("DocFindBtn");
  EXPECT_EQ(selection(false), qMakePair(0, 0));
  EXPECT_EQ(w.window->LASTSEARCH_POSITION, 2);

  // Cancel leaves everything; Edit1 kept the last text.
  findText = "abc";
  click("DocFindBtn");
  click("DocFindNxtBtn");
  EXPECT_EQ(selection(false), qMakePair(5, 3));
  findCancels = true;
  click("DocFindBtn");
  EXPECT_TRUE(w.window->CANCEL_FLG);
  EXPECT_EQ(selection(false), qMakePair(5, 3));
  EXPECT_EQ(tab->DocFind1()->findChild<QLineEdit*>("Edit1")->text(), "abc");
}

// The file's kind chooses the editor searched, as it chose the editor that shows it: a file of
// no known kind is searched in the memo even while the rich editor shows it.
TEST_F(DocumentsFixture, FindNextSearchesTheEditorOfTheFilesKind) {
  const struct {
    const char* name;
    QByteArray bytes;
    const char* find;
    bool inMemo;
    int at;
  } cases[] = {
      {"a.txt", "first line\nneedle here", "needle", false, 11},
      {"p.htm", "<p>the needle</p>", "needle", true, 7},
      {"n.xyz", "unknown kind", "the", true, 3},  // the memo still holds the page
      {"r.rte", boldRtf("rte needle"), "needle", false, 4},
      {"d.doc", "doc needle", "needle", true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(write(c.name, c.bytes));
    findText = c.find;
    click("DocFindBtn");
    EXPECT_EQ(selection(c.inMemo), qMakePair(c.at, int(strlen(c.find))));
    EXPECT_EQ(w.window->LASTSEARCH_POSITION, c.at + 2);
  }
}

TEST(FindFrom, PositionsAreOneBased) {
  struct Case {
    const char* within;
    int start;
    const char* text;
    int expected;
  } cases[] = {
      {"xxabcabc", 1, "abc", 3}, {"xxabcabc", 4, "abc", 6}, {"xxabcabc", 7, "abc", 0},
      {"abc", 1, "", 1},         {"abc", 4, "", 0},         {"", 1, "", 0},
      {"abc", 0, "a", 0},        {"aaa", 2, "aa", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findFrom(c.within, c.start, c.text), c.expected) << c.within << " " << c.start << " " << c.text;
}

// ---- saving ----------------------------------------------------------------------------------

struct SaveFixture : DocumentsFixture {
  // Saves the visible editor under name with the dialog ending on filter (the label).
  void save(bool fromMemo, const QString& path, const QString& filterLabel = {}) {
    w.prompter.files = {path};
    if (!filterLabel.isEmpty()) w.prompter.selectedFilters = {filterLabel + " ("};
    if (fromMemo)
      click("DocSavBtn");
    else
      w.find<QAction>("SaveAct")->trigger();
  }
  QString unrtf(const QString& path) {
    QByteArray out;
    EXPECT_EQ(runProgram("unrtf", {"--text", path}, &out), 0);
    return QString::fromLatin1(out);  // unrtf writes Latin-1
  }
  QString pdftotext(const QString& path) {
    QByteArray out;
    EXPECT_EQ(runProgram("pdftotext", {path, "-"}, &out), 0);
    return QString::fromUtf8(out);
  }
};

QString overwriteQuestion(const QString& path, const QString& notKept = {}) {
  return "File " + path + " already exists\nOk to overwrite ?" + (notKept.isEmpty() ? "" : "\n\n" + notKept) +
         "\n\nNo asks for another name.";
}

QByteArray rtfWithTableLinkAndPicture() {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
         "\\trowd\\cellx2000\\cellx4000 one\\cell two\\cell\\row\n"
         "\\pard {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{site}}}\\par\n"
         "{\\pict\\pngblip\\picw1\\pich1 89504e47}\\par\n}";
}

// A file saved over itself unedited gives back its very bytes, whatever its encoding, stray bytes,
// no-break spaces and line ends; where a save cannot keep something, the question before the
// file is replaced names it (and No leaves the file as it was).
TEST_F(SaveFixture, AnUneditedFileSavedOverItselfGivesBackItsBytesOrTheQuestionNamesTheLoss) {
  const struct {
    const char* name;
    QByteArray bytes;
    const char* notKept;  // the sentence the question adds; empty: the bytes come back
  } cases[] = {
      {"crlf.txt", "one\r\ntwo\r\n", ""},
      {"lf.txt", "one\ntwo\n", ""},
      {"cr.txt", "one\rtwo", ""},
      {"bom.txt", "\xEF\xBB\xBFone\ntwo", ""},
      {"single.txt", "one line", ""},
      {"mixed.txt", "one\r\ntwo\nthree\rfour\r\n\nlast", ""},
      {"stray.txt", "caf\xC3\xA9 \xE9t\xC3\xA9\r\nna\xC3\xAFve \xC2\xA0 end\r\n", ""},
      {"cp1252.txt", "caf\xE9\xA0" "au lait \x80 5\r\nna\xEFve\x81\nlast", ""},
      {"both.txt", "caf\xE9\r\nok \xC3\xA9\n", ""},
      // "Unicode" text as Notepad writes it, in both byte orders.
      {"utf16le.txt", QByteArray("\xFF\xFEo\0n\0\xE9\0\r\0\n\0\x2D\x4E", 14), ""},
      {"utf16be.txt", QByteArray("\xFE\xFF\0o\0n\0\xE9\0\r\0\n\x4E\x2D", 14), ""},
      {"page.htm", "<!DOCTYPE html>\n<html><body><p class=\"x\">caf\xC3\xA9&nbsp;&amp; more</p></body></html>\n", ""},
      {"words.html", "just words, no tags\r\n", ""},
      {"source.rtf", "", ""},  // an RTF shown as its source (below), saved from the memo
      {"table.rtf", rtfWithTableLinkAndPicture(),
       "Only the text and its fonts, sizes, bold, italic, underline, colours and alignment are "
       "saved: the tables, links and pictures of this document will be lost."},
      {"codes.txt", "{\\rtf1 {\\b shown}}", "It is saved as plain text: the formatting of this document will be lost."},
      {"d.pdf", "%PDF-1.4 as text\n", "It is written as a PDF document made from the text shown, no longer as the file's own text."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = c.bytes;
    if (QByteArray(c.name) == "source.rtf") bytes = rtfWithTableLinkAndPicture();
    const QString path = write(c.name, bytes);
    open(path);
    if (QByteArray(c.name) == "source.rtf") view();
    const bool fromMemo = shown("Memo1");
    const bool kept = QByteArray(c.notKept).isEmpty();
    w.prompter.messages.clear();
    w.prompter.answers = {kept ? QMessageBox::Yes : QMessageBox::No};
    save(fromMemo, path);
    EXPECT_EQ(w.prompter.texts(), QStringList{overwriteQuestion(path, c.notKept)});
    EXPECT_FALSE(w.prompter.saveDialogs.last().asksReplace);
    EXPECT_EQ(readFile(path), bytes);
    // Under another name the text goes in the same form.
    if (kept && !QByteArray(c.name).endsWith(".rtf")) {
      save(fromMemo, path + ".txt");
      EXPECT_EQ(readFile(path + ".txt"), bytes);
    }
  }
}

// Edits keep the file's encoding while it can hold them; when it cannot, the question says the
// file changes to UTF-8 before it is replaced.
TEST_F(SaveFixture, TypedTextKeepsTheFilesEncodingOrTheQuestionSaysItChanges) {
  const QString path = write("cp1252.txt", "caf\xE9\xA0" "x\r\nline\nend");
  open(path);
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  QTest::mouseClick(rich->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(rich));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
  type(QString::fromUtf8("ü"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  type(QString::fromUtf8("€"));
  save(false, path);
  EXPECT_EQ(w.prompter.texts(), QStringList{overwriteQuestion(path)});
  EXPECT_EQ(readFile(path), QByteArray("caf\xE9\xA0" "x\r\nline\nend\xFC\r\n\x80"));

  // Formatting made here has no place in a text file either.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  type(QString::fromUtf8("中"));
  w.prompter.messages.clear();
  save(false, path);
  EXPECT_EQ(w.prompter.texts(),
            QStringList{overwriteQuestion(path, "The text holds characters that Windows-1252 has no byte "
                                                "for: the file will be written in UTF-8 instead.\n\n"
                                                "It is saved as plain text: the formatting made here "
                                                "will be lost.")});
  EXPECT_EQ(readFile(path), QString::fromUtf8("café\u00A0x\r\nline\nendü\r\n€中").toUtf8());
}

// A UTF-16 text takes typed text in UTF-16, its mark first, as Notepad reads it again.
TEST_F(SaveFixture, TypedTextInAUtf16FileStaysUtf16) {
  const QString path = write("notes.txt", QByteArray("\xFF\xFEo\0n\0e\0\r\0\n\0", 12));
  open(path);
  EXPECT_EQ(rich->toPlainText(), "one\n");
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  QTest::mouseClick(rich->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(rich));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
  type(QString::fromUtf8("t€"));
  w.prompter.answers = {QMessageBox::Yes};
  save(false, path);
  EXPECT_EQ(w.prompter.texts(), QStringList{overwriteQuestion(path)});
  EXPECT_EQ(readFile(path), QByteArray("\xFF\xFEo\0n\0e\0\r\0\n\0t\0\xAC\x20", 16));
}

TEST_F(SaveFixture, EveryFormatReadsBackFromBothEditors) {
  const QString text = QString::fromUtf8("café {braces}\n<script>x</script>");
  const QString source = write("s.txt", text.toUtf8());
  for (const bool fromMemo : {false, true}) {
    open(source);
    if (fromMemo) view();
    ASSERT_EQ(shown("Memo1"), fromMemo);
    const QString tag = fromMemo ? "memo" : "rich";

    const QString rtf = w.path(tag + ".rtf");
    save(fromMemo, rtf);
    const QString fromRtf = unrtf(rtf);
    EXPECT_TRUE(fromRtf.contains(QString::fromUtf8("café {braces}"))) << fromRtf.toStdString();
    EXPECT_TRUE(fromRtf.contains("<script>x</script>"));

    const QString html = w.path(tag + ".html");
    save(fromMemo, html);
    QTextDocument page;
    page.setHtml(QString::fromUtf8(readFile(html)));
    EXPECT_EQ(page.toPlainText(), text) << tag.toStdString();

    const QString pdf = w.path(tag + ".pdf");
    save(fromMemo, pdf);
    const QString fromPdf = pdftotext(pdf);
    EXPECT_TRUE(fromPdf.contains(QString::fromUtf8("café {braces}"))) << fromPdf.toStdString();
    EXPECT_TRUE(fromPdf.contains("s.txt"));  // the heading: the document's name
    EXPECT_TRUE(fromPdf.contains("\n1\n") || fromPdf.contains("\n1\f")) << fromPdf.toStdString();

    const QString txt = w.path(tag + ".txt");
    save(fromMemo, txt);
    // The text's own line ends, and no line added.
    EXPECT_EQ(readFile(txt), QString::fromUtf8("café {braces}\n<script>x</script>").toUtf8());
  }
  EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("|").toStdString();
  EXPECT_EQ(w.prompter.saveDialogs.first().caption,
            "Select Rich Text Edit Files for Enhancement Save. Please Include File Extension.");
  EXPECT_EQ(w.prompter.saveDialogs.last().caption,
            "Select Text Edit Files for Enhancement Save. Please Include File Extension.");
}

TEST_F(SaveFixture, OwnFormatKeepsTheFormattingThroughAReopen) {
  open(write("plain.txt", "styled words"));
  QTextCursor cursor(rich->document());
  cursor.setPosition(0);
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  rich->setTextCursor(cursor);
  w.find<QAction>("BoldAct")->trigger();
  w.find<QAction>("ItalicAct")->trigger();
  QTextCharFormat size;
  size.setFontPointSize(30);
  size.setForeground(QColor(10, 120, 200));
  rich->textCursor().mergeCharFormat(size);
  const QString rte = w.path("kept.rte");
  save(false, rte);
  rich->setPlainText("something else");
  open(rte);
  EXPECT_EQ(rich->toPlainText(), "styled words");
  const QTextCharFormat f = formatAt(rich->document(), 1);
  EXPECT_EQ(f.fontWeight(), QFont::Bold);
  EXPECT_TRUE(f.fontItalic());
  EXPECT_EQ(f.fontPointSize(), 30);
  EXPECT_EQ(f.foreground().color(), QColor(10, 120, 200));
  EXPECT_NE(formatAt(rich->document(), 8).fontWeight(), QFont::Bold);
}

TEST_F(SaveFixture, ANameWithoutExtensionIsWrittenInTheChosenFiltersFormat) {
  open(write("p.htm", "<b>line one</b>\nline two"));
  const QString typed = w.path("page");
  save(true, typed, "Web Pages Files");
  ASSERT_TRUE(QFile::exists(typed));
  EXPECT_FALSE(QFile::exists(typed + ".html"));
  // The source memo writes a page's source as it stands.
  EXPECT_EQ(readFile(typed), "<b>line one</b>\nline two");
  // The filter chosen last is offered next time.
  save(true, w.path("again.txt"));
  EXPECT_TRUE(w.prompter.saveDialogs.last().offeredFilter.startsWith("Web Pages Files"));
  // A first save offers the editor's own format.
  EXPECT_TRUE(w.prompter.saveDialogs.first().offeredFilter.startsWith("Rich Text Edit Files"));
}

TEST_F(SaveFixture, AFailedWriteKeepsTheOldFileAndSaysSo) {
  open(write("a.txt", QByteArray(4000, 'n')));
  const QString target = write("old.rtf", "old bytes");
  // A file size limit makes the write fail part-way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 512;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  save(false, target);
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(readFile(target), "old bytes");
  ASSERT_EQ(w.prompter.messages.size(), 2);
  EXPECT_EQ(w.prompter.messages.first().text, overwriteQuestion(target));
  EXPECT_EQ(w.prompter.messages.last().icon, QMessageBox::Warning);
  EXPECT_TRUE(w.prompter.messages.last().text.contains(target));
  EXPECT_EQ(QDir(w.root.path()).entryList({"old.rtf*"}, QDir::Files | QDir::Hidden), QStringList{"old.rtf"});
}

// ---- View and the hand-overs -----------------------------------------------------------------

TEST_F(DocumentsFixture, ViewHandsAWebPageToTheBrowserWithTheEditsMade) {
  open(write("p.htm", "<p>one</p>\n<p>two</p>"));
  memo->moveCursor(QTextCursor::End);
  memo->insertPlainText(QString::fromUtf8("\n<p>édité</p>"));
  click("DocViewBtn");
  const QString page = QDir(w.window->ROOTPATH).filePath("a.htm");
  EXPECT_EQ(readFile(page), "\xEF\xBB\xBF" + QString::fromUtf8("<p>one</p>\r\n<p>two</p>\r\n<p>édité</p>\r\n").toUtf8());
  ASSERT_EQ(w.prompter.openedUrls.size(), 1);
  EXPECT_EQ(w.prompter.openedUrls.first(), QUrl::fromLocalFile(page));

  // A page that cannot be written opens nothing (not an older "a.htm").
  QFile::remove(page);
  ASSERT_TRUE(QDir().mkpath(page));  // a folder in its place
  click("DocViewBtn");
  EXPECT_EQ(w.prompter.openedUrls.size(), 1);
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages.first().text.contains(page));
}

TEST_F(DocumentsFixture, ViewHandsAPdfOverAndSwitchesATextFile) {
  const QString pdf = write("d.pdf", "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n");
  open(pdf);
  w.window->PRINT_PATH = "/else/where.txt";
  click("DocViewBtn");
  ASSERT_EQ(w.prompter.openedUrls.size(), 1);
  EXPECT_EQ(w.prompter.openedUrls.first(), QUrl::fromLocalFile(pdf));
  EXPECT_EQ(w.window->PRINT_PATH, "/else/where.txt");

  const QString x = write("x.pdf", "%PDF-1.4\n");
  ASSERT_TRUE(QFile::setPermissions(x, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  open(x);
  click("DocViewBtn");
  EXPECT_EQ(w.prompter.openedUrls.size(), 1);
  EXPECT_TRUE(status().contains(x) && status().contains("not started")) << status().toStdString();

  const QString a = write("a.txt", "{\\rtf1 {\\b shown}}");
  open(a);
  EXPECT_EQ(rich->toPlainText(), "shown");
  view();
  EXPECT_TRUE(shown("Memo1"));
  EXPECT_FALSE(shown("RichEditor1"));
  EXPECT_EQ(memo->toPlainText(), "{\\rtf1 {\\b shown}}");  // the source, codes and all
  view();
  EXPECT_TRUE(shown("RichEditor1"));
  EXPECT_EQ(rich->toPlainText(), "shown");
  EXPECT_EQ(w.window->DOCFILE, a);
  EXPECT_EQ(status(), a);
}

TEST_F(DocumentsFixture, OpenGoesThroughTheDispatcher) {
  const QString a = write("chosen.txt", "picked");
  open(write("p.htm", "<p>x</p>"));
  w.prompter.files = {a};
  click("DocOpenBtn");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(rich->toPlainText(), "picked");
  EXPECT_EQ(w.window->DOCFILE, a);
}

TEST_F(DocumentsFixture, PrintAndSendAreHandedOverWhenSomeoneListens) {
  open(write("a.txt", "to hand over"));
  click("PrntTxtBtn");
  EXPECT_TRUE(w.find<QWidget>("PrintFle1")->isVisible());
  click("SendTextBtn");  // the main window's sharing listens; with no peer nothing is sent
  EXPECT_NE(status(), "Sending to a peer is not available yet");

  QSignalSpy print(tab, &DocumentsTab::printRequested);
  QSignalSpy send(tab, &DocumentsTab::sendRequested);
  click("PrntTxtBtn");
  click("SendTextBtn");
  ASSERT_EQ(print.size(), 1);
  EXPECT_EQ(print.first().first().toString(), w.path("a.txt"));
  EXPECT_EQ(send.size(), 1);

  // What sharing takes and gives: the rich editor's content in the own format...
  const DocumentsTab::Sendable sent = tab->textForSending();
  EXPECT_TRUE(sent.ownFormat);
  QTextDocument back;
  back.setHtml(QString::fromUtf8(sent.content));
  EXPECT_EQ(back.toPlainText(), "to hand over");
  tab->putReceivedText(sent.content, true);
  EXPECT_EQ(rich->toPlainText(), "to hand over");
  // ...the memo's as its lines; an empty editor sends nothing. (The received text, not saved,
  // is let go when the next file opens.)
  w.prompter.answers = {QMessageBox::No};
  open(write("p.htm", "<p>a</p>\n<p>b</p>"));
  EXPECT_EQ(tab->textForSending().content, "<p>a</p>\r\n<p>b</p>\r\n");
  memo->clear();
  EXPECT_TRUE(tab->textForSending().content.isEmpty());
}

TEST_F(DocumentsFixture, FormatKeysWorkInTheEditor) {
  open(write("a.txt", "make bold"));
  rich->setFocus();
  QTextCursor c = rich->textCursor();
  c.setPosition(0);
  c.setPosition(4, QTextCursor::KeepAnchor);
  rich->setTextCursor(c);
  QTest::keyClick(rich, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(rich, Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(formatAt(rich->document(), 1).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatAt(rich->document(), 1).fontUnderline());
  EXPECT_NE(formatAt(rich->document(), 6).fontWeight(), QFont::Bold);

  w.prompter.onExec = [](QDialog* d) {
    auto* colours = qobject_cast<QColorDialog*>(d);
    if (!colours) return int(QDialog::Rejected);
    colours->setCurrentColor(QColor(0, 128, 0));
    return int(QDialog::Accepted);
  };
  w.find<QAction>("ColorAct")->trigger();
  EXPECT_EQ(formatAt(rich->document(), 1).foreground().color(), QColor(0, 128, 0));
}

}  // namespace
