/*
 * Checks the album and play list tree and the two text files behind it, first in memory and then
 * on disk. The model tests feed text lines to a tree through a helper with a fake icon lookup,
 * then look at node positions, records and the lines the tree gives back. The disk tests work in
 * temporary folders: they read, load, save and compare bytes, and they make a save fail to see
 * that the old pair of files survives. List lines are loaded together with detail lines because a
 * detail line is kept only when its list is found.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "platform/safefile/Replace.h"
#include "vardex/organizer/OrganizerFiles.h"
#include "vardex/organizer/OrganizerTree.h"

using namespace vardex::organizer;
using namespace testing_support;

namespace {

// Ends each line with CR LF, the last one too, and encodes as UTF-8 without a byte order mark.
// Byte comparisons with saved files rest on exactly this form; no lines give an empty array.
QByteArray crlf(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

// Icons by path: ".bmp" paths give image 20, others nothing.
int fakeIcon(const QString& path) { return path.endsWith(u".bmp") ? 20 : -1; }

// Loads a fresh tree with the fake icons. Pass a result pointer only where the outcome of the load
// matters; with null it is dropped.
OrganizerTree loaded(const QStringList& lists, const QStringList& details,
                     LoadResult* result = nullptr) {
  OrganizerTree tree;
  const LoadResult r = tree.load(lists, details, fakeIcon);
  if (result) *result = r;
  return tree;
}

// Walks the flat index that nodeAt() uses, so the order is that of the tree read from top to
// bottom. Level 0 is a fixed group, whose text comes from groupCaption() and not from a node.
QStringList texts(const OrganizerTree& tree) {
  QStringList out;
  for (int i = 0; i < tree.nodeCount(); ++i) {
    const NodeRef ref = tree.nodeAt(i);
    out << (ref.level() == 0 ? groupCaption(ref.group) : tree.node(ref)->text);
  }
  return out;
}

// A list line holds name, icon path, description and group letter; a detail line holds list name,
// file name, file path, description and group letter.
const QStringList kHoliday = {"Holiday|@| |@|Summer pictures|@|A"};
const QStringList kHolidayFile = {"Holiday|@|beach.jpg|@|/p/beach.jpg|@|On the beach|@|A"};

}  // namespace

TEST(OrganizerModel, FixtureLoadsInTreeOrder) {
  LoadResult result;
  const OrganizerTree tree = loaded(kHoliday, kHolidayFile, &result);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.firstName, "Holiday");
  EXPECT_EQ(result.firstGroupCaption, "Photo Albums");
  const QStringList t = texts(tree);
  // Ten fixed groups, one list and one file make 12 nodes; groups without lists still count.
  ASSERT_EQ(t.size(), 12);
  EXPECT_EQ(t.mid(0, 4), (QStringList{"Photo Albums", "Holiday - Summer pictures",
                                      "beach.jpg - On the beach", "Video Play Lists"}));
  EXPECT_EQ(t.last(), "Archive");
  EXPECT_EQ(tree.node(tree.nodeAt(1))->image, 1);  // no icon: the album group's image
  EXPECT_EQ(tree.node(tree.nodeAt(2))->rec.ORPath, "/p/beach.jpg");
}

TEST(OrganizerModel, FindOrganizeIndex) {
  const OrganizerTree tree = loaded({"Holiday|@| |@|Summer pictures|@|A", "Été|@| |@|x|@|M",
                                     "Photo Albums|@| |@|named like a group|@|V"},
                                    {"Holiday|@|beach.jpg|@|/p/beach.jpg|@|d|@|A"});
  // 0 Photo Albums, 1 Holiday, 2 beach.jpg, 3 Video Play Lists, 4 Photo Albums (list),
  // 5 Music Play Lists, 6 Été.
  struct Case {
    const char* name;
    const char* group;
    int expected;
  };
  // The second argument names the parent: a group caption for a list, the bare list name for a
  // file, and empty for a top group. So beach.jpg is found under "holiday" but not under "Photo
  // Albums", which is its grandparent.
  const Case cases[] = {
      {"video play lists", "", 3},
      {"HOLIDAY", "photo albums", 1},
      {"Holiday", "Video Play Lists", -1},
      {"Photo Albums", "", 0},
      {"Photo Albums", "Video Play Lists", 0},  // the top group comes first
      {"beach.jpg", "holiday", 2},
      {"BEACH.JPG", "Holiday", 2},
      {"beach.jpg", "Photo Albums", -1},
      {"Été", "music play lists", 6},
      {"éTÉ", "Music Play Lists", -1},  // accented letters must match in case
      {"nothing", "", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tree.FindOrganizeIndex(QString::fromUtf8(c.name), QString::fromUtf8(c.group)),
              c.expected)
        << c.name << " / " << c.group;
}

TEST(OrganizerModel, LineRules) {
  LoadResult result;
  const OrganizerTree tree = loaded(
      {
          "NoSeparator",                              // under the group before it: Photo Albums
          "Clip|@| |@|d|@|V",                         // video
          "Odd|@| |@|d|@|Q",                          // unknown letter: stays with the video list
          "Lower|@| |@|d|@|v",                        // letters are exact: "v" is unknown too
          "Twice|@||@|no path|@|A",                   // empty icon path: the group image
          "Icon|@|/i/a.bmp|@|with icon|@|M|@|extra",  // a fifth field is ignored
          "",                                         // an empty line: a record of empty fields
      },
      {}, &result);
  EXPECT_EQ(result.firstName, "NoSeparator");
  EXPECT_EQ(result.firstGroupCaption, "Photo Albums");

  ASSERT_EQ(tree.lists(0).size(), 2);
  EXPECT_EQ(tree.lists(0)[0].rec, (TORRec{"NoSeparator", "", "", ""}));
  EXPECT_EQ(tree.lists(0)[0].text, "NoSeparator - ");
  // The group image stands in only when the line has a known letter. This line has none, so the
  // image stays -1, while "Twice" below, with letter A and no icon path, gets 1.
  EXPECT_EQ(tree.lists(0)[0].image, -1);
  EXPECT_EQ(tree.lists(0)[1].rec.ORName, "Twice");
  EXPECT_EQ(tree.lists(0)[1].rec.ORPath, "");
  EXPECT_EQ(tree.lists(0)[1].image, 1);

  ASSERT_EQ(tree.lists(1).size(), 3);
  EXPECT_EQ(tree.lists(1)[1].rec.ORGroup, "Q");
  EXPECT_EQ(tree.lists(1)[1].image, -1);
  EXPECT_EQ(tree.lists(1)[2].rec.ORGroup, "v");

  ASSERT_EQ(tree.lists(2).size(), 2);
  EXPECT_EQ(tree.lists(2)[0].rec.ORGroup, "M");
  EXPECT_EQ(tree.lists(2)[0].image, 20);
  EXPECT_EQ(tree.lists(2)[1].rec, TORRec{});  // the empty line follows the music list

  // Saved, the unknown letters stay as they were read.
  QStringList lists, details;
  // contains() compares whole lines, so the "Icon" check also shows that the fifth field is not
  // written back.
  tree.toLines(&lists, &details);
  EXPECT_TRUE(lists.contains("Odd|@| |@|d|@|Q"));
  EXPECT_TRUE(lists.contains("Icon|@|/i/a.bmp|@|with icon|@|M"));
}

TEST(OrganizerModel, DetailLines) {
  const OrganizerTree tree = loaded(
      {"Holiday|@| |@|Summer|@|A", "Songs|@| |@|s|@|M", "A - B|@| |@|dash|@|M"},
      {
          "Holiday|@|a.jpg|@|/p/a.jpg|@|one|@|A", "holiday|@|b.jpg|@|/p/b.jpg|@|case ignored|@|A",
          "Gone|@|c.jpg|@|/p/c.jpg|@|list missing|@|A",
          "Holiday|@|d.mp3|@|/p/d.mp3|@|wrong group|@|M",  // looked up among music lists
          "A - B|@|e.mp3|@|/p/e.mp3|@|kept|@|M",
          "Songs|@|f.mp3|@|/p/f.mp3|@|unknown letter: group of the line before|@|?",
          "Songs|@|g.mp3",  // missing fields are empty: the letter too
      });
  // Of the three lines that name Holiday, d.mp3 is dropped because its letter M sends the search
  // to the music lists; a.jpg and b.jpg remain, and the "Gone" line finds no list at all.
  ASSERT_EQ(tree.lists(0)[0].files.size(), 2);
  EXPECT_EQ(tree.lists(0)[0].files[1].text, "b.jpg - case ignored");
  ASSERT_EQ(tree.lists(2)[0].files.size(), 2);
  // The record keeps its empty letter although the file sits in a music list. Saving takes the
  // letter from the group instead, which is why the line for g.mp3 below ends in M.
  EXPECT_EQ(tree.lists(2)[0].files[1].rec, (TORRec{"g.mp3", "", "", ""}));
  ASSERT_EQ(tree.lists(2)[1].files.size(), 1);
  EXPECT_EQ(tree.lists(2)[1].files[0].rec.ORName, "e.mp3");
  EXPECT_EQ(tree.lists(2)[1].files[0].image, 3);

  QStringList lists, details;
  tree.toLines(&lists, &details);
  // Lines come out in tree order, not in the order read: e.mp3 was read before f.mp3 but follows
  // it, since "A - B" is the second music list. The list's own spelling is written too, so
  // "holiday" becomes "Holiday".
  EXPECT_EQ(details, (QStringList{
                         "Holiday|@|a.jpg|@|/p/a.jpg|@|one|@|A",
                         "Holiday|@|b.jpg|@|/p/b.jpg|@|case ignored|@|A",
                         "Songs|@|f.mp3|@|/p/f.mp3|@|unknown letter: group of the line before|@|M",
                         "Songs|@|g.mp3|@||@||@|M",
                         "A - B|@|e.mp3|@|/p/e.mp3|@|kept|@|M",
                     }));
}

TEST(OrganizerModel, FilesFollowTheirListsGroupAndName) {
  OrganizerTree tree = loaded({"A - B|@| |@|dash in name|@|V", "Photo Albums|@| |@|x|@|V"}, {});
  // Added while another group was chosen, and to a list named like a top group.
  tree.addFile({1, 0, -1}, {"a.mp4", "/v/a.mp4", "desc", "M"}, "a.mp4 - /v/a.mp4", 2);
  // The file goes to the list the reference points at. The first file's record says M, yet it is
  // saved with V, the letter of the group that holds its list.
  tree.addFile({1, 1, -1}, {"b.mp4", "/v/b.mp4", "desc", "V"}, "b.mp4 - /v/b.mp4", 2);
  QStringList lists, details;
  tree.toLines(&lists, &details);
  EXPECT_EQ(details, (QStringList{"A - B|@|a.mp4|@|/v/a.mp4|@|desc|@|V",
                                  "Photo Albums|@|b.mp4|@|/v/b.mp4|@|desc|@|V"}));
  // Loading the saved lines again shows that neither the dash in "A - B" nor a list named like a
  // group sends a file to the wrong place.
  const OrganizerTree again = loaded(lists, details);
  ASSERT_EQ(again.lists(1).size(), 2);
  EXPECT_EQ(again.lists(1)[0].files.size(), 1);
  EXPECT_EQ(again.lists(1)[1].files.size(), 1);
  EXPECT_TRUE(again.lists(0).isEmpty());
}

TEST(OrganizerModel, EditsKeepTheFixedGroups) {
  OrganizerTree tree = loaded({"One|@| |@|1|@|A", "Two|@| |@|2|@|A"},
                              {"One|@|a.jpg|@|/a.jpg|@|a|@|A", "One|@|b.jpg|@|/b.jpg|@|b|@|A"});
  NodeRef file{0, 0, 1};
  EXPECT_FALSE(tree.moveDown(&file));  // the last file stays
  EXPECT_TRUE(tree.moveUp(&file));
  // A successful move also updates the reference, so it keeps pointing at the same file: b.jpg
  // went from position 1 to 0.
  EXPECT_EQ(file, (NodeRef{0, 0, 0}));
  EXPECT_FALSE(tree.moveUp(&file));  // the first file stays
  EXPECT_EQ(tree.lists(0)[0].files[0].rec.ORName, "b.jpg");
  NodeRef list{0, 0, -1};
  EXPECT_TRUE(tree.moveDown(&list));
  EXPECT_EQ(tree.lists(0)[1].rec.ORName, "One");
  // A list takes its files along. The order is now group 0, Two 1, One 2, b.jpg 3, a.jpg 4, so the
  // second file of the second list has index 4.
  EXPECT_EQ(tree.indexOf({0, 1, 1}), 4);
  EXPECT_EQ(tree.nodeAt(4), (NodeRef{0, 1, 1}));
  const quint64 id = tree.lists(0)[1].files[1].id;
  EXPECT_EQ(tree.findById(id), (NodeRef{0, 1, 1}));

  // Removing a top group empties it but leaves its heading: 14 nodes lose two lists and two files,
  // and Video Play Lists moves up to index 1.
  EXPECT_TRUE(tree.remove({0, -1, -1}));
  EXPECT_EQ(tree.nodeCount(), 10);
  EXPECT_EQ(tree.FindOrganizeIndex("Video Play Lists", ""), 1);
}

TEST(OrganizerFiles, CanonicalFilesAreRewrittenByteForByte) {
  QTemporaryDir dir;
  const QByteArray lists =
      crlf({"Holiday|@| |@|Summer pictures|@|A", "Ski|@| |@|Hiver à Zermatt|@|A",
            "Road|@| |@|trip|@|V", "Mix|@| |@|Lieder für alle|@|M", "Notes|@| |@|texts|@|T"});
  // The lines already stand in tree order, by group and then by list. Any other order would be
  // rearranged by the save and could not match byte for byte.
  const QByteArray details =
      crlf({"Holiday|@|beach.jpg|@|/p/beach.jpg|@|On the beach|@|A",
            "Holiday|@|dune.jpg|@|/p/dune.jpg|@|Dünen|@|A", "Road|@|a.mp4|@|/v/a.mp4|@|a|@|V",
            "Mix|@|song.mp3|@|/m/song.mp3|@|s|@|M", "Notes|@|x.txt|@|/t/x.txt|@|x|@|T"});
  writeFile(dir.filePath("Organizer.Ini"), lists);
  writeFile(dir.filePath("OrganizerD.Ini"), details);

  OrganizerTree tree;
  QStringList a, b;
  ASSERT_TRUE(readOrganizerFiles(dir.path(), &a, &b));
  EXPECT_TRUE(tree.load(a, b, fakeIcon).ok);
  tree.toLines(&a, &b);
  QString error;
  ASSERT_TRUE(writeOrganizerFiles(dir.path(), a, b, &error)) << error.toStdString();
  EXPECT_EQ(readFile(dir.filePath("Organizer.Ini")), lists);
  EXPECT_EQ(readFile(dir.filePath("OrganizerD.Ini")), details);
}

TEST(OrganizerFiles, ReadingAcceptsWindows1252AndLineFeeds) {
  QTemporaryDir dir;
  // The byte E9 followed by "|" is not valid UTF-8, so the text can only be read as é through the
  // older encoding.
  writeFile(dir.filePath("Organizer.Ini"), "Caf\xE9|@| |@|old file|@|A\n");
  QStringList a, b;
  ASSERT_TRUE(readOrganizerFiles(dir.path(), &a, &b));
  EXPECT_EQ(a, QStringList{QString::fromUtf8("Café|@| |@|old file|@|A")});
  EXPECT_TRUE(b.isEmpty());  // no detail file: no files
}

TEST(OrganizerFiles, MissingOrEmptyListFile) {
  for (const bool empty : {false, true}) {
    QTemporaryDir dir;
    if (empty) writeFile(dir.filePath("Organizer.Ini"), "");
    writeFile(dir.filePath("OrganizerD.Ini"), crlf({"X|@|a.jpg|@|/a.jpg|@|a|@|A"}));
    OrganizerTree tree;
    QStringList a, b;
    // Reading fails only when the list file is missing; an empty one is read successfully. The
    // load then reports not ok in both cases, and the detail line for X is dropped for want of its
    // list, leaving the ten groups.
    EXPECT_EQ(readOrganizerFiles(dir.path(), &a, &b), empty);
    const LoadResult result = tree.load(a, b, fakeIcon);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.firstGroupCaption.isEmpty());
    EXPECT_EQ(tree.nodeCount(), 10);
  }
}

TEST(OrganizerFiles, AFailedSaveKeepsBothOldFiles) {
  // Either file can be the one that cannot be put in place (a folder stands in its way).
  for (const char* blocked : {"OrganizerD.Ini", "Organizer.Ini"}) {
    QTemporaryDir dir;
    const QByteArray oldLists = crlf({"Old|@| |@|o|@|A"});
    const QByteArray oldDetails = crlf({"Old|@|a.jpg|@|/a.jpg|@|a|@|A"});
    const QString other =
        QString::fromLatin1(blocked) == "Organizer.Ini" ? "OrganizerD.Ini" : "Organizer.Ini";
    writeFile(dir.filePath(other), other == "Organizer.Ini" ? oldLists : oldDetails);
    ASSERT_TRUE(QDir(dir.path()).mkdir(blocked));
    QString error;
    EXPECT_FALSE(writeOrganizerFiles(dir.path(), {"New|@| |@|n|@|A"},
                                     {"New|@|b.jpg|@|/b.jpg|@|b|@|A"}, &error))
        << blocked;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(dir.filePath(other)), other == "Organizer.Ini" ? oldLists : oldDetails)
        << blocked;
    // QDir::Files leaves out the blocking folder, so the one name expected is the old file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{other}) << "no temporary left";
  }
}

TEST(OrganizerFiles, WhenTheListFileCannotBePutInPlaceTheDetailFileIsPutBack) {
  const QByteArray oldLists = crlf({"Old|@| |@|o|@|A"});
  const QByteArray oldDetails = crlf({"Old|@|a.jpg|@|/a.jpg|@|a|@|A"});
  for (const bool hadFiles : {true, false}) {
    SCOPED_TRACE(hadFiles);
    QTemporaryDir dir;
    if (hadFiles) {
      writeFile(dir.filePath("Organizer.Ini"), oldLists);
      writeFile(dir.filePath("OrganizerD.Ini"), oldDetails);
    }
    // The detail file goes in place first; the list file's commit is the one that fails.
    QStringList committed;
    // Stands in for the commit step of the save. It notes each target in order, and marking the
    // list file as failed beforehand makes its commit() fail. "OrganizerD.Ini" does not end with
    // "Organizer.Ini", so the detail file passes.
    const auto failTheList = [&](safefile::Replacement& file) {
      committed << QFileInfo(file.target()).fileName();
      if (file.target().endsWith("Organizer.Ini")) file.fail("the test refused it");
      return file.commit();
    };
    QString error;
    EXPECT_FALSE(writeOrganizerFiles(dir.path(), {"New|@| |@|n|@|A"},
                                     {"New|@|b.jpg|@|/b.jpg|@|b|@|A"}, &error, failTheList));
    EXPECT_EQ(committed, QStringList({"OrganizerD.Ini", "Organizer.Ini"}));
    EXPECT_FALSE(error.isEmpty());
    // Hidden entries are listed as well, so a leftover temporary or backup with a dot name would
    // show up.
    const QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (hadFiles) {
      EXPECT_EQ(readFile(dir.filePath("Organizer.Ini")), oldLists);
      EXPECT_EQ(readFile(dir.filePath("OrganizerD.Ini")), oldDetails);
      EXPECT_EQ(left, QStringList({"Organizer.Ini", "OrganizerD.Ini"}));
    } else {
      // With no files beforehand, putting back means removing the detail file that had already
      // gone in place.
      EXPECT_TRUE(left.isEmpty()) << left.join(',').toStdString();
    }
  }
}

TEST(OrganizerRecord, StorableTexts) {
  struct Case {
    const char* text;
    bool storable;
  };
  // Only the whole separator "|@|" and line breaks are refused, because they would split a record
  // into extra fields or lines; a lone "|" or "@" does no harm.
  const Case cases[] = {{"plain", true},  {"a - b", true},        {"a|b@c", true},
                        {"a|@|b", false}, {"line\nbreak", false}, {"carriage\rreturn", false},
                        {"", true}};
  for (const Case& c : cases)
    EXPECT_EQ(isStorable(QString::fromUtf8(c.text)), c.storable) << c.text;
}
