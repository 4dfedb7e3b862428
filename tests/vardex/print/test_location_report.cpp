// The file location report: the list built from a real tree (its root set by the test), the
// work file, the pages printed, Stop and closing while it runs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

#include <sys/stat.h>

#include "common/textfile.h"
#include "tests/vardex/print/PrintFileSession.h"
#include "vardex/app/FileTypes.h"
#include "vardex/print/LocationReport.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;
using vardex::TPrintFile1;

namespace {

void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  writeFile(path, "x");
}

// A small tree with names in mixed case, a symbolic link to a folder (not followed) and a FIFO
// (not a regular file).
QString makeTree(const QString& root) {
  for (const char* name : {"a.jpg", "A.JPG", "b.Jpeg", "notes.txt", "Sub/a.jpg", "Sub/deeper/C.jpe", "sub2/x.TXT",
                           "sub2/a.JPG.bak", "Other/readme"})
    touch(root + "/" + name);
  QFile::link(root + "/Sub", root + "/link-to-sub");
  ::mkfifo(QFile::encodeName(root + "/pipe.jpg").constData(), 0600);
  return root;
}

QStringList findFiles(const QString& root, const QStringList& findArgs) {
  QByteArray out;
  runProgram("find", QStringList{root, "-type", "f"} + findArgs, &out);
  QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
  std::sort(lines.begin(), lines.end());
  return lines;
}

QStringList workFile() {
  QStringList lines;
  common::readTextLines(Globals1.ROOTPATH + "/PrntFile.Txt", &lines);
  return lines;
}

QStringList sorted(QStringList list) {
  std::sort(list.begin(), list.end());
  return list;
}

QString pdfTitle(const QString& pdf) {
  QByteArray out;
  runProgram("pdfinfo", {pdf}, &out);
  for (const QString& line : QString::fromUtf8(out).split('\n'))
    if (line.startsWith("Title:")) return line.mid(6).trimmed();
  return {};
}

struct LocationSession : PrintFileSession {
  QString root;
  LocationSession() {
    root = makeTree(path("tree"));
    dialog->locationRoot = [this] { return root; };
  }
  TPrintFile1& showReport(const QString& printPath) {
    TPrintFile1& d = showFor(printPath);
    d.PageControl1->setCurrentWidget(d.TabSheet4);
    EXPECT_TRUE(d.SYSREADY_FLG);
    return d;
  }
};

}  // namespace

// Type mode lists exactly the regular files find lists for the filter's masks, names compared
// ignoring case, never through a linked folder; the first path reaches the filter box.
TEST(LocationReport, TypeModeListsWhatFindLists) {
  LocationSession s;
  TPrintFile1& d = s.showReport(s.root + "/notes.txt");
  EXPECT_TRUE(d.RDPRINTSELECT2->isChecked());
  EXPECT_EQ(d.CMBLOCTFLTR->count(), 38);
  EXPECT_EQ(d.CMBLOCTFLTR->currentText(), "All Files (*.*)");

  const struct {
    int row;
    QStringList find;
  } cases[] = {
      {0, {"(", "-iname", "*.jpg", "-o", "-iname", "*.jpe", "-o", "-iname", "*.jpeg", "-o", "-iname", "*.j2k", "-o",
           "-iname", "*.jp2", ")"}},
      {37, {}},  // All Files
  };
  for (const auto& c : cases) {
    d.CMBLOCTFLTR->setCurrentIndex(c.row);
    const QString pdf = s.path(QString("type%1.pdf").arg(c.row));
    ASSERT_EQ(s.print(pdf).status, print::Outcome::Status::Printed) << c.row;
    const QStringList expected = findFiles(s.root, c.find);
    EXPECT_EQ(sorted(workFile()), expected) << c.row;
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(d.CMBLOCTFLTR->currentText(), workFile().value(0));
    EXPECT_FALSE(d.isVisible());  // the report hides the dialog at its end
    d.show();
    d.PageControl1->setCurrentWidget(d.TabSheet4);
  }
  // All Files lists the very list find gives for no test at all.
  EXPECT_EQ(sorted(workFile()), findFiles(s.root, {}));

  // A typed mask is the mask; an empty one lists nothing (one page with its heading).
  d.CMBLOCTFLTR->setEditText("*.txt");
  ASSERT_EQ(s.print(s.path("typed.pdf")).status, print::Outcome::Status::Printed);
  EXPECT_EQ(sorted(workFile()), findFiles(s.root, {"-iname", "*.txt"}));
  d.show();
  d.PageControl1->setCurrentWidget(d.TabSheet4);
  d.CMBLOCTFLTR->setEditText("");
  const QString none = s.path("none.pdf");
  ASSERT_EQ(s.print(none).status, print::Outcome::Status::Printed);
  EXPECT_TRUE(workFile().isEmpty());
  EXPECT_EQ(pdfPages(none), 1);
  EXPECT_FALSE(pdfWord(printedWords(none), "Location").text.isEmpty());
}

// Single-file mode: every file of that name whatever its case, each once, also with another
// filter entry chosen; the job's title ends with the first path.
TEST(LocationReport, SingleFileModeListsEachMatchOnce) {
  LocationSession s;
  TPrintFile1& d = s.showReport(s.root + "/a.jpg");
  EXPECT_EQ(d.Label7->text(), s.root + "/a.jpg");
  d.CMBLOCTFLTR->setCurrentIndex(3);
  d.RDPRINTSELECT1->click();
  EXPECT_TRUE(d.RDPRINTSELECT1->isChecked());
  EXPECT_FALSE(d.RDPRINTSELECT2->isChecked());
  EXPECT_EQ(d.CMBLOCTFLTR->currentIndex(), 37);  // choosing a single file chooses All Files
  d.CMBLOCTFLTR->setCurrentIndex(0);              // ... and another entry changes nothing

  const QString pdf = s.path("single.pdf");
  ASSERT_EQ(s.print(pdf).status, print::Outcome::Status::Printed);
  const QStringList expected = findFiles(s.root, {"-iname", "a.jpg"});
  EXPECT_EQ(expected.size(), 3);
  EXPECT_EQ(sorted(workFile()), expected);
  const QString first = workFile().value(0);
  EXPECT_TRUE(pdfTitle(pdf).endsWith(" - " + first)) << pdfTitle(pdf).toStdString();
  EXPECT_TRUE(pdfTitle(pdf).startsWith("Print File List of File or File Type Locations"));
  // The heading's title is the label's caption and the first path.
  EXPECT_TRUE(printedLines(pdf, 1).join('\n').contains("Locations  - " + first) ||
              printedLines(pdf, 1).join('\n').contains("Locations - " + first));

  d.show();
  d.PageControl1->setCurrentWidget(d.TabSheet4);
  d.RDPRINTSELECT2->click();
  EXPECT_FALSE(d.RDPRINTSELECT1->isChecked());
}

// 57 paths to a page, a long path cut to its last 116 characters, the list's lines under the
// heading 0.15 inch apart from 1.65 inch.
TEST(LocationReport, PagesAndLongPaths) {
  LocationSession s;
  const QString deep = s.path("many");
  for (int i = 0; i < 57; ++i) touch(QString("%1/f%2.dat").arg(deep).arg(i, 2, 10, QChar('0')));
  QString longName = deep + "/";
  while (longName.size() < 196) longName += "d";
  longName += ".dat";
  ASSERT_EQ(longName.size(), 200);
  touch(longName);
  s.root = deep;
  TPrintFile1& d = s.showReport(deep + "/f00.dat");
  const QString pdf = s.path("pages.pdf");
  ASSERT_EQ(s.print(pdf).status, print::Outcome::Status::Printed);
  ASSERT_EQ(workFile().size(), 58);
  EXPECT_EQ(pdfPages(pdf), 2);
  const QList<PdfWord> words = printedWords(pdf);
  const QString last = workFile().last();
  const Placed lastLine = placed(words, vardex::printfile::locationLine(last));
  EXPECT_EQ(lastLine.page, 2);
  EXPECT_NEAR(lastLine.x, 0.25, 1 / 72.0);
  EXPECT_NEAR(lastLine.y, 1.65, 1 / 72.0);
  EXPECT_NEAR(placed(words, "Name", 2).y, 1.1, 1 / 72.0);
  // The cut line starts 116 characters from the end (what runs past the paper's edge is not
  // read back, so only its start is compared).
  bool cut = false;
  for (const PdfWord& w : words) {
    if (w.text.size() >= 60 && longName.right(116).startsWith(w.text)) cut = true;
    EXPECT_FALSE(w.text.startsWith(deep + "/dd"));
  }
  EXPECT_TRUE(cut);
  (void)d;
}

// Stop while the report runs: nothing reaches the printer, no PDF is left, OK comes back.
// Closing the dialog mid-report stops it at once and waits for it; a second OK meanwhile is
// refused.
TEST(LocationReport, StopAndCloseLeaveNoPdf) {
  LocationSession s;
  const QString big = s.path("big");
  for (int f = 0; f < 40; ++f)
    for (int i = 0; i < 100; ++i) touch(QString("%1/d%2/file%3.txt").arg(big).arg(f).arg(i));
  s.root = big;
  TPrintFile1& d = s.showReport(big + "/d0/file0.txt");
  s.session.prompter.printFiles << s.path("stopped.pdf");
  QSignalSpy ended(&d, &TPrintFile1::printFinished);
  d.OKBtn1->click();
  ASSERT_TRUE(d.running());
  EXPECT_FALSE(d.OKBtn1->isEnabled());
  EXPECT_EQ(d.CancelBtn->text(), "Stop");
  d.OKBtn1Click();  // refused: one report at a time
  EXPECT_EQ(s.session.prompter.printersChosen, 1);
  d.CancelBtn->click();
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  EXPECT_EQ(ended.first().first().value<print::Outcome>().status, print::Outcome::Status::Stopped);
  EXPECT_TRUE(d.OKBtn1->isEnabled());
  EXPECT_EQ(d.CancelBtn->text(), "Cancel");
  EXPECT_TRUE(QDir(s.files.path()).entryList({"*.pdf"}, QDir::Files | QDir::Hidden).isEmpty());

  vardex::printerSetting().clear();
  s.session.prompter.printFiles << s.path("closed.pdf");
  d.OKBtn1->click();
  ASSERT_TRUE(d.running());
  d.close();
  EXPECT_FALSE(d.running());
  EXPECT_TRUE(d.OKBtn1->isEnabled());
  EXPECT_TRUE(QDir(s.files.path()).entryList({"*.pdf"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A work file that cannot be written ends the report with the reason; nothing is printed.
TEST(LocationReport, AnUnwritableWorkFileIsReported) {
  LocationSession s;
  QDir().mkpath(Globals1.ROOTPATH + "/PrntFile.Txt");  // a folder where the file should go
  s.showReport(s.root + "/a.jpg");
  const print::Outcome outcome = s.print(s.path("unwritable.pdf"));
  EXPECT_EQ(outcome.status, print::Outcome::Status::Failed);
  EXPECT_TRUE(outcome.message.contains("PrntFile.Txt"));
  EXPECT_FALSE(QFile::exists(s.path("unwritable.pdf")));
  ASSERT_FALSE(s.session.prompter.messages.isEmpty());
  EXPECT_TRUE(s.session.prompter.messages.last().text.contains("PrntFile.Txt"));
  EXPECT_TRUE(s.dialog->OKBtn1->isEnabled());
}
