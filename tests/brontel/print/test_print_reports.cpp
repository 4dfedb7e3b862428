/*
 * Prints the organizer and catalog reports through their menu items and reads the PDFs back.
 * Organizer data is written to the fixture's folder before the window starts, while catalogs are
 * made afterwards in the folder the window names. runReport then answers the modal dialog from
 * inside its exec hook: it sets the controls, clicks OK and waits for the job. The last test needs
 * no window and checks the column arithmetic with plain numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>

#include "brontel/app/FileTypes.h"
#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogFiles.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/print/ReportDialogs.h"
#include "brontel/print/Reports.h"
#include "tests/brontel/print/PrintFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::PrintWindow;
using print::Outcome;
using testing_support::pdfLines;
using testing_support::pdfPages;

namespace {

// The group texts come from the program's own table, so the tests store and search for the same
// words as the reports.
const QString ALBUMS = topGroupText(PHOTO_ALBUMS);
const QString MUSIC = topGroupText(MUSIC_PLAY_LISTS);

class ReportsTest : public ::testing::Test {
 protected:
  // Call it before w.start(). Its Organizer lives only as long as this call, so the window opens
  // data that is already complete.
  void seed(const std::function<void(Organizer&)>& fill) {
    Organizer o(w.root.path());
    ASSERT_TRUE(o.open()) << o.errorString().toStdString();
    fill(o);
  }
  QString picture(const QString& name, QColor colour) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(w.path(name)));
    return w.path(name);
  }
  // Runs a report dialog through the print command: `choose` sets its controls, OK prints to
  // pdfName, and the dialog is left when the job has ended.
  template <typename D>
  Outcome runReport(const char* item, const QString& pdfName, const std::function<void(D*)>& choose) {
    // Stays as it is when no dialog opens, when one of another type opens, or when the job
    // outlasts the wait. A test that expects Printed or Empty then fails.
    Outcome result{Outcome::Status::Failed, "not run"};
    w.prompter.printFiles << w.pdf(pdfName);
    // Runs in place of the modal loop, which would otherwise wait for a user. It holds references
    // to this call's locals, so it is taken off again once the action has returned.
    w.prompter.onExec = [&](QDialog* d) {
      auto* dialog = qobject_cast<D*>(d);
      if (!dialog) return int(QDialog::Rejected);
      if (choose) choose(dialog);
      // Made before the click, so that no signal from the job is missed.
      QSignalSpy done(dialog, &ReportDialog::printFinished);
      dialog->template findChild<QPushButton*>("OKBtn")->click();
      // Not printing right after the click means that the dialog found nothing to start, which is
      // reported as Empty. While a job runs, its own outcome is taken once the signal comes.
      if (dialog->isPrinting() && done.wait(testing_support::kPatientMs)) result = dialog->lastOutcome();
      else if (!dialog->isPrinting()) result = {Outcome::Status::Empty, "not started"};
      // Whatever the outcome, OK must be usable again.
      EXPECT_TRUE(dialog->template findChild<QPushButton*>("OKBtn")->isEnabled());
      return int(QDialog::Rejected);
    };
    w.find<QAction>(item)->trigger();
    w.prompter.onExec = nullptr;
    return result;
  }

  PrintWindow w;
};

}  // namespace

TEST_F(ReportsTest, AlbumReportPrintsEachGroupFollowedByItsOwnFiles) {
  seed([&](Organizer& o) {
    // Saved out of alphabetical order, so that the sorted order expected below cannot come from
    // the order of saving.
    for (const char* album : {"Beach", "Alps", "Zoo"}) {
      o.saveGroup({-1, ALBUMS, album, QString("about %1").arg(album), "", ""});
      for (int i = 1; i <= 2; ++i)
        o.addFileToGroup(ALBUMS, album, QString("%1%2.jpg").arg(album).arg(i), w.path(QString("%1%2.jpg").arg(album).arg(i)));
    }
  });
  ASSERT_TRUE(w.start());
  ASSERT_EQ(runReport<TOrgnPrnt1>("mnuPrntOrg", "albums.pdf", nullptr).status, Outcome::Status::Printed);
  const QStringList lines = pdfLines(w.pdf("albums.pdf"), 1);
  QStringList body;
  const QRegularExpression space("\\s+");
  for (const QString& line : lines) {
    // Cuts each line down to what tells the order: a group line to the first word after the group
    // text, such as "group Alps", and a file line to its first column. Headings match neither test
    // and drop out.
    if (line.startsWith(ALBUMS)) body << "group " + line.mid(ALBUMS.size()).trimmed().section(space, 0, 0);
    else if (line.contains(".jpg")) body << line.section(space, 0, 0);
  }
  const QStringList expected = {"group Alps", "Alps1.jpg", "Alps2.jpg", "group Beach", "Beach1.jpg",
                                "Beach2.jpg", "group Zoo",  "Zoo1.jpg",  "Zoo2.jpg"};
  EXPECT_EQ(body, expected) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.join('\n').contains("Organizer Photo Albums and Media Play Lists"));
}

TEST_F(ReportsTest, AlbumPicturesPrintFourToAPageForEveryAlbumOrListOfThatName) {
  // 65 is the number of characters a description line holds, so the Z must be the one that wraps.
  const QString desc66 = QString(65, 'i') + "Z";
  seed([&](Organizer& o) {
    o.saveGroup({-1, ALBUMS, "Trip", "", "", ""});
    o.saveGroup({-1, MUSIC, "Trip", "", "", ""});
    for (int i = 1; i <= 5; ++i) {
      // The third picture is missing: its square stays empty, its texts print.
      const QString path = i == 3 ? w.path("gone.png") : picture(QString("p%1.png").arg(i), Qt::green);
      // The id returned here ties the description to its file; saveItem then sets the text under
      // the same name and path.
      const qint64 id = o.addFileToGroup(ALBUMS, "Trip", QFileInfo(path).fileName(), path);
      o.saveItem(id, QFileInfo(path).fileName(), i == 1 ? desc66 : QString("desc%1").arg(i), path);
    }
    o.addFileToGroup(MUSIC, "Trip", "song.mp3", w.path("song.mp3"));
  });
  ASSERT_TRUE(w.start());
  const Outcome o = runReport<TOrgnPrnt1>("mnuPrntOrg", "trip.pdf", [](TOrgnPrnt1* d) {
    d->findChild<QRadioButton*>("RDOPTION2")->click();
    // isVisibleTo asks whether the box would show if the dialog did, so the check holds even when
    // the dialog itself is not on the screen.
    EXPECT_TRUE(d->findChild<QComboBox*>("CMBALBUMS")->isVisibleTo(d));
    EXPECT_EQ(d->findChild<QComboBox*>("CMBALBUMS")->currentText(), "Trip");
  });
  ASSERT_EQ(o.status, Outcome::Status::Printed) << o.message.toStdString();
  const QString pdf = w.pdf("trip.pdf");
  // Five pictures and one song make six entries: four on the first page and two on the second.
  EXPECT_EQ(pdfPages(pdf), 2);
  const QString all = pdfLines(pdf, 1).join('\n') + '\n' + pdfLines(pdf, 2).join('\n');
  EXPECT_TRUE(all.contains("Organizer Photo Album - Trip"));
  EXPECT_TRUE(all.contains(w.path("gone.png")));
  // The play list of the same name is printed too, as the name chosen is all that selects.
  EXPECT_TRUE(all.contains("song.mp3"));
  // 66 characters: 65, then 1 on the next line.
  EXPECT_TRUE(pdfLines(pdf, 1).contains(QString(65, 'i'))) << all.toStdString();
  // With MultilineOption ^ matches at each line's start, so the Z must begin a line of its own and
  // not end the one before.
  EXPECT_TRUE(all.contains(QRegularExpression("^Z(\\s|$)", QRegularExpression::MultilineOption)));
  // In printed order the song, gone.png, p1 and p2 fill page one, which leaves p4 and p5 for page
  // two.
  EXPECT_EQ(pdfLines(pdf, 2).filter(QRegularExpression("p5\\.png")).size(), 1);
  // The present pictures are drawn, the missing one's square stays white.
  const QImage page = testing_support::pdfPicture(pdf, 1, 30);
  // Reads the pixel in the middle of a square: 7600 is its left edge and 9500 half its side, in
  // the layout's units. For the first square y is 22700 of 108000, about a fifth of the way down.
  const auto centre = [&](double y) {
    return page.pixelColor(int((7600 + 9500) / 83000.0 * page.width()), int(y / 108000.0 * page.height()));
  };
  // Squares begin at 9200 + 4000 and come every 24000 units, by kind and then file name: the
  // play list's song and the missing "gone.png" come first, neither a picture.
  EXPECT_GT(centre(13200 + 9500).lightness(), 240);
  EXPECT_GT(centre(13200 + 24000 + 9500).lightness(), 240);
  // The third square belongs to p1, the first picture that exists. Qt::green has no red, so high
  // green with low red tells it from white paper.
  EXPECT_GT(centre(13200 + 48000 + 9500).green(), 200);
  EXPECT_LT(centre(13200 + 48000 + 9500).red(), 60);
}

TEST_F(ReportsTest, WithNoAlbumOKSaysSoAndPrintsNothing) {
  ASSERT_TRUE(w.start());
  // Nothing was seeded, so the album list has no name to offer. OK must then stop with a message
  // before a job starts.
  const Outcome o = runReport<TOrgnPrnt1>("mnuPrntOrg", "none.pdf", [](TOrgnPrnt1* d) {
    d->findChild<QRadioButton*>("RDOPTION2")->click();
  });
  EXPECT_EQ(o.status, Outcome::Status::Empty);
  EXPECT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_FALSE(QFile::exists(w.pdf("none.pdf")));
}

namespace {

// The file names are joined to the folder directly, so the folder must end in a separator. The
// entries go to the name with DTL added; with header false only that file is made.
void makeCatalog(const QString& folder, const QString& name, bool header,
                 const QList<std::pair<QString, QString>>& nameAndSize) {
  if (header) {
    cds::Dataset h(catalogHeaderFields());
    ASSERT_TRUE(h.open(folder + name + ".cds"));
    h.append();
    h.setValue(pos(HeaderField::CatalogName), name);
    h.setValue(pos(HeaderField::CatalogDesc), "holiday");
    h.setValue(pos(HeaderField::DateCreated), "20240305090703");
    ASSERT_TRUE(h.post());
  }
  cds::Dataset d(catalogEntryFields());
  ASSERT_TRUE(d.open(folder + name + "DTL.cds"));
  for (const auto& [file, size] : nameAndSize) {
    // Each record is begun by append, filled, and written by post, so the values must be set
    // between the two.
    d.append();
    d.setValue(pos(EntryField::FileName), file);
    d.setValue(pos(EntryField::FilePath), "/data/" + file);
    d.setValue(pos(EntryField::FileSize), size);
    ASSERT_TRUE(d.post());
  }
}

}  // namespace

TEST_F(ReportsTest, CatalogListingOrdersSizesAsTextAndLeavesTheTabsCatalogOpen) {
  ASSERT_TRUE(w.start());
  const QString folder = w.window->CATALOG_FPATH;
  // As text "100" comes before "20" and "20" before "5", so the order is big, mid, small. By
  // number it would be the reverse.
  makeCatalog(folder, "Trip", true, {{"small.txt", "5"}, {"big.txt", "100"}, {"mid.txt", "20"}});
  makeCatalog(folder, "Bare", false, {{"x.txt", "1"}});
  w.window->catalog()->LoadCatalogList(folder);
  w.window->catalog()->CCMBCATLGChange("TripDTL.cds");
  ASSERT_TRUE(w.window->catalog()->ClientDataSet5().isOpen());
  // Kept for comparison: the report reads the same catalog that the tab has open and must not
  // change the tab's path or close its dataset.
  const QString catalogPath = w.window->CATALOG_PATH;

  const Outcome o = runReport<TCatlPrnt1>("mnuPrntCatl", "cat.pdf", [](TCatlPrnt1* d) {
    auto* names = d->findChild<QComboBox*>("CMBREPORT");
    // Two catalogs from three files: the list counts Trip once despite its two files, and shows
    // Bare although it has no header.
    EXPECT_EQ(names->count(), 2);
    names->setCurrentText("Trip");
    d->findChild<QComboBox*>("CMBFIELD")->setCurrentText("File Size");
  });
  ASSERT_EQ(o.status, Outcome::Status::Printed) << o.message.toStdString();
  const QStringList lines = pdfLines(w.pdf("cat.pdf"), 1);
  // Keeps the lines that begin with a .txt name and cuts each at its first space, which leaves the
  // names in printed order.
  EXPECT_EQ(lines.filter(QRegularExpression("^\\S+\\.txt")).replaceInStrings(QRegularExpression("\\s.*"), ""),
            (QStringList{"big.txt", "mid.txt", "small.txt"}))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.join('\n').contains("Brontel Catalog List for Trip"));
  // The tab's catalog is still open and browsable.
  EXPECT_EQ(w.window->CATALOG_PATH, catalogPath);
  ASSERT_TRUE(w.window->catalog()->ClientDataSet5().isOpen());
  EXPECT_EQ(w.window->catalog()->ClientDataSet5().recordCount(), 3);

  // A catalog without a header file gets an empty one and prints nothing.
  const Outcome bare = runReport<TCatlPrnt1>("mnuPrntCatl", "bare.pdf", [](TCatlPrnt1* d) {
    d->findChild<QComboBox*>("CMBREPORT")->setCurrentText("Bare");
  });
  EXPECT_EQ(bare.status, Outcome::Status::Empty);
  ASSERT_TRUE(QFile::exists(folder + "Bare.cds"));
  // Built without a field list, so the fields compared below are those read from the file.
  cds::Dataset made;
  ASSERT_TRUE(made.open(folder + "Bare.cds", true));
  EXPECT_EQ(made.fields(), catalogHeaderFields());
  EXPECT_EQ(made.recordCount(), 0);
  EXPECT_FALSE(QFile::exists(w.pdf("bare.pdf")));
}

TEST_F(ReportsTest, CatalogListingColumnsNeverOverlapAndDatesPrintWhole) {
  ASSERT_TRUE(w.start());
  const QString folder = w.window->CATALOG_FPATH;
  // A catalog built from real files whose names fill every column.
  QTemporaryDir tree;
  const QString deep = tree.filePath("Holiday Pictures From The Mountains/Second Week");
  // The long folder path fills the path column, as the long name and the description fill theirs.
  ASSERT_TRUE(QDir().mkpath(deep));
  // The longest name the catalog keeps whole (its field holds 50 characters).
  for (const char* name : {"Mountain lake at sunrise with all the family.jpeg", "W.txt", "notes of the trip.html"})
    testing_support::writeFile(deep + "/" + name, "x");
  CatalogBuildRequest r;
  r.catalogsFolder = folder;
  r.typedName = "Wide";
  r.description = "Every picture and note of the long summer trip to the mountains and the lakes";
  r.startFolder = tree.path();
  InitFileTypeTables(r.tables, QStringLiteral("/nowhere/Bmps/"), QStringLiteral(".ico"));
  // The builder takes a stop flag. It is never set here, so the run goes to its end.
  std::atomic<bool> stop{false};
  ASSERT_TRUE(CatalogBuilder().run(r, stop).ok);

  const Outcome o = runReport<TCatlPrnt1>("mnuPrntCatl", "wide.pdf", [](TCatlPrnt1* d) {
    d->findChild<QComboBox*>("CMBREPORT")->setCurrentText("Wide");
  });
  ASSERT_EQ(o.status, Outcome::Status::Printed) << o.message.toStdString();
  const QString pdf = w.pdf("wide.pdf");
  const QString text = pdfLines(pdf, 1).join('\n');
  // The date of each entry whole, as the locale writes it.
  const QString date = catalogListingDate(QLocale().toString(QFileInfo(deep + "/W.txt").lastModified(), QLocale::ShortFormat));
  // Guards the expected value itself: the listing's date must equal the locale's short date
  // without the time, on whatever locale the machine uses.
  EXPECT_EQ(date, QLocale().toString(QFileInfo(deep + "/W.txt").lastModified().date(), QLocale::ShortFormat));
  const QStringList entries = pdfLines(pdf, 1).filter(QRegularExpression("^(Mountain|W\\.txt|notes)"));
  ASSERT_EQ(entries.size(), 3) << text.toStdString();
  // The space in front and the line's end behind show that the date stands alone as the last
  // column, neither joined to the path nor cut.
  for (const QString& line : entries) EXPECT_TRUE(line.endsWith(" " + date)) << line.toStdString();
  EXPECT_TRUE(text.contains("Mountain lake at sunrise with all the family.jpeg")) << text.toStdString();
  EXPECT_TRUE(text.contains("the mountains and the lakes")) << text.toStdString();
  // No word runs into another on its line, and none passes the page's edge.
  const QList<testing_support::PdfWord> words = testing_support::pdfWords(pdf);
  // With few or no words the loops below would pass without comparing much.
  ASSERT_GT(words.size(), 30);
  for (qsizetype i = 0; i < words.size(); ++i) {
    const auto& a = words[i];
    // The rule of hyphens under the headings is the page header's, wider than the page as ever.
    if (a.text.count(u'-') == a.text.size()) continue;
    EXPECT_LE(a.xMax, a.pageWidth) << a.text.toStdString();
    // Starting at i + 1 compares each pair once and never a word with itself.
    for (qsizetype j = i + 1; j < words.size(); ++j) {
      const auto& b = words[j];
      // Words count as being on one line when they share a page and their tops are no more than 1
      // apart; other pairs cannot run into each other.
      if (a.page != b.page || std::abs(a.yMin - b.yMin) > 1) continue;
      EXPECT_TRUE(a.xMax <= b.xMin || b.xMax <= a.xMin)
          << a.text.toStdString() << " overlaps " << b.text.toStdString();
    }
  }
}

TEST(CatalogListingColumns, ColumnsMoveRightOnlyWhenPushedAndShrinkOnlyWhenTheLineIsFull) {
  const QList<double> x = {3000, 16700, 40700};
  // Everything fits where it is.
  ColumnFit fit = fitColumns(x, x, {10000, 10000, 10000}, {0, 0, 0}, 82000, 800);
  // The first column ends at 13000, and with the gap of 800 at 13800, which is short of 16700. The
  // last ends at 50700, inside the limit of 82000, so nothing moves.
  EXPECT_EQ(fit.valueX, x);
  EXPECT_EQ(fit.scale, 1);
  // A wide first column pushes the others along, a gap after it.
  fit = fitColumns(x, x, {20000, 10000, 10000}, {0, 0, 0}, 82000, 800);
  // 3000 + 20000 + 800 = 23800. The second column then ends at 33800, or 34600 with the gap, so
  // the third stays at 40700.
  EXPECT_EQ(fit.valueX, (QList<double>{3000, 23800, 40700}));
  // A heading wider than the values counts as well.
  fit = fitColumns(x, {3500, 16700, 40700}, {1000, 1000, 1000}, {20000, 0, 0}, 82000, 800);
  // The heading starts at 3500, not 3000, so its end decides: 3500 + 20000 + 800 = 24300. The
  // values alone would need only 4800.
  EXPECT_EQ(fit.valueX, (QList<double>{3000, 24300, 40700}));
  EXPECT_EQ(fit.headingX[1], 24300);
  // Too wide for the line: the fonts shrink until it fits.
  fit = fitColumns(x, x, {30000, 30000, 30000}, {0, 0, 0}, 82000, 800);
  // At full size the line would end at 3000 + 3 * 30000 + 2 * 800 = 94600. To end by 82000 with
  // whole gaps, the scale can be at most 77400 / 90000 = 0.86.
  EXPECT_LT(fit.scale, 1);
  EXPECT_LE(fit.valueX[2] + 30000 * fit.scale, 82000);
  EXPECT_GE(fit.valueX[1], fit.valueX[0] + 30000 * fit.scale + 800);
}
