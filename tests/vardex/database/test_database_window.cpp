// The database window over files the tests make: opening each kind, record commands read back
// with dbfread, the grid search, the grid-lines option and the organizer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QListWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

#include "common/paths.h"
#include "platform/db/Table.h"
#include "platform/db/Workbook.h"
#include "tests/support/MakeMdb.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/DatabaseLogin.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;
using vardex::TMDIChild4;

namespace {

QStringList items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

void activate(vardex::TTamsel1& main, TMDIChild4* w) {
  main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  w->FormActivate();
}

QString panel(VardexSession& s, int i) { return s.window->StatusPanels[i]->text(); }

// The records dbfread reads, by NAME.
QJsonObject recordNamed(const QJsonArray& records, const QString& name) {
  for (const QJsonValue& v : records)
    if (v.toObject().value("NAME").toString() == name) return v.toObject();
  return {};
}

int rowNamed(TMDIChild4* w, const QString& name) {
  for (int r = 0; r < w->grid()->rowCount(); ++r)
    if (w->grid()->fieldValue(r, 0).toString() == name) return r;
  return -1;
}

}  // namespace

TEST(DatabaseWindow, OpensEachKindWithItsTablesFieldsAndCount) {
  VardexSession session;
  session.start();
  const QString folder = session.path("data");
  const QString dbf = writePeople(folder);
  const QString paradox = folder + "/GOODS.DB";
  writeParadox(paradox);
  const QString xls = folder + "/OLD.XLS";
  runPython(R"(
import sys, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('Prices')
s.write(0, 0, 'item'); s.write(0, 1, 'price')
s.write(1, 0, 'tea'); s.write(1, 1, 4)
t = wb.add_sheet('Totals')
t.write(0, 0, 'sum'); t.write(1, 0, 4)
wb.save(sys.argv[1])
)",
         {xls});
  const QString xlsx = writeWorkbook(folder);

  struct Case {
    QString path;
    QStringList tables;
    QStringList fields;
    int count;
    bool readOnly;
  };
  const Case cases[] = {
      {dbf, {"PEOPLE.DBF"}, {"NAME", "CITY", "QTY", "JOINED", "ACTIVE", "NOTES", "PHOTO"}, 5, false},
      {paradox, {"GOODS.DB"}, {"NAME", "QTY"}, 2, false},
      {xls, {"Prices", "Totals"}, {"item", "price"}, 1, false},
      {xlsx, {"My Sheet", "Other"}, {"Name", "a\"b", "Qty"}, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    TMDIChild4* w = openDatabase(session, c.path);
    ASSERT_TRUE(w);
    activate(*session.window, w);
    EXPECT_EQ(w->windowTitle(), c.path);
    EXPECT_TRUE(w->connectionBuilt());
    EXPECT_EQ(items(w->ListBox1), c.tables);
    EXPECT_EQ(items(w->ListBox2), c.fields);
    EXPECT_EQ(panel(session, 3), QString("Record Count - %1").arg(c.count));
    EXPECT_EQ(!panel(session, 4).isEmpty(), c.readOnly) << panel(session, 4).toStdString();
    EXPECT_EQ(panel(session, 2).endsWith(" Bytes"), true);
    EXPECT_EQ(Globals1.PRINT_PATH, c.path);
    EXPECT_EQ(session.window->LASTFILE_NAME, c.path);
    EXPECT_EQ(session.window->windowTitle(), Globals1.PROGNAME + " - " + c.path);
  }
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();

  // A ".DB" that is no Paradox table closes at once; the status bar names it and a box says why.
  const QString bad = folder + "/BAD.DB";
  writeFile(bad, QByteArray("this is no Paradox table at all, just some text").repeated(10));
  const int before = databaseWindows(*session.window).size();
  session.window->ProcessFile(bad);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return databaseWindows(*session.window).size() == before; }, testing_support::kPatientMs))
      << "the database windows close";
  EXPECT_EQ(panel(session, 0), "Cannot open BAD.DB");
  EXPECT_EQ(session.window->TCMBWIN->findText(bad), -1);
  ASSERT_EQ(session.prompter.messages.size(), 1);
  EXPECT_TRUE(session.prompter.texts().last().startsWith(bad + " could not be opened: "))
      << session.prompter.texts().last().toStdString();
}

// A file whose content is of another kind than its name suggests says what it is, in full.
TEST(DatabaseWindow, AFileOfAnotherKindSaysWhatItIs) {
  VardexSession session;
  session.start();
  const QString sqliteFile = session.path("made.sdb");
  {
    QProcess p;
    p.start("sqlite3", {sqliteFile, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"});
    ASSERT_TRUE(p.waitForFinished(20000));
  }
  const QByteArray sqliteBytes = readFile(sqliteFile);
  const struct {
    const char* name;
    QByteArray bytes;
    QString said;  // "" : the reader's own reason
  } cases[] = {
      {"shop.db", sqliteBytes, "it is an SQLite database, not a Paradox table."},
      {"SHOP.DBF", sqliteBytes, "it is an SQLite database, not a dBase table."},
      {"shop.mdb", sqliteBytes, "it is an SQLite database, not an Access database."},
      {"shop.xls", QByteArray("%PDF-1.4\n%\xe2\xe3\n").repeated(20), "it is a PDF document, not an Excel workbook."},
      {"empty.xls", QByteArray(), "it is an empty file, not an Excel workbook."},
      {"text.db", QByteArray("just some text, of no kind at all\n").repeated(20), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = session.path(c.name);
    writeFile(file, c.bytes);
    session.prompter.messages.clear();
    session.window->ProcessFile(file);
    ASSERT_TRUE(QTest::qWaitFor(
      [&] { return databaseWindows(*session.window).size() == 0; }, testing_support::kPatientMs))
      << "the database windows close";
    EXPECT_EQ(panel(session, 0), "Cannot open " + QString(c.name));
    ASSERT_EQ(session.prompter.messages.size(), 1) << session.prompter.texts().join('|').toStdString();
    const QString shown = session.prompter.texts().last();
    EXPECT_TRUE(shown.startsWith(file + " could not be opened: ")) << shown.toStdString();
    if (!c.said.isEmpty()) EXPECT_EQ(shown, file + " could not be opened: " + c.said);
    else EXPECT_FALSE(shown.contains(", not ")) << shown.toStdString();
  }
}

// A sheet edited in the window is written back, values only, after one question that says what
// is lost: as an ".xlsx" workbook beside the ".XLS" (the old format cannot be written).
TEST(DatabaseWindow, WorkbookChangesAreSavedAfterSayingWhatIsLost) {
  for (const bool targetThere : {false, true}) {
    SCOPED_TRACE(targetThere ? "an .xlsx already there" : "no .xlsx there");
    VardexSession session;
    session.start();
    const QString file = writeWorkbook(session.path("data"));  // STOCK.XLS
    const QString target = session.path("data/STOCK.xlsx");
    if (targetThere) writeFile(target, "an older export");
    const QByteArray before = readFile(file);
    TMDIChild4* w = openDatabase(session, file);
    ASSERT_TRUE(w);
    const QString question =
        "Changes to " + file + " are saved as an .xlsx workbook, " + target +
        ", with the values of its sheets only: formatting, formulas (their last values are "
        "kept) and charts are lost" +
        (targetThere ? ".\n\nSTOCK.xlsx already exists and is not a copy of STOCK.XLS made here: "
                       "it is another workbook, and saving replaces it"
                     : "") +
        ". Save the changes?";

    w->EditSelectModeBtnClick();
    w->DBGrid1->setCurrentIndex(w->grid()->index(0, 2));
    w->grid()->setData(w->grid()->index(0, 2), 99);
    // Enter answers No where another workbook would be replaced.
    session.prompter.answers.clear();
    if (!targetThere) session.prompter.answers = {QMessageBox::No};
    w->TSaveBtnClick();
    EXPECT_EQ(session.prompter.texts(), QStringList{question});
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(QFileInfo::exists(target), targetThere);
    if (targetThere) EXPECT_EQ(readFile(target), QByteArray("an older export")) << "STOCK.xlsx was replaced";

    session.prompter.answers = {QMessageBox::Yes};
    w->TSaveBtnClick();
    db::Sheets sheets;
    QString error;
    ASSERT_TRUE(db::readWorkbook(target, &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, "My Sheet");
    EXPECT_EQ(sheets[0].row(0), (QStringList{"Name", "a\"b", "Qty"}));
    EXPECT_EQ(sheets[0].row(1), (QStringList{"bolt", "x", "99"}));
    EXPECT_EQ(sheets[1].rowCount, 2);
    EXPECT_EQ(sheets[1].row(0), QStringList{"Code"});
    EXPECT_EQ(sheets[1].row(1), QStringList{"A1"});
    EXPECT_EQ(readFile(file), before);

    // The question comes once per window: a deletion asks only its own.
    session.prompter.messages.clear();
    session.prompter.answers = {QMessageBox::Yes};
    w->DBGrid1->setCurrentIndex(w->grid()->index(1, 0));
    w->TDeleteBtnClick();
    EXPECT_EQ(session.prompter.messages.size(), 1);
    ASSERT_TRUE(db::readWorkbook(target, &sheets, &error)) << error.toStdString();
    EXPECT_EQ(sheets[0].rowCount, 4);  // the header and three rows
    EXPECT_EQ(sheets[0].cell(2, 0), "Bolt");
  }
}

// "Set Font, Font Color, and Size": the font dialog, then a colour dialog; both reach the grid
// and the options.
TEST(DatabaseWindow, TheGridTakesTheChosenFontAndColour) {
  VardexSession session;
  session.start();
  TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  const QColor red(200, 10, 20);
  QStringList shown;
  session.prompter.onExec = [&](QDialog* d) {
    shown << d->objectName();
    if (auto* f = qobject_cast<QFontDialog*>(d)) {
      QFont font = f->currentFont();
      font.setPointSize(17);
      f->setCurrentFont(font);
    } else if (auto* c = qobject_cast<QColorDialog*>(d)) {
      c->setCurrentColor(red);
    }
    return int(QDialog::Accepted);
  };
  QAction* item = w->findChild<QAction*>("SetFontandFontColor1");
  ASSERT_TRUE(item);
  item->trigger();
  EXPECT_EQ(shown, (QStringList{"FontDialog1", "ColorDialog1"}));
  EXPECT_EQ(Globals1.GRIDFONTSIZE, 17);
  EXPECT_EQ(vardex::colorFromValue(Globals1.GRIDFONTCOLOR), red);
  EXPECT_EQ(w->DBGrid1->palette().color(QPalette::Active, QPalette::Text), red);
  EXPECT_EQ(w->DBGrid1->font().pointSize(), 17);

  // Cancel at the colour keeps the colour.
  session.prompter.onExec = [&](QDialog* d) {
    if (auto* c = qobject_cast<QColorDialog*>(d)) {
      c->setCurrentColor(Qt::blue);
      return int(QDialog::Rejected);
    }
    return int(QDialog::Accepted);
  };
  item->trigger();
  EXPECT_EQ(w->DBGrid1->palette().color(QPalette::Active, QPalette::Text), red);
}

// Pixels of a widget as shown that are near a colour.
static int pixelsNear(QWidget* w, const QColor& c) {
  const QImage image = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
              std::abs(p.blue() - c.blue()) < 40)
        ++n;
    }
  return n;
}

// On a dark colour set the cells and the memo panel take the set's data grid text colour, not
// the navy of the grid font's default; a colour picked in the font dialog still holds.
TEST(DatabaseWindow, CellsAndMemoTakeTheDataGridTextColourOfTheColourSet) {
  VardexSession session;
  session.start();
  Globals1.DATAGRID_CLR = Globals1.DATAGRIDEND_CLR = 0x202020;
  Globals1.DATAGRIDTXT_CLR = 0x00FFFF;  // yellow, stored blue-green-red
  Globals1.DISPLAY_CLR = 0x202020;
  const QColor yellow(255, 255, 0), navy(0, 0, 128);
  TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  w->resize(700, 500);
  // A click on the first record's memo cell shows the memo panel.
  const QModelIndex memo = w->grid()->index(0, 5);
  w->DBGrid1->scrollTo(memo);
  QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(memo).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->DBRichEdit1->isVisible(); }, testing_support::kPatientMs))
      << "the memo of the first record is shown";
  w->DBGrid1->scrollTo(w->grid()->index(0, 0));
  ASSERT_EQ(w->DBRichEdit1->toPlainText(), "likes tea");
  EXPECT_GT(pixelsNear(w->DBGrid1->viewport(), yellow), 50);
  EXPECT_EQ(pixelsNear(w->DBGrid1->viewport(), navy), 0);
  EXPECT_GT(pixelsNear(w->DBRichEdit1->viewport(), yellow), 20);
  EXPECT_EQ(pixelsNear(w->DBRichEdit1->viewport(), navy), 0);
}

TEST(DatabaseWindow, RecordCommandsWriteTheDbaseTable) {
  VardexSession session;
  session.start();
  const QString dbf = writePeople(session.path("data"));
  TMDIChild4* w = openDatabase(session, dbf);
  ASSERT_TRUE(w);
  vardex::database::RecordGrid* grid = w->grid();

  // Add, type, Save appends.
  w->TAddBtnClick();
  EXPECT_TRUE(w->editMode());
  const int added = grid->rowCount() - 1;
  EXPECT_EQ(added, 5);
  EXPECT_TRUE(grid->setData(grid->index(added, 0), "Zed"));
  EXPECT_TRUE(grid->setData(grid->index(added, 2), "12"));
  w->TSaveBtnClick();
  EXPECT_EQ(grid->state(), vardex::database::RecordGrid::State::Browse);
  QJsonObject read = dbf_testing::dbfread(dbf);
  ASSERT_EQ(read["live"].toArray().size(), 6);
  EXPECT_EQ(recordNamed(read["live"].toArray(), "Zed")["QTY"].toInt(), 12);

  // A value the field cannot hold: the reason in a box, the typed value kept, nothing written.
  w->DBGrid1->setCurrentIndex(grid->index(0, 2));
  grid->setData(grid->index(0, 2), "abc");
  w->TSaveBtnClick();
  ASSERT_EQ(session.prompter.messages.size(), 1);
  EXPECT_TRUE(session.prompter.messages[0].text.contains("QTY")) << session.prompter.messages[0].text.toStdString();
  EXPECT_EQ(grid->fieldValue(0, 2).toString(), "abc");
  w->TCancelBtnClick();
  EXPECT_EQ(grid->fieldValue(0, 2).toLongLong(), 60000);

  // Paste goes into the record and is written when the next record is reached.
  w->EditSelectModeBtnClick();
  w->DBGrid1->setCurrentIndex(grid->index(0, 1));
  w->DBGrid1->setFocus();
  QApplication::clipboard()->setText("Pasted");
  w->Paste1Click();
  EXPECT_EQ(w->Text1->text(), "Pasted");
  w->TNextBtnClick();
  read = dbf_testing::dbfread(dbf);
  EXPECT_EQ(recordNamed(read["live"].toArray(), "Smith")["CITY"].toString(), "Pasted");

  // A picture's own bytes go into the binary field; Delete Picture leaves it NULL.
  const QString png = session.path("dot.bmp");
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(png));
  const QByteArray bytes = readFile(png);
  // dbfread takes a dBase IV memo's length word as the data's alone (it includes the block's
  // 8-byte head) and cuts at 0x1F: it reads the bytes, then 8 bytes of the block's padding.
  ASSERT_FALSE(bytes.contains('\x1f'));
  const QString readBack = QString::fromLatin1(bytes + QByteArray(8, '\0'));
  w->DeletePicturefromBlobField1Click();  // before any blob cell was clicked: nothing
  EXPECT_EQ(grid->state(), vardex::database::RecordGrid::State::Browse);
  w->DBGrid1->setCurrentIndex(grid->index(0, 6));
  w->DBGrid1ClickCell(6, 0);
  EXPECT_EQ(w->pictureColumn(), 6);
  EXPECT_TRUE(w->Panel2->isVisibleTo(w));
  session.prompter.files << png;
  w->AddPicturetoBlobField1Click();
  EXPECT_FALSE(w->Image1->pixmap().isNull());
  w->TSaveBtnClick();
  read = dbf_testing::dbfread(dbf);
  EXPECT_EQ(recordNamed(read["live"].toArray(), "Smith")["PHOTO"].toString(), readBack);
  w->DeletePicturefromBlobField1Click();
  w->TSaveBtnClick();
  read = dbf_testing::dbfread(dbf);
  EXPECT_TRUE(recordNamed(read["live"].toArray(), "Smith")["PHOTO"].isNull());

  // Delete asks first; No keeps the record, Yes marks it deleted.
  const int jones = rowNamed(w, "Jones");
  ASSERT_GE(jones, 0);
  w->DBGrid1->setCurrentIndex(grid->index(jones, 0));
  session.prompter.messages.clear();
  session.prompter.answers = {QMessageBox::No, QMessageBox::Yes};
  w->TDeleteBtnClick();
  EXPECT_EQ(dbf_testing::dbfread(dbf)["deleted"].toArray().size(), 0);
  w->TDeleteBtnClick();
  ASSERT_EQ(session.prompter.messages.size(), 2);
  EXPECT_EQ(session.prompter.messages[1].text, "Do You want to Delete this Record from Table - PEOPLE.DBF ?");
  read = dbf_testing::dbfread(dbf);
  ASSERT_EQ(read["deleted"].toArray().size(), 1);
  EXPECT_EQ(read["deleted"].toArray()[0].toObject()["NAME"].toString(), "Jones");
  EXPECT_EQ(grid->rowCount(), 5);
  EXPECT_EQ(rowNamed(w, "Jones"), -1);
}

// Copy of a picture cell puts the picture on the clipboard, as a picture: pasted into a picture
// program it is the picture, not its bytes as text. A record whose field holds no picture
// copies nothing and says why.
TEST(DatabaseWindow, CopyOfAPictureCellPutsThePictureOnTheClipboard) {
  VardexSession session;
  session.start();
  const QString dbf = writePeople(session.path("data"));
  TMDIChild4* w = openDatabase(session, dbf);
  ASSERT_TRUE(w);
  bringForward(session, w);
  const QString png = session.path("dot.png");
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.setPixel(2, 1, qRgb(0, 0, 255));
  ASSERT_TRUE(image.save(png));
  w->EditSelectModeBtnClick();
  clickCell(w, 0, 6);
  ASSERT_EQ(w->pictureColumn(), 6);
  session.prompter.files << png;
  w->AddPicturetoBlobField1Click();
  w->TSaveBtnClick();
  ASSERT_EQ(w->grid()->state(), vardex::database::RecordGrid::State::Browse);

  struct Case {
    int row;
    bool copied;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.row);
    session.prompter.messages.clear();
    QApplication::clipboard()->setText("left alone");
    clickCell(w, c.row, 6);
    ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
    w->findChild<QAction*>("Copy1")->trigger();
    if (c.copied) {
      EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
      const QImage copied = QApplication::clipboard()->image();
      ASSERT_FALSE(copied.isNull()) << "no picture on the clipboard, but the text: "
                                    << QApplication::clipboard()->text().left(20).toStdString();
      EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), image);
    } else {
      EXPECT_EQ(session.prompter.texts(), QStringList{"Not copied: the field PHOTO of this record holds no picture."});
      EXPECT_EQ(QApplication::clipboard()->text(), "left alone");
    }
  }
}

TEST(DatabaseWindow, ReadOnlySourcesSayWhyAndRefreshKeepsTheGrid) {
  VardexSession session;
  session.start();
  const QString access = session.path("birds.mdb");
  testing_support::makeMdb(access, {{"Birds",
                                     {{"Name", testing_support::JetColumn::Text, 30}},
                                     {{"wren"}, {"robin"}}}});
  TMDIChild4* w = openDatabase(session, access);
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->readOnlyReason().isEmpty());
  w->TAddBtnClick();
  ASSERT_EQ(session.prompter.messages.size(), 1);
  EXPECT_TRUE(session.prompter.messages[0].text.contains(w->readOnlyReason()));
  EXPECT_EQ(w->grid()->rowCount(), 2);

  // Refresh of a file that has gone: the reason in a box, the grid keeps its rows.
  QFile::remove(access);
  w->NewCnctBtnClick();
  EXPECT_EQ(session.prompter.messages.size(), 2);
  EXPECT_EQ(w->grid()->rowCount(), 2);
}

TEST(DatabaseWindow, FindTextCountsTheHeaderRowAndRemembersWhereItStopped) {
  VardexSession session;
  session.start();
  TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  struct Step {
    const char* text;
    int start;       // SEARCH_POS before
    int foundRow;    // the grid's current row after (-1: unchanged)
    int foundColumn;
    int after;       // SEARCH_POS after
  };
  const Step steps[] = {
      {"qty", 0, -1, -1, 1},   // the header row matches and counts
      {"SMI", 1, 0, 0, 2},     // "smi" finds "Smith" in grid row 1
      {"oslo", 2, 2, 1, 4},    // from grid row 2 (O'Brien), Jones in Oslo
      {"", 4, 3, 0, 5},        // an empty text matches the start row's first column
      {"zzz", 5, -1, -1, 5},   // no match leaves it
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    Globals1.SEARCH_POS = s.start;
    const QModelIndex before = w->DBGrid1->currentIndex();
    w->FindText(s.start, s.text);
    EXPECT_EQ(Globals1.SEARCH_POS, s.after);
    if (s.foundRow < 0) {
      EXPECT_EQ(w->DBGrid1->currentIndex().row(), before.row());
    } else {
      EXPECT_EQ(w->DBGrid1->currentIndex().row(), s.foundRow);
      EXPECT_EQ(w->DBGrid1->currentIndex().column(), s.foundColumn);
    }
  }
  // Through the search dialog: the text typed there, from where the last search stopped.
  Globals1.SEARCH_POS = 1;
  Globals1.SEARCHSTRING = "adams";
  session.prompter.onExec = [](QDialog*) { return QDialog::Accepted; };
  w->SearchforTextInTable1Click();
  EXPECT_EQ(Globals1.SEARCH_SOURCE, "D");
  EXPECT_EQ(w->DBGrid1->currentIndex().row(), 4);
  EXPECT_EQ(w->searchStartRow(), 6);
}

TEST(DatabaseWindow, GridLinesFollowTheOptionInBothModes) {
  for (bool lines : {false, true}) {
    VardexSession session;
    session.start();
    Globals1.DATAGRIDLINES_FLG = lines;
    TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DBGrid1->showGrid(), lines);
    w->EditSelectModeBtnClick();
    EXPECT_TRUE(w->editMode());
    EXPECT_EQ(w->DBGrid1->showGrid(), lines);
    w->TEditBtnClick();
    EXPECT_FALSE(w->editMode());
    EXPECT_EQ(w->DBGrid1->showGrid(), lines);
  }
}

TEST(DatabaseWindow, ListsPanelsAndOrdering) {
  VardexSession session;
  session.start();
  TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Panel1->isVisibleTo(w));
  w->ViewTables1Click();
  EXPECT_TRUE(w->ListBox1->isVisibleTo(w));
  EXPECT_TRUE(w->ViewTables1->isChecked());
  w->ViewIndexes1Click();
  EXPECT_TRUE(w->ListBox2->isVisibleTo(w));
  EXPECT_TRUE(w->ViewIndexes1->isChecked());
  w->ExitBtnClick();
  EXPECT_FALSE(w->Panel1->isVisibleTo(w));

  // Ordering by a field: text ignoring case, the file itself unchanged.
  w->ListBox2->setCurrentRow(0);
  w->ListBox2DblClick();
  QStringList names;
  for (int r = 0; r < w->grid()->rowCount(); ++r) names << w->grid()->fieldValue(r, 0).toString();
  EXPECT_EQ(names, (QStringList{"Adams", "brown", "Jones", "O'Brien; DROP TABLE t", "Smith"}));
  EXPECT_EQ(panel(session, 3), "Record No. - 1");

  // The memo panel follows the record.
  w->DBGrid1->setCurrentIndex(w->grid()->index(4, 5));
  w->DBGrid1ClickCell(5, 4);
  EXPECT_TRUE(w->DBRichEdit1->isVisibleTo(w));
  EXPECT_EQ(w->DBRichEdit1->toPlainText(), "likes tea");
  EXPECT_EQ(w->ListBox2->currentRow(), 5);
  EXPECT_EQ(panel(session, 3), "Record No - 5");
}

TEST(DatabaseWindow, OrganizeAddsToTheOpenEditorsFirstDatabaseList) {
  VardexSession session;
  writeFile(session.path("Organizer.Ini"), "Sales|@| |@|numbers|@|B\r\nLater|@| |@|more|@|B\r\n");
  session.start();
  vardex::TMDIChild6* editor = vardex::ShowOrganizerEditor(*session.window);
  ASSERT_TRUE(editor);
  const QString dbf = writePeople(session.path("data"));
  TMDIChild4* w = openDatabase(session, dbf);
  ASSERT_TRUE(w);
  w->AddOrgnBtnClick();
  int editors = 0;
  for (QMdiSubWindow* sub : session.window->mdiArea()->subWindowList())
    editors += qobject_cast<vardex::TMDIChild6*>(sub->widget()) ? 1 : 0;
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(editor->ORGROUP_TEXT, "Database");
  EXPECT_EQ(editor->ORLIST_NAME, "Sales");
  QStringList files;
  for (QTreeWidgetItemIterator it(editor->TreeView1); *it; ++it)
    if ((*it)->parent() && (*it)->parent()->text(0).startsWith("Sales")) files << (*it)->text(0);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].contains("PEOPLE.DBF"));
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
}

TEST(DatabaseWindow, OrganizeWithoutADatabaseListSaysSoAndTheEditorStays) {
  VardexSession session;
  writeFile(session.path("Organizer.Ini"), "Holiday|@| |@|Summer|@|A\r\n");
  session.start();
  TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  w->AddOrgnBtnClick();
  EXPECT_EQ(session.prompter.messages.size(), 1);
  EXPECT_TRUE(vardex::organizerEditor(*session.window));
}

TEST(DatabaseWindow, AccessPasswordPromptAsksOnceAndCancelIsForgotten) {
  VardexSession session;
  session.start();
  QWidget* login = session.window->tools().DBLogin1;
  int shown = 0;
  struct Answer {
    bool cancel;
    QString password;
  };
  QList<Answer> answers{{true, ""}, {false, "secret"}};
  session.prompter.onExec = [&](QDialog* d) {
    EXPECT_EQ(d, login);
    EXPECT_FALSE(Globals1.CANCEL_FLG);  // cleared before the dialog
    const Answer a = answers.takeFirst();
    ++shown;
    if (a.cancel) Globals1.CANCEL_FLG = true;
    else Globals1.PASSWORD = a.password;
    return a.cancel ? QDialog::Rejected : QDialog::Accepted;
  };
  const QString file = "/data/mail.mdb";
  Globals1.CANCEL_FLG = true;  // left from elsewhere: not taken for this dialog's Cancel
  EXPECT_FALSE(vardex::BuildAccessConnection(*session.window, file));
  EXPECT_FALSE(Globals1.CANCEL_FLG);
  EXPECT_EQ(login->windowTitle(), "Enter Password - " + file);
  EXPECT_TRUE(vardex::BuildAccessConnection(*session.window, file));
  EXPECT_EQ(Globals1.ACCESS_CONNSTR, file);  // the file, never the secret
  EXPECT_TRUE(vardex::BuildAccessConnection(*session.window, file));  // not asked again
  EXPECT_EQ(shown, 2);
}

TEST(DatabaseWindow, OpensAProtectedAccessFileWithItsPassword) {
  VardexSession session;
  session.start();
  const QString file = session.path("birds.mdb");
  testing_support::makeMdb(file,
                           {{"Birds",
                             {{"Name", testing_support::JetColumn::Text, 30},
                              {"Seen", testing_support::JetColumn::Long}},
                             {{"wren", 3}, {"robin", 7}}}},
                           "secret");
  int asked = 0;
  session.prompter.onExec = [&](QDialog*) {
    ++asked;
    Globals1.PASSWORD = "secret";
    return int(QDialog::Accepted);
  };
  Globals1.PASSWORD.clear();
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  activate(*session.window, w);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(items(w->ListBox1), QStringList{"Birds"});
  EXPECT_EQ(items(w->ListBox2), (QStringList{"Name", "Seen"}));
  EXPECT_EQ(panel(session, 3), "Record Count - 2");
  EXPECT_FALSE(panel(session, 4).isEmpty());  // read-only, with the reason
  EXPECT_FALSE(session.prompter.texts().join('|').contains("secret"));
  Globals1.PASSWORD.clear();
}

namespace {

QList<JetTable> birdsAndTrees() {
  return {{"Birds",
           {{"Name", JetColumn::Text, 30}, {"Seen", JetColumn::Long}},
           {{"wren", 3}, {"robin", 7}}},
          {"Trees", {{"Kind", JetColumn::Text, 20}}, {{"oak"}, {"ash"}, {"elm"}}}};
}

}  // namespace

// An Access file without a password opens without asking, lists its tables, and another
// table chosen in the list shows its own fields and rows.
TEST(DatabaseWindow, AccessFileListsItsTablesAndOpensAnother) {
  VardexSession session;
  session.start();
  const QString file = session.path("garden.mdb");
  makeMdb(file, birdsAndTrees());
  int asked = 0;
  session.prompter.onExec = [&](QDialog*) {
    ++asked;
    return int(QDialog::Rejected);
  };
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  activate(*session.window, w);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(items(w->ListBox1), (QStringList{"Birds", "Trees"}));
  EXPECT_EQ(items(w->ListBox2), (QStringList{"Name", "Seen"}));
  EXPECT_EQ(panel(session, 3), "Record Count - 2");
  EXPECT_EQ(w->grid()->fieldValue(1, 0).toString(), "robin");
  EXPECT_FALSE(panel(session, 4).isEmpty());  // read-only, with the reason

  w->ListBox1->setCurrentRow(1);
  w->ListBox1DblClick();
  EXPECT_EQ(items(w->ListBox2), QStringList{"Kind"});
  EXPECT_EQ(panel(session, 3), "Record Count - 3");
  EXPECT_EQ(w->grid()->fieldValue(2, 0).toString(), "elm");
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
}

// A wrong password closes the window and is forgotten, so the next opening asks again and the
// right one opens the file; Cancel closes it with CANCEL_FLG clear. A password right for one
// file is tried first on the next, and the prompt still comes when it does not fit.
TEST(DatabaseWindow, AccessPasswordRetryAfterAWrongOneAndCancel) {
  VardexSession session;
  session.start();
  const QString locked = session.path("locked.mdb");
  const QString other = session.path("other.mdb");
  makeMdb(locked, birdsAndTrees(), "secret");
  makeMdb(other, birdsAndTrees(), "another");
  QStringList answers;  // "" cancels
  int asked = 0;
  session.prompter.onExec = [&](QDialog*) {
    ++asked;
    EXPECT_FALSE(Globals1.CANCEL_FLG);
    const QString a = answers.isEmpty() ? QString() : answers.takeFirst();
    if (a.isEmpty()) {
      Globals1.CANCEL_FLG = true;
      return int(QDialog::Rejected);
    }
    Globals1.PASSWORD = a;
    return int(QDialog::Accepted);
  };
  Globals1.PASSWORD.clear();
  const auto closedWith = [&](const QString& file) {
    ASSERT_TRUE(QTest::qWaitFor(
      [&] { return databaseWindows(*session.window).size() == 0; }, testing_support::kPatientMs))
      << "the database windows close";
    EXPECT_EQ(panel(session, 0), "Cannot open " + common::fileNameOf(file));
    EXPECT_TRUE(session.prompter.texts().last().startsWith(file + " could not be opened: "))
        << session.prompter.texts().last().toStdString();
  };

  answers = {"wrong"};
  openDatabase(session, locked);
  closedWith(locked);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Globals1.PASSWORD.isEmpty()) << "a refused password is forgotten";
  EXPECT_FALSE(panel(session, 0).contains("wrong"));

  answers = {"secret"};
  TMDIChild4* w = openDatabase(session, locked);
  ASSERT_TRUE(w);
  EXPECT_EQ(asked, 2) << "asked again after the wrong one";
  activate(*session.window, w);
  EXPECT_EQ(items(w->ListBox1), (QStringList{"Birds", "Trees"}));
  EXPECT_EQ(panel(session, 3), "Record Count - 2");
  EXPECT_EQ(Globals1.PASSWORD, "secret");
  w->parentWidget()->close();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return databaseWindows(*session.window).size() == 0; }, testing_support::kPatientMs))
      << "the database windows close";

  // The kept password does not fit the other file: asked, and Cancel closes.
  answers = {""};
  openDatabase(session, other);
  closedWith(other);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(Globals1.CANCEL_FLG);

  // The first file opens again on the kept password without asking.
  w = openDatabase(session, locked);
  ASSERT_TRUE(w);
  EXPECT_EQ(asked, 3);
  // One box for each file that did not open, and no password in any of them.
  EXPECT_EQ(session.prompter.messages.size(), 2) << session.prompter.texts().join('|').toStdString();
  EXPECT_FALSE(session.prompter.texts().join('|').contains("wrong"));
  Globals1.PASSWORD.clear();
}

// The grid holds a memo's head only; the memo panel shows the whole memo.
TEST(DatabaseWindow, TheMemoPanelShowsTheWholeMemoWhereTheGridHoldsItsHead) {
  VardexSession session;
  session.start();
  const QString dbf =
      dbf_testing::writeSharedMemoTable(session.path("data"), QStringLiteral("notes"), 3, 6000);
  TMDIChild4* w = openDatabase(session, dbf);
  ASSERT_TRUE(w);
  const QModelIndex cell = w->grid()->index(1, 1);
  EXPECT_EQ(w->grid()->shownValue(1, 1).toString().size(), dbf::Table::kMemoHeadBytes + 1);
  w->DBGrid1->setCurrentIndex(cell);
  w->DBGrid1ClickCell(1, 1);
  ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
  EXPECT_EQ(w->DBRichEdit1->toPlainText(), QString("memo head ").repeated(600));
  // Nothing was typed: leaving the record writes nothing.
  EXPECT_EQ(w->grid()->state(), vardex::database::RecordGrid::State::Browse);
}

// A memo longer than the window holds shows its head in the panel, which cannot be typed into,
// so the head is never written back over the memo.
TEST(DatabaseWindow, AMemoTooLongForTheWindowShowsItsHeadReadOnly) {
  VardexSession session;
  session.start();
  const QString dbf =
      dbf_testing::writeSharedMemoTable(session.path("data"), QStringLiteral("huge"), 3, 60ll << 20);
  const QByteArray before = readFile(dbf);
  TMDIChild4* w = openDatabase(session, dbf);
  ASSERT_TRUE(w);
  w->DBGrid1->setCurrentIndex(w->grid()->index(1, 1));
  w->DBGrid1ClickCell(1, 1);
  ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
  EXPECT_TRUE(w->DBRichEdit1->isReadOnly());
  EXPECT_EQ(w->DBRichEdit1->toPlainText().size(), dbf::Table::kMemoHeadBytes + 1);
  w->TSaveBtnClick();
  EXPECT_EQ(readFile(dbf), before);
}
