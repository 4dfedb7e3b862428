#include <gtest/gtest.h>

#include <QAction>

#include <QColorDialog>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <sys/stat.h>
#include <cstdlib>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/viewers/TMDIChild2.h"
#include "vardex/viewers/TTextSrch1.h"
#include "vardex/viewers/TextWindowRules.h"
#include "vardex/transfer/web/TGetURL1.h"
#include "tests/support/Waits.h"

namespace {

using testing_support::VardexSession;
using vardex::Globals1;
using vardex::TMDIChild2;

// The text windows of the session, in creation order.
QList<TMDIChild2*> textWindows(vardex::TTamsel1& main) {
  QList<TMDIChild2*> out;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* w = qobject_cast<TMDIChild2*>(sub->widget())) out << w;
  }
  return out;
}

TMDIChild2* open(VardexSession& session, const QString& path) {
  const int before = textWindows(*session.window).size();
  session.window->ProcessFile(path);
  const auto windows = textWindows(*session.window);
  EXPECT_EQ(windows.size(), before + 1) << path.toStdString();
  return windows.size() > before ? windows.last() : nullptr;
}

void activate(vardex::TTamsel1& main, TMDIChild2* window) {
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  main.mdiArea()->setActiveSubWindow(nullptr);
  main.mdiArea()->setActiveSubWindow(sub);
  window->FormActivate();
}

TEST(TextWindow, ShowsPlainTextWithTheWindows1252Fallback) {
  VardexSession session;
  session.start();
  const QString path = session.path("cafe.txt");
  testing_support::writeFile(path, "caf\xe9 au lait\r\nsecond line");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), path);
  auto* edit = w->findChild<QTextEdit*>("RichEdit1");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isVisibleTo(w));
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("café au lait\nsecond line"));
  EXPECT_FALSE(w->findChild<QWidget*>("WebBrowser1"));  // no web engine for text
  EXPECT_FALSE(w->findChild<QToolBar*>("ToolBar1")->isVisibleTo(w));
  EXPECT_EQ(session.window->LASTFILE_NAME, path);
  EXPECT_EQ(Globals1.PRINT_PATH, path);
  EXPECT_EQ(w->DOCFILE_SIZE, 25);
}

// "Unicode" text as Notepad writes it (UTF-16 with its byte-order mark, either order) is shown,
// not refused as a file that is not text; Save As gives back its very bytes.
TEST(TextWindow, ShowsUtf16TextWithItsMarkInEitherOrder) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"le.txt", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0\x2D\x4E", 16)},
      {"be.txt", QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9\0\r\0\n\x4E\x2D", 16)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    VardexSession session;
    session.start();
    const QString path = session.path(name);
    testing_support::writeFile(path, bytes);
    TMDIChild2* w = open(session, path);
    ASSERT_TRUE(w);
    EXPECT_TRUE(session.prompter.messages.isEmpty());
    EXPECT_EQ(w->findChild<QTextEdit*>("RichEdit1")->toPlainText(), QString::fromUtf8("café\n中"));
    activate(*session.window, w);
    session.prompter.files = {session.path("copy.txt")};
    session.window->findChild<QAction*>("FileSaveItem1")->trigger();
    EXPECT_EQ(testing_support::readFile(session.path("copy.txt")), bytes);
  }
}

TEST(TextWindow, ShowsRtfWithItsFormats) {
  VardexSession session;
  session.start();
  const QString path = session.path("fixture.rtf");
  testing_support::writeFile(path, R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}plain {\b bold} end})");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  auto* edit = w->findChild<QTextEdit*>("RichEdit1");
  EXPECT_EQ(edit->toPlainText(), "plain bold end");
  const QTextCursor found = edit->document()->find("bold");
  ASSERT_FALSE(found.isNull());
  QTextCursor inside(edit->document());
  inside.setPosition(found.selectionStart() + 1);
  EXPECT_TRUE(inside.charFormat().font().bold());
  inside.setPosition(2);
  EXPECT_FALSE(inside.charFormat().font().bold());
}

// Answers the search dialog by typing text and pressing OK (or Cancel).
struct SearchAnswer {
  QString text;
  bool cancel = false;
  int operator()(QDialog* dialog) const {
    auto* search = qobject_cast<vardex::TTextSrch1*>(dialog);
    if (!search) return QDialog::Rejected;
    search->show();  // the showing sets the label and the colours, as exec() would
    search->Text1->setText(text);
    QTest::mouseClick(cancel ? search->CancelBtn : search->OKBtn1, Qt::LeftButton);
    search->hide();
    return search->result();
  }
};

TEST(TextWindow, SearchStartsAtOneAndWrapsAfterAMiss) {
  VardexSession session;
  session.start();
  const QString path = session.path("abs.txt");
  testing_support::writeFile(path, "ab ab ab");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  auto* edit = w->RichEdit1;
  session.prompter.onExec = SearchAnswer{"AB"};  // case is ignored

  w->SearchTextItemClick();
  EXPECT_EQ(Globals1.SEARCH_SOURCE, "T");
  EXPECT_EQ(Globals1.SEARCHSTRING, "AB");
  EXPECT_EQ(edit->textCursor().selectionStart(), 3);
  EXPECT_EQ(edit->textCursor().selectedText(), "ab");
  w->SearchNextItemClick();
  EXPECT_EQ(edit->textCursor().selectionStart(), 6);
  w->SearchNextItemClick();
  EXPECT_FALSE(edit->textCursor().hasSelection());
  EXPECT_TRUE(session.prompter.messages.isEmpty());
  w->SearchNextItemClick();
  EXPECT_EQ(edit->textCursor().selectionStart(), 0);
  EXPECT_EQ(edit->textCursor().selectedText(), "ab");

  // A second window shares where the next search starts.
  const QString other = session.path("other.txt");
  testing_support::writeFile(other, "xx ab ab");
  TMDIChild2* second = open(session, other);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->textSearchPos(), 1);
  second->SearchNextItemClick();
  EXPECT_EQ(second->RichEdit1->textCursor().selectionStart(), 3);
  EXPECT_EQ(w->textSearchPos(), 4);

  // Cancel empties the text; the search then finds nothing.
  session.prompter.onExec = SearchAnswer{"ab", true};
  w->SearchTextItemClick();
  EXPECT_EQ(Globals1.SEARCHSTRING, "");
  EXPECT_FALSE(edit->textCursor().hasSelection());
  EXPECT_EQ(w->textSearchPos(), 0);
}

TEST(TextWindow, SearchDialogLabelAndCloseBox) {
  VardexSession session;
  session.start();
  auto* dialog = qobject_cast<vardex::TTextSrch1*>(session.window->tools().TextSrch1);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->objectName(), "TTextSrch1");
  EXPECT_EQ(dialog->Text1->toolTip(), "Enter letters and/or numbers to match");
  const std::pair<QString, QString> labels[] = {
      {"T", "Enter Text below to Find in Document."},
      {"D", "Enter Text below to Find in Selected Table Column. Use the Index button to select "
            "table column."}};
  for (const auto& [source, caption] : labels) {
    Globals1.SEARCH_SOURCE = source;
    dialog->show();
    EXPECT_EQ(dialog->Label1->caption(), caption);
    dialog->hide();
  }
  // Closing with the close box leaves the text as it was; Text1 keeps its text.
  Globals1.SEARCHSTRING = "kept";
  dialog->show();
  dialog->Text1->setText("typed");
  dialog->close();
  EXPECT_EQ(Globals1.SEARCHSTRING, "kept");
  dialog->show();
  EXPECT_EQ(dialog->Text1->text(), "typed");
  QTest::keyClick(dialog->Text1, Qt::Key_Return);
  EXPECT_EQ(Globals1.SEARCHSTRING, "typed");
}

TEST(TextWindow, BoldListFollowsTheOptionOnEveryShowing) {
  VardexSession session;
  session.start();
  auto* dialog = qobject_cast<vardex::TTextSrch1*>(session.window->tools().TextSrch1);
  ASSERT_TRUE(dialog);
  Globals1.BOLDTEXT_FLG = true;
  dialog->show();
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->Text1, dialog->Label1, dialog->OKBtn1,
                                                    dialog->CancelBtn, dialog->HelpBtn}) {
    EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
  }
  EXPECT_FALSE(dialog->Frame1->font().bold());
  dialog->hide();
  Globals1.BOLDTEXT_FLG = false;
  dialog->show();
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->Text1, dialog->Label1, dialog->OKBtn1}) {
    EXPECT_FALSE(w->font().bold()) << w->objectName().toStdString();
  }
  dialog->hide();
}

TEST(TextWindow, ActivationFillsTheStatusBar) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  VardexSession session;
  auto& main = session.start();
  const QString path = session.path("big.txt");
  QByteArray text;
  const QByteArray line = "a line of text in a big file\r\n";  // 30 bytes
  while (text.size() + line.size() <= 2345678) text += line;
  text += QByteArray(2345678 - text.size(), 'x');
  testing_support::writeFile(path, text);
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  activate(main, w);
  EXPECT_EQ(main.StatusPanels[0]->text(), "big.txt");
  EXPECT_EQ(main.StatusPanels[2]->text(), "2,345,678 Bytes");
  EXPECT_EQ(main.StatusPanels[3]->text(), "");
  EXPECT_EQ(main.windowTitle(), Globals1.PROGNAME + " - " + path);
  EXPECT_EQ(main.TCMBWIN->currentText(), path);
  EXPECT_EQ(Globals1.PRINT_PATH, path);
  QLocale::setDefault(QLocale::c());
}

TEST(TextWindow, FontDialogSetsTheOptionsForLaterWindows) {
  VardexSession session;
  session.start();
  const QString path = session.path("a.txt");
  testing_support::writeFile(path, "text");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  session.prompter.onExec = [](QDialog* dialog) {
    if (auto* font = qobject_cast<QFontDialog*>(dialog)) {
      font->setCurrentFont(QFont("DejaVu Serif", 15));
      return int(QDialog::Accepted);
    }
    if (auto* color = qobject_cast<QColorDialog*>(dialog)) {
      color->setCurrentColor(QColor(128, 0, 0));
      return int(QDialog::Accepted);
    }
    return int(QDialog::Rejected);
  };
  w->SetFontItemClick();
  EXPECT_EQ(session.prompter.dialogsShown, QStringList({"FontDialog1", "ColorDialog1"}));
  EXPECT_EQ(Globals1.DOCFONT, "DejaVu Serif");
  EXPECT_EQ(Globals1.DOCFONTSIZE, 15);
  EXPECT_EQ(Globals1.DOCFONTCOLOR, 128);  // maroon, 0x00BBGGRR
  EXPECT_EQ(w->RichEdit1->font().family(), "DejaVu Serif");
  EXPECT_EQ(w->RichEdit1->palette().color(QPalette::Text), QColor(128, 0, 0));

  TMDIChild2* later = open(session, path);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->RichEdit1->font().family(), "DejaVu Serif");
  EXPECT_EQ(later->RichEdit1->font().pointSize(), 15);

  // Cancel in the font dialog changes nothing.
  session.prompter.onExec = [](QDialog*) { return int(QDialog::Rejected); };
  w->SetFontItemClick();
  EXPECT_EQ(Globals1.DOCFONTSIZE, 15);
}

TEST(TextWindow, DisplayColoursAndButtons) {
  VardexSession session;
  session.start();
  Globals1.DISPLAY_CLR = 0x00332211;  // 0x00BBGGRR
  Globals1.DISPLAYTXT_CLR = 0x00665544;
  Globals1.DOCFONTCOLOR = 0x00998877;
  const QString path = session.path("c.txt");
  testing_support::writeFile(path, "x");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->RichEdit1->palette().color(QPalette::Base), QColor(0x11, 0x22, 0x33));
  // A font colour picked in the font dialog holds.
  EXPECT_EQ(w->RichEdit1->palette().color(QPalette::Text), QColor(0x77, 0x88, 0x99));
  for (const char* name : {"TBackBtn", "TFrwdBtn", "THomeBtn", "TSearchBtn", "TAddBtn"}) {
    auto* button = w->findChild<QToolButton*>(name);
    ASSERT_TRUE(button) << name;
    EXPECT_TRUE(button->styleSheet().contains(vardex::colorFromValue(Globals1.BUTTON_CLR).name()))
        << name;
  }
}

// Under a dark colour set with no font colour picked, text whose document sets no colour takes
// the set's display text colour, not the navy of the font option: a plain text and an RTF whose
// text has no colour read light on black; a colour the RTF sets stays its own.
TEST(TextWindow, TextWithoutAColourOfItsOwnTakesTheColourSetsTextColour) {
  VardexSession session;
  session.start();
  Globals1.DISPLAY_CLR = 0x00000000;
  Globals1.DISPLAYTXT_CLR = 0x00E0E0E0;
  const QString plain = session.path("plain.txt");
  testing_support::writeFile(plain, "plain words");
  const QString rtf = session.path("mixed.rtf");
  testing_support::writeFile(rtf, "{\\rtf1\\ansi{\\colortbl;\\red200\\green0\\blue0;}plain words \\cf1 red words\\cf0\\par}");
  for (const QString& path : {plain, rtf}) {
    SCOPED_TRACE(path.toStdString());
    TMDIChild2* w = open(session, path);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RichEdit1->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(w->RichEdit1->palette().color(QPalette::Text), QColor(0xE0, 0xE0, 0xE0));
    QTextBlock block = w->RichEdit1->document()->begin();
    ASSERT_TRUE(block.isValid());
    const QTextFragment first = block.begin().fragment();
    EXPECT_TRUE(first.text().startsWith("plain words"));
    EXPECT_FALSE(first.charFormat().hasProperty(QTextFormat::ForegroundBrush))
        << "the plain words carry no colour of their own";
    if (path != rtf) continue;
    bool red = false;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains("red words"))
        red = it.fragment().charFormat().foreground().color() == QColor(200, 0, 0);
    EXPECT_TRUE(red) << "the colour the document sets stays";
  }
}

// The font option's navy is the text colour under the default colour set and wherever it
// reads; only on a background where navy would not read (a dark set) does the set's text colour
// take its place, and a colour picked in the font dialog holds on any set. What is drawn is
// counted as well as what the palette says.
TEST(TextWindow, TextIsNavyUnlessNavyWouldNotRead) {
  const QColor navy(0, 0, 128), light(0xE0, 0xE0, 0xE0), white(Qt::white), yellow(255, 255, 0);
  const struct {
    const char* name;
    bool defaults;  // the colour set and options as the program starts with them
    qint32 background, text, fontColor;  // 0x00BBGGRR; fontColor -1: the option's default
    QColor expected;
  } cases[] = {
      {"default colour set", true, 0, 0, -1, navy},
      {"light set with black text", false, 0x00F0F0F0, 0x00000000, -1, navy},
      {"black set", false, 0x00000000, 0x00E0E0E0, -1, light},
      {"dark blue set", false, 0x00400000, 0x00FFFFFF, -1, white},
      {"colour picked, black set", false, 0x00000000, 0x00E0E0E0, 0x0000FFFF, yellow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession session;
    session.start();
    if (!c.defaults) {
      Globals1.DISPLAY_CLR = c.background;
      Globals1.DISPLAYTXT_CLR = c.text;
      if (c.fontColor >= 0) Globals1.DOCFONTCOLOR = c.fontColor;
    }
    const QString path = session.path("words.txt");
    testing_support::writeFile(path, "Words to read Words to read Words to read\r\nWords to read\r\n");
    TMDIChild2* w = open(session, path);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RichEdit1->palette().color(QPalette::Text), c.expected);
    const QImage shown = w->RichEdit1->viewport()->grab().toImage();
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor p = shown.pixelColor(x, y);
        inked += std::abs(p.red() - c.expected.red()) + std::abs(p.green() - c.expected.green()) +
                         std::abs(p.blue() - c.expected.blue()) < 30;
      }
    EXPECT_GT(inked, 20) << "the words are drawn in that colour";
  }
}

// A window opened for a file it could not show goes again, with its entry in the window box:
// whether the file went to the desktop or not, no empty window is left behind.
static bool goesAgain(VardexSession& session, TMDIChild2* window, const QString& path) {
  const QPointer<TMDIChild2> w = window;
  if (!QTest::qWaitFor([&] { return w.isNull(); }, testing_support::kPatientMs)) return false;
  return session.window->TCMBWIN->findText(path) == -1;
}

// Files of no kind of ours open in the text window; what is not text is offered to the desktop
// instead of being shown as text, and no window stays for it, whatever the answer.
TEST(TextWindow, AFileThatIsNotTextIsOfferedNotShown) {
  VardexSession session;
  session.start();
  const QString clip = session.path("clip.webm");
  ASSERT_EQ(testing_support::runProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=32x32:d=0.2",
                                  "-c:v", "libvpx", clip}),
            0);
  QByteArray packed("PK\x03\x04", 4);
  packed += QByteArray(200, '\0');
  testing_support::writeFile(session.path("bundle.pak"), packed);
  testing_support::writeFile(session.path("book.xlsx"), packed);
  testing_support::writeFile(session.path("notes.xyz"), "plain words\r\nin lines\r\n");
  const struct {
    QString path;
    bool text;
    QMessageBox::StandardButton answer;
  } cases[] = {{clip, false, QMessageBox::Yes},
               {session.path("bundle.pak"), false, QMessageBox::Yes},
               {session.path("book.xlsx"), false, QMessageBox::No},
               {session.path("notes.xyz"), true, QMessageBox::Yes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    session.prompter.messages.clear();
    session.prompter.openedUrls.clear();
    session.prompter.answers = {c.answer};
    TMDIChild2* w = open(session, c.path);
    ASSERT_TRUE(w);
    if (c.text) {
      EXPECT_EQ(w->RichEdit1->toPlainText(), "plain words\nin lines\n");
      EXPECT_TRUE(session.prompter.messages.isEmpty());
      continue;
    }
    EXPECT_TRUE(w->RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(session.prompter.texts(),
              QStringList{c.path + " cannot be shown here. Do You want to open it with the "
                                   "program registered for it?"});
    EXPECT_EQ(session.prompter.openedUrls,
              c.answer == QMessageBox::Yes ? QList<QUrl>{QUrl::fromLocalFile(c.path)} : QList<QUrl>{});
    EXPECT_TRUE(goesAgain(session, w, c.path)) << "awaited: the window of a file not shown closed";
  }
}

TEST(TextWindow, AFileThatCannotBeShownIsOfferedToTheDesktop) {
  VardexSession session;
  session.start();
  // Beyond what a text view takes: the load fails and the user is asked first.
  const QString huge = session.path("huge.log");
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(600LL * 1024 * 1024));
  }
  session.prompter.answers = {QMessageBox::No, QMessageBox::Yes};
  TMDIChild2* refused = open(session, huge);
  ASSERT_TRUE(refused);
  EXPECT_EQ(session.prompter.messages.size(), 1);
  EXPECT_TRUE(session.prompter.openedUrls.isEmpty());
  EXPECT_TRUE(refused->RichEdit1->toPlainText().isEmpty());
  EXPECT_TRUE(goesAgain(session, refused, huge));
  TMDIChild2* handed = open(session, huge);
  ASSERT_EQ(session.prompter.openedUrls.size(), 1);
  EXPECT_EQ(session.prompter.openedUrls.first(), QUrl::fromLocalFile(huge));
  EXPECT_TRUE(goesAgain(session, handed, huge));

  // A web address of no known kind: nothing to hand over, no question; a box says it is not
  // shown and no window stays.
  session.prompter.messages.clear();
  TMDIChild2* address = open(session, "www.example.de");
  ASSERT_TRUE(address);
  EXPECT_EQ(session.prompter.texts(),
            QStringList{"www.example.de cannot be shown here. The file www.example.de does not exist."});
  EXPECT_EQ(session.prompter.openedUrls.size(), 1);
  EXPECT_TRUE(address->RichEdit1->toPlainText().isEmpty());
  EXPECT_EQ(address->DOCFILE_SIZE, 0);
  EXPECT_TRUE(goesAgain(session, address, "www.example.de"));

  // A FIFO handed straight to a text window is a failed load: nothing blocks, nothing is
  // offered, the box says why.
  const QString fifo = session.path("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  Globals1.CURRENT_FILE = fifo;
  session.prompter.messages.clear();
  auto* pipeWindow = qobject_cast<TMDIChild2*>(session.window->openChild(vardex::ChildKind::Text));
  ASSERT_TRUE(pipeWindow);
  EXPECT_TRUE(pipeWindow->RichEdit1->toPlainText().isEmpty());
  EXPECT_EQ(session.prompter.texts(), QStringList{fifo + " cannot be shown here. " + fifo + " is not a regular file."});
  EXPECT_EQ(pipeWindow->DOCFILE_SIZE, 0);
  EXPECT_TRUE(goesAgain(session, pipeWindow, fifo));
}

TEST(TextWindow, GoToSelectedUrlOpensTheSelection) {
  VardexSession session;
  session.start();
  const QString target = session.path("target.txt");
  testing_support::writeFile(target, "the target");
  const QString path = session.path("links.txt");
  testing_support::writeFile(path, ("see   " + target + "   here").toUtf8());
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  QTextCursor cursor = w->RichEdit1->textCursor();
  cursor.setPosition(3);
  cursor.setPosition(6 + target.size() + 2, QTextCursor::KeepAnchor);
  w->RichEdit1->setTextCursor(cursor);
  w->GoToUrlItemClick();
  const auto windows = textWindows(*session.window);
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(windows.last()->windowTitle(), target);
  EXPECT_EQ(windows.last()->RichEdit1->toPlainText(), "the target");
}

TEST(TextWindow, AddGoesToTheGroupsFirstListAndALocalFileIsNoWebAddress) {
  VardexSession session;
  session.start();
  Globals1.FRMGETURL_FLG = true;
  const QString path = session.path("notes.txt");
  testing_support::writeFile(path, "x");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  // The web download window lists web addresses only: a file from the disk is not one.
  auto* web = qobject_cast<vardex::TGetURL1*>(session.window->tools().GetURL1);
  ASSERT_TRUE(web);
  EXPECT_EQ(web->ListBox1->count(), 0);

  // Add goes to the group's first list; a group without one gets "<group> 1".
  w->TAddBtnClick();
  vardex::TMDIChild6* editor = vardex::organizerEditor(*session.window);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->ORGROUP_TEXT, "Text/System");
  EXPECT_EQ(editor->ORLIST_NAME, "Text/System 1");
  auto filesOfFirstList = [&] {
    QStringList out;
    for (int g = 0; g < editor->TreeView1->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = editor->TreeView1->topLevelItem(g);
      if (group->text(0).trimmed() != "Text/System" || group->childCount() == 0) continue;
      QTreeWidgetItem* list = group->child(0);
      for (int f = 0; f < list->childCount(); ++f) out << list->child(f)->text(0);
    }
    return out;
  };
  ASSERT_EQ(filesOfFirstList().size(), 1);
  EXPECT_TRUE(filesOfFirstList().first().contains("notes.txt"));
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();

  using vardex::textwindow::organizerGroupFor;
  EXPECT_EQ(organizerGroupFor("http://x/a.htm", true), (vardex::textwindow::OrganizerGroup{7, "Internet"}));
  EXPECT_EQ(organizerGroupFor("/a/b.htm", true), (vardex::textwindow::OrganizerGroup{4, "Documents"}));
  EXPECT_EQ(organizerGroupFor("/a/b.htm", false), (vardex::textwindow::OrganizerGroup{5, "Text/System"}));
}

TEST(TextWindow, ClosingRemovesItsWindowEntry) {
  VardexSession session;
  auto& main = session.start();
  const QString path = session.path("gone.txt");
  testing_support::writeFile(path, "x");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  EXPECT_GE(main.TCMBWIN->findText(path), 0);
  QPointer<TMDIChild2> guard(w);
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, testing_support::kPatientMs));
  EXPECT_LT(main.TCMBWIN->findText(path), 0);
}

TEST(TextWindowRules, SizesAndAddresses) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(vardex::textwindow::formatDocFileSize(2345678, english), "2,345,678 Bytes");
  EXPECT_EQ(vardex::textwindow::formatDocFileSize(999, english), "999 Bytes");
  EXPECT_EQ(vardex::textwindow::formatDocFileSize(2345678, QLocale::c()), "2,345,678 Bytes");
  EXPECT_EQ(vardex::textwindow::formatDocFileSize(2345678, QLocale(QLocale::German)), "2.345.678 Bytes");
  for (const char* web : {"http://a", "https://a", "www.example.com"}) {
    EXPECT_TRUE(vardex::textwindow::isWebAddress(web)) << web;
  }
  for (const char* local : {"/home/www.x", "HTTP://a", "WWW.a", "ww"}) {
    EXPECT_FALSE(vardex::textwindow::isWebAddress(local)) << local;
  }
}

}  // namespace

TEST(TextWindow, AddUsesTheFirstListsOwnNameEvenWithADash) {
  VardexSession session;
  testing_support::writeFile(session.path("Organizer.Ini"), "A - B|@| |@|notes|@|T\r\nZed|@| |@|more|@|T\r\n");
  session.start();
  const QString path = session.path("notes.txt");
  testing_support::writeFile(path, "x");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  w->TAddBtnClick();
  vardex::TMDIChild6* editor = vardex::organizerEditor(*session.window);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->ORLIST_NAME, "A - B");
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
}

namespace {

// A 5 MB file on one line: the search runs over the plain text and answers at once (the
// document's own find took minutes here).
TEST(TextWindow, SearchInAHugeSingleLineFileAnswersAtOnce) {
  VardexSession session;
  session.start();
  const QString path = session.path("oneline.txt");
  QByteArray text(5 * 1024 * 1024, 'x');
  for (qsizetype i = 0; i < text.size(); i += 97) text[i] = ' ';
  text.replace(text.size() - 20, 6, "Needle");
  testing_support::writeFile(path, text);
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  session.prompter.onExec = SearchAnswer{"nEEDLE"};
  w->RichEdit1->ensureCursorVisible();  // the line is laid out, as once the window has painted
  QElapsedTimer clock;
  clock.start();
  w->SearchTextItemClick();
  QCoreApplication::processEvents();
  // Generous: it guards against the slow path, which took minutes, not the speed.
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_EQ(w->RichEdit1->textCursor().selectionStart(), text.size() - 20);
  EXPECT_EQ(w->RichEdit1->textCursor().selectedText(), "Needle");
  w->SearchNextItemClick();  // no further match: the selection goes, nothing is asked
  EXPECT_FALSE(w->RichEdit1->textCursor().hasSelection());
  EXPECT_TRUE(session.prompter.messages.isEmpty());
}

// Collects warnings such as Qt's "Ambiguous shortcut" while it lives.
struct WarningLog {
  static inline QStringList lines;
  QtMessageHandler previous;
  WarningLog() {
    lines.clear();
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      lines << m;
    });
  }
  ~WarningLog() { qInstallMessageHandler(previous); }
};

QStringList visibleMenus(QMenuBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->menu()) out << a->text().remove('&');
  return out;
}

TEST(TextWindow, F1OpensTheHelpOnceAndTheMenusMergeIntoOneHelp) {
  VardexSession session;
  auto& main = session.start();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  const QString path = session.path("read me.txt");
  testing_support::writeFile(path, "some text");
  TMDIChild2* w = open(session, path);
  ASSERT_TRUE(w);
  activate(main, w);
  QMenuBar* bar = main.menuBar();
  EXPECT_EQ(visibleMenus(bar).count("Help"), 1) << visibleMenus(bar).join('|').toStdString();
  // The Help shown is the window's own.
  QAction* shownHelp = nullptr;
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->text().remove('&') == "Help") shownHelp = a;
  ASSERT_TRUE(shownHelp && shownHelp->menu());
  QStringList items;
  for (QAction* a : shownHelp->menu()->actions()) items << a->text();
  EXPECT_TRUE(items.contains("Help with Viewing Documents and Text"));

  WarningLog log;
  // With the focus in the text and with the focus in the main window's file list.
  for (QWidget* focus : {static_cast<QWidget*>(w->RichEdit1), static_cast<QWidget*>(main.PTxShList1)}) {
    if (main.helpWindow()) {
      QPointer<vardex::TMDIChild9> help = main.helpWindow();
      help->close();
      ASSERT_TRUE(QTest::qWaitFor([&] { return help.isNull(); }, testing_support::kPatientMs)) << "awaited: help.isNull()";
      main.activateWindow();  // the user comes back to the main window
      ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
    ASSERT_TRUE(main.helpWindow()) << focus->objectName().toStdString();
    EXPECT_TRUE(Globals1.HELPPATH.endsWith("Index.htm", Qt::CaseInsensitive));
  }
  EXPECT_FALSE(log.lines.join('\n').contains("Ambiguous", Qt::CaseInsensitive))
      << log.lines.join('\n').toStdString();

  // Activation enables the main window's Save As item.
  auto* save = main.findChild<QAction*>("FileSaveItem1");
  ASSERT_TRUE(save);
  save->setEnabled(false);
  activate(main, w);
  EXPECT_TRUE(save->isEnabled());

  // Without the window the frame's own Help and F1 are back.
  QPointer<TMDIChild2> guard(w);
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, testing_support::kPatientMs)) << "awaited: guard.isNull()";
  EXPECT_EQ(visibleMenus(bar).count("Help"), 1);
  auto* frameHelp = main.findChild<QAction*>("HelpTableofContents1");
  ASSERT_TRUE(frameHelp);
  EXPECT_EQ(frameHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

// The size in the status bar is the opened file's, whatever was shown before.
TEST(TextWindow, TheStatusBarShowsTheSizeOfTheFileJustOpened) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  VardexSession session;
  auto& main = session.start();
  const QString small = session.path("small.txt");
  testing_support::writeFile(small, QByteArray(54, 's'));
  const QString rtf = session.path("doc.rtf");
  const QByteArray rtfText = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}some {\b rich} text of a document})";
  testing_support::writeFile(rtf, rtfText);
  ASSERT_TRUE(open(session, small));
  EXPECT_EQ(main.StatusPanels[2]->text(), "54 Bytes");
  ASSERT_TRUE(open(session, rtf));
  EXPECT_EQ(main.StatusPanels[2]->text(), QString::number(rtfText.size()) + " Bytes");
  EXPECT_EQ(main.StatusPanels[0]->text(), "doc.rtf");
  QLocale::setDefault(QLocale::c());
}

}  // namespace
