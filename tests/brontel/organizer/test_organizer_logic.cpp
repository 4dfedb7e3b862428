/*
 * These tests drive the Organizer against real files in a temporary folder and compare its
 * records, its tree and its error texts with expected values. Albums live in one dataset and file
 * entries in another. An entry points to its album by the pair of top group and album name, not by
 * record ID, and most of the rename, delete and shared-name cases follow from that. Records are
 * made through the editing calls or, where those would refuse them, straight in the dataset. Some
 * tests then close and reopen the organizer, so that what they check comes from disk. A few plain
 * tests cover the naming and save rules without any files.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "brontel/organizer/Organizer.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/organizer/OrganizerRules.h"
#include "common/dates.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

// Readable failures for Qt strings.
using namespace brontel;
using testing_support::binPath;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// The stored group text is the key that topGroupIndex looks up. It is compared exactly, so a
// different case or an extra blank makes the group unknown.
const QString ALBUMS = QStringLiteral("Photo Albums");
const QString VIDEOS = QStringLiteral("Video Play Lists");
const QString MUSIC = QStringLiteral("Music Play Lists");

// Month, day, hour, minute and second are single digits, so missing zero padding would show: the
// stored form is 20210305090703 and the shown form 03/05/2021  09:07:03.
const QDateTime WHEN(QDate(2021, 3, 5), QTime(9, 7, 3));

// An organizer over its own temporary data root.
class OrganizerTest : public ::testing::Test {
 protected:
  // The root path has to be set before open(), which looks for the data files there. A failed
  // ASSERT in SetUp keeps the test body from running on an organizer that is not open.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    org.setRootPath(dir.path());
    ASSERT_TRUE(org.open()) << org.errorString().toStdString();
  }

  // Writes a group record straight through the dataset, so records the editing code would refuse
  // (unknown groups, odd names) can be made too.
  qint64 seedGroup(const QString& group, const QString& name, const QString& desc = {},
                   const QString& icon = {}, const QString& date = QStringLiteral("20210305090703")) {
    // The reference is to the organizer's own dataset, so the new record is visible to it at once.
    // ID is an AutoInc field and is not set here; it is read back from the current record after
    // post().
    cds::Dataset& d = org.groupsDataset();
    d.append();
    d.setValue(pos(GroupField::Group), group);
    d.setValue(pos(GroupField::GroupName), name);
    d.setValue(pos(GroupField::GroupDesc), desc);
    d.setValue(pos(GroupField::GroupIconPath), icon);
    d.setValue(pos(GroupField::DateCreated), date);
    EXPECT_TRUE(d.post()) << d.errorString().toStdString();
    return d.asInteger(pos(GroupField::ID));
  }

  // The entry goes through the normal call, which accepts a group name without an album record;
  // that is how the orphan cases are made. Only the path is stored: no file of that name is
  // created in the folder.
  qint64 seedItem(const QString& group, const QString& groupName, const QString& fileName) {
    const qint64 id = org.addFileToGroup(group, groupName, fileName, dir.filePath(fileName), WHEN);
    EXPECT_GT(id, 0) << org.errorString().toStdString();
    return id;
  }

  // The group must be one of the eight known texts, because topGroupIndex gives -1 for others and
  // that is no valid index. The result refers into the tree passed in, so the tree has to outlive
  // it.
  const OrganizerTopNode& top(const OrganizerTree& tree, const QString& group) {
    return tree[topGroupIndex(group)];
  }

  // The name is taken from the end of the stored path, not from the file name field, so "/p/a.jpg"
  // gives "a.jpg".
  static QStringList fileNamesOf(const OrganizerGroupNode& node) {
    QStringList out;
    for (const OrganizerFileNode& f : node.files) out << f.filePath.section(u'/', -1);
    return out;
  }

  static QStringList groupNamesOf(const OrganizerTopNode& node) {
    QStringList out;
    for (const OrganizerGroupNode& g : node.groups) out << g.name;
    return out;
  }

  // Gives group, album name and file name of the entries in the dataset's own order. The walk
  // moves the dataset's current record and leaves it at the end, so callers must not rely on the
  // position afterwards.
  QList<QStringList> itemPairs() {
    QList<QStringList> out;
    cds::Dataset& d = org.itemsDataset();
    for (d.first(); !d.eof(); d.next())
      out << QStringList{d.asString(pos(ItemField::Group)), d.asString(pos(ItemField::GroupName)),
                         d.asString(pos(ItemField::FileName))};
    return out;
  }

  // Declared before the organizer, so it is destroyed after it: the folder is removed only once
  // the organizer is gone.
  QTemporaryDir dir;
  Organizer org;
};

}  // namespace

TEST_F(OrganizerTest, FirstStartCreatesBothFilesWithTheirFields) {
  // SetUp has already opened the organizer in an empty folder, which created both files. They are
  // closed before a separate program reads them.
  org.close();
  struct Case {
    QString file;
    QStringList lines;
  };
  // A line holds the field's index, name, type and width, separated by tabs. These widths and
  // their order are the file format, so changing one shows up here.
  const Case cases[] = {
      {"Organize.cds",
       {"0\tID\tAutoInc\t0", "1\tGroup\tString\t20", "2\tGroupName\tString\t50",
        "3\tGroupDesc\tString\t100", "4\tGroupIconPath\tString\t1024", "5\tDateCreated\tString\t20"}},
      {"OrganizeDtl.cds",
       {"0\tID\tAutoInc\t0", "1\tGroup\tString\t20", "2\tGroupName\tString\t50", "3\tFileName\tString\t50",
        "4\tFileDesc\tString\t100", "5\tFilePath\tString\t1024", "6\tDateCreated\tString\t20"}},
  };
  for (const Case& c : cases) {
    QByteArray out;
    ASSERT_EQ(runProgram(binPath("cdsdump"), {dir.filePath(c.file)}, &out), 0) << c.file.toStdString();
    // For Organize.cds this makes "fields 6", the six field lines and "records 0". The output is
    // trimmed before the split so that its last line break adds no empty line.
    QStringList expected = {QStringLiteral("fields %1").arg(c.lines.size())};
    expected << c.lines << "records 0";
    EXPECT_EQ(QString::fromUtf8(out).trimmed().split(u'\n'), expected) << c.file.toStdString();
  }
}

TEST_F(OrganizerTest, EmptyOrganizerShowsTheEightTopGroupsInOrder) {
  const OrganizerTree tree = org.loadTree();
  QStringList texts;
  for (const OrganizerTopNode& t : tree) {
    texts << t.text;
    EXPECT_TRUE(t.groups.isEmpty());
  }
  // The shown text has three leading blanks that the stored group text lacks, so a node's text
  // cannot be passed to topGroupIndex as it is.
  EXPECT_EQ(texts, QStringList({"   Photo Albums", "   Video Play Lists", "   Music Play Lists", "   Sounds",
                                "   Documents", "   Text", "   Favorites", "   Database"}));
}

TEST_F(OrganizerTest, SameNamedAlbumsShareFilesOrphansAndUnknownGroupsAreHidden) {
  const qint64 first = seedGroup(ALBUMS, "Trip", "first");
  const qint64 second = seedGroup(ALBUMS, "Trip", "second");
  seedGroup("Pictures", "Elsewhere");  // not one of the eight top groups
  // The four files are added out of order, so getting them back as a, b, c, d shows that the tree
  // sorts them.
  seedItem(ALBUMS, "Trip", "d.jpg");
  seedItem(ALBUMS, "Trip", "b.jpg");
  seedItem(ALBUMS, "Trip", "c.jpg");
  seedItem(ALBUMS, "Trip", "a.jpg");
  seedItem(ALBUMS, "Gone", "orphan.jpg");          // its album was removed elsewhere
  seedItem("Pictures", "Elsewhere", "hidden.jpg");  // its group is skipped
  seedItem(VIDEOS, "Trip", "clip.mp4");             // same name, other top group

  const OrganizerTree tree = org.loadTree();
  const OrganizerTopNode& albums = top(tree, ALBUMS);
  ASSERT_EQ(albums.groups.size(), 2);
  // Two albums of one name stay two nodes, told apart only by ID, with the earlier record first.
  EXPECT_EQ(albums.groups[0].id, first);
  EXPECT_EQ(albums.groups[1].id, second);
  for (const OrganizerGroupNode& g : albums.groups)
    EXPECT_EQ(fileNamesOf(g), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));

  int shown = 0;
  for (const OrganizerTopNode& t : tree)
    for (const OrganizerGroupNode& g : t.groups) {
      shown += g.files.size();
      EXPECT_FALSE(fileNamesOf(g).contains("orphan.jpg"));
      EXPECT_FALSE(fileNamesOf(g).contains("hidden.jpg"));
    }
  EXPECT_EQ(shown, 8);  // the four files twice; the video list has no record, so no clip either
}

TEST_F(OrganizerTest, NodeLinesKeepTheExactNameAndTheShownDate) {
  // The name has blanks at its edges and contains " - ", the same text that separates the parts of
  // a node's line. The name therefore could not be recovered from the line and has to be kept
  // beside it.
  const qint64 id = seedGroup(ALBUMS, " A - B ", "Holiday", {}, "20210305090703");
  seedItem(ALBUMS, " A - B ", "x.jpg");
  const OrganizerTree tree = org.loadTree();
  // value(0) gives a default node when the list is empty, so a missing album fails the checks
  // below instead of reading past the end. The reference keeps the returned copy alive.
  const OrganizerGroupNode& g = top(tree, ALBUMS).groups.value(0);
  EXPECT_EQ(g.id, id);
  EXPECT_EQ(g.name, " A - B ");
  // Three blanks come first, then the name with its own edge blanks, then the description and the
  // date joined by " - ". The text of an album adds four more blanks, and that of a file three.
  EXPECT_EQ(g.line, "    A - B  - Holiday - 03/05/2021  09:07:03");
  EXPECT_EQ(g.text, "    " + g.line);
  ASSERT_EQ(g.files.size(), 1);
  EXPECT_EQ(g.files[0].line, "  x.jpg - x.jpg Description - 03/05/2021  09:07:03");
  EXPECT_EQ(g.files[0].text, "   " + g.files[0].line);
  EXPECT_EQ(g.files[0].filePath, dir.filePath("x.jpg"));
}

TEST_F(OrganizerTest, PicturesFollowTheIconPath) {
  const QString icon = dir.filePath("icon.png");
  // The picture must really exist on disk, because the choice depends on whether the icon path
  // leads to a file.
  QImage(8, 8, QImage::Format_RGB32).save(icon);
  using S = NodePicture::Source;
  struct Case {
    const char* name;
    QString iconPath;
    NodePicture album;
    NodePicture file;
  };
  // A blank path counts as no icon, and both album and files show the top group's bitmap. A path
  // that is set but leads to no file, whether deleted or a folder, splits the two: the album falls
  // back to the bitmap while its files get no picture.
  const Case cases[] = {
      {"no icon", {}, {S::TopGroupBitmap, {}}, {S::TopGroupBitmap, {}}},
      {"blank icon", "   ", {S::TopGroupBitmap, {}}, {S::TopGroupBitmap, {}}},
      {"existing icon", icon, {S::IconFile, icon}, {S::IconFile, icon}},
      {"deleted icon", dir.filePath("deleted.png"), {S::TopGroupBitmap, {}}, {S::None, {}}},
      {"a folder", dir.path(), {S::TopGroupBitmap, {}}, {S::None, {}}},
  };
  // The albums all go into one organizer, with the case name as album name. The checks below find
  // them by that name, so they do not depend on the order of the nodes.
  for (const Case& c : cases) {
    seedGroup(ALBUMS, c.name, {}, c.iconPath);
    seedItem(ALBUMS, c.name, "f.jpg");
  }
  const OrganizerTree tree = org.loadTree();
  for (const Case& c : cases) {
    // Without this flag an album missing from the tree would pass, since the loop would then
    // compare nothing.
    bool found = false;
    for (const OrganizerGroupNode& g : top(tree, ALBUMS).groups) {
      if (g.name != c.name) continue;
      found = true;
      EXPECT_EQ(g.picture, c.album) << c.name;
      ASSERT_EQ(g.files.size(), 1) << c.name;
      EXPECT_EQ(g.files[0].picture, c.file) << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST_F(OrganizerTest, NamesInOneTopGroupComeInNameOrder) {
  seedGroup(MUSIC, "Rock");
  seedGroup(ALBUMS, "Zoo");
  seedGroup(ALBUMS, "Beach");
  seedGroup(MUSIC, "Jazz");
  seedGroup(ALBUMS, "Beach");
  // There is one entry for each record, so a name used twice is listed twice.
  EXPECT_EQ(org.namesIn(ALBUMS), QStringList({"Beach", "Beach", "Zoo"}));
  EXPECT_EQ(org.namesIn(MUSIC), QStringList({"Jazz", "Rock"}));
  EXPECT_EQ(org.namesIn(VIDEOS), QStringList());
  EXPECT_EQ(org.namesIn("photo albums"), QStringList());
  const OrganizerTree tree = org.loadTree();
  // The tree must show the albums in the same order as the list of names.
  EXPECT_EQ(groupNamesOf(top(tree, ALBUMS)), QStringList({"Beach", "Beach", "Zoo"}));
}

TEST(NextListNumber, LargestTrailingNumber) {
  struct Case {
    QStringList names;
    int expected;
  };
  // The number is read from the text after the last blank, up to the first character that is no
  // digit: "Mix 7b" gives 7, while "NoBlank5" has no blank and gives 0. The largest one wins
  // whatever the rest of the name says, so "Trip 12" and "Beach 3" give 12. A number too large for
  // an int is held one below the maximum, which leaves room to add one.
  const Case cases[] = {
      {{}, 0},
      {{"Mix 7b", "NoBlank"}, 7},
      {{"NoBlank5"}, 0},
      {{"Photo Album  1", "Photo Album  2"}, 2},
      {{"Trip 12", "Beach 3"}, 12},
      {{"List abc", "List 4"}, 4},
      {{"Ends in blank "}, 0},
      {{"Leading zeros 007"}, 7},
      {{"Huge 99999999999999999999999"}, std::numeric_limits<int>::max() - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(NextListNumber(c.names), c.expected) << c.names.join('|').toStdString();
}

TEST(ListNames, ProposedNamesAndNormalizedNames) {
  // The proposal is the largest trailing number plus one. The photo and music names have two
  // blanks before the number, the text and database names one.
  EXPECT_EQ(proposedListName(PHOTO_ALBUMS, {}), "Photo Album  1");
  EXPECT_EQ(proposedListName(PHOTO_ALBUMS, {"Photo Album  1"}), "Photo Album  2");
  EXPECT_EQ(proposedListName(topGroupIndex("Text"), {}), "Text List 1");
  EXPECT_EQ(proposedListName(topGroupIndex("Database"), {"Database List 4"}), "Database List 5");
  // "Rock" ends in no number and counts as 0, so the first proposal is still 1.
  EXPECT_EQ(proposedListName(MUSIC_PLAY_LISTS, {"Rock"}), "Music Play List  1");

  struct Case {
    QString typed;
    QString stored;
  };
  const QString fifty(50, u'n');
  // Edge blanks go and at most 50 characters stay, the width of the GroupName field. With 49
  // letters, a blank and an x the cut at 50 would end in the blank, so 49 characters remain. A
  // name of blanks only becomes empty, which saveGroup then refuses.
  const Case cases[] = {
      {"  Trip  ", "Trip"},
      {"A - B", "A - B"},
      {fifty + "tail", fifty},
      {QString(49, u'n') + " x", QString(49, u'n')},  // the cut leaves no edge blank behind
      {"   ", ""},
      {QString(50, u'é'), QString(50, u'é')},  // widths count characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(normalizedListName(c.typed), c.stored) << c.typed.toStdString();
}

TEST(SaveRules, WhatSaveListDoes) {
  struct Case {
    NodeLevel level;
    bool newListPending;
    SaveAction expected;
  };
  // A pending new list decides the action at the three levels of the tree, so the selected record
  // is not touched. With nothing selected the save is refused even if a list is pending.
  const Case cases[] = {
      {NodeLevel::None, false, SaveAction::Refuse},
      {NodeLevel::None, true, SaveAction::Refuse},
      {NodeLevel::TopGroup, false, SaveAction::Refuse},  // would overwrite whatever album is current
      {NodeLevel::TopGroup, true, SaveAction::PostNewGroup},
      {NodeLevel::Group, false, SaveAction::UpdateGroup},
      {NodeLevel::Group, true, SaveAction::PostNewGroup},
      {NodeLevel::File, false, SaveAction::UpdateItem},
      {NodeLevel::File, true, SaveAction::PostNewGroup},  // never overwrites the file entry
  };
  for (const Case& c : cases)
    EXPECT_EQ(saveActionFor(c.level, c.newListPending), c.expected) << int(c.level) << c.newListPending;
}

TEST_F(OrganizerTest, SaveGroupWritesTheRecord) {
  // An ID of -1 asks for a new record. The name is stored without its edge blanks, and the date
  // comes from the second argument, not from the record passed in.
  const qint64 id = org.saveGroup({-1, ALBUMS, "  Trip  ", "Desc", "", ""}, WHEN);
  ASSERT_GT(id, 0) << org.errorString().toStdString();
  const auto g = org.group(id);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->group, ALBUMS);
  EXPECT_EQ(g->name, "Trip");
  EXPECT_EQ(g->desc, "Desc");
  EXPECT_EQ(g->dateCreated, "20210305090703");

  // Saving the same record again rewrites it, never adds one.
  EXPECT_EQ(org.saveGroup({id, ALBUMS, "Trip", "Other", "", ""}, WHEN.addSecs(1)), id);
  EXPECT_EQ(org.groupsDataset().recordCount(), 1);
  EXPECT_EQ(org.group(id)->desc, "Other");
  // DateCreated is written anew on each of the two saves: one second later turns the final 03 into
  // 04.
  EXPECT_EQ(org.group(id)->dateCreated, "20210305090704");
}

TEST_F(OrganizerTest, SaveGroupRefusesBadInputAndWritesNothing) {
  const qint64 id = org.saveGroup({-1, ALBUMS, "Trip", "", "", ""}, WHEN);
  struct Case {
    const char* what;
    GroupRecord record;
    QString message;
  };
  // The slash makes this one character longer than PATH_WIDTH, the shortest path that must be
  // refused.
  const QString longPath = "/" + QString(PATH_WIDTH, u'p');
  // Where the message is empty only the refusal is checked, not its text. The name " Trip " is
  // compared after trimming, so it counts as taken.
  const Case cases[] = {
      {"empty name", {-1, ALBUMS, "   ", "", "", ""}, organizer_text::nameRequired()},
      {"blank rename", {id, ALBUMS, "  ", "", "", ""}, organizer_text::nameRequired()},
      {"icon path too long", {-1, ALBUMS, "Long", "", longPath, ""}, organizer_text::pathTooLong(longPath)},
      {"unknown group", {-1, "Pictures", "X", "", "", ""}, {}},
      {"missing record", {id + 100, ALBUMS, "X", "", "", ""}, {}},
      {"new album of a taken name", {-1, ALBUMS, " Trip ", "", "", ""}, organizer_text::nameTaken("Trip", ALBUMS)},
  };
  // The cases share one organizer, so a count that stays at 1 also shows that no earlier case left
  // a record behind.
  for (const Case& c : cases) {
    EXPECT_EQ(org.saveGroup(c.record, WHEN), -1) << c.what;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(org.errorString(), c.message) << c.what;
    }
    EXPECT_EQ(org.groupsDataset().recordCount(), 1) << c.what;
    EXPECT_EQ(org.group(id)->name, "Trip") << c.what;
  }
}

TEST_F(OrganizerTest, RenameOrRetypeTakesTheFilesAlongUnlessAnotherAlbumKeepsTheOldName) {
  struct Case {
    const char* what;
    bool twin;  // a second album of the old name
    QString newGroup;
    QString newName;
    QStringList expectedPair;  // where the files are afterwards
  };
  const Case cases[] = {
      {"rename", false, ALBUMS, "Holiday", {ALBUMS, "Holiday"}},
      {"retype", false, VIDEOS, "Trip", {VIDEOS, "Trip"}},
      {"rename and retype", false, MUSIC, "Songs", {MUSIC, "Songs"}},
      {"rename with a twin", true, ALBUMS, "Holiday", {ALBUMS, "Trip"}},
      {"retype with a twin", true, VIDEOS, "Trip", {ALBUMS, "Trip"}},
      {"description only", false, ALBUMS, "Trip", {ALBUMS, "Trip"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    // A fresh organizer for each case, because the save renames or moves the album the next case
    // starts from. It is declared after the folder and so is destroyed first.
    Organizer o(root.path());
    ASSERT_TRUE(o.open());
    const qint64 id = o.saveGroup({-1, ALBUMS, "Trip", "", "", ""}, WHEN);
    if (c.twin) {  // only an older file can hold one: the editing code refuses it
      cds::Dataset& d = o.groupsDataset();
      d.append();
      d.setValue(pos(GroupField::Group), ALBUMS);
      d.setValue(pos(GroupField::GroupName), QStringLiteral("Trip"));
      ASSERT_TRUE(d.post());
    }
    o.addFileToGroup(ALBUMS, "Trip", "a.jpg", "/p/a.jpg", WHEN);
    o.addFileToGroup(ALBUMS, "Trip", "b.jpg", "/p/b.jpg", WHEN);
    // This entry belongs to another album name in the same top group. It must stay where it is
    // whichever way "Trip" is changed.
    const qint64 other = o.addFileToGroup(ALBUMS, "Other", "c.jpg", "/p/c.jpg", WHEN);

    ASSERT_EQ(o.saveGroup({id, c.newGroup, c.newName, "changed", "", ""}, WHEN.addDays(1)), id) << c.what;
    // With a twin the files stay under the old pair, because the twin still shows them and an
    // entry can name only one album. Without one they follow, since nothing else would show them.
    const auto moved = o.itemsOf(c.expectedPair[0], c.expectedPair[1]);
    ASSERT_EQ(moved.size(), 2) << c.what;
    // The album was saved a day later, but moving an entry to a new pair does not touch the
    // entry's own date.
    for (const ItemRecord& r : moved) EXPECT_EQ(r.dateCreated, "20210305090703") << c.what;
    EXPECT_EQ(o.item(other)->groupName, "Other") << c.what;

    // The renamed album shows its files, and a twin keeps showing the ones it shares.
    const OrganizerTree tree = o.loadTree();
    int nodesWithTwoFiles = 0;
    for (const OrganizerTopNode& t : tree)
      for (const OrganizerGroupNode& g : t.groups) nodesWithTwoFiles += g.files.size() == 2;
    const bool renamedShowsFiles = QStringList{c.newGroup, c.newName} == c.expectedPair;
    // The two flags count as 0 or 1. For "rename" that is 0 + 1, the renamed album itself; for
    // "rename with a twin" it is 1 + 0, as only the twin still has the files.
    EXPECT_EQ(nodesWithTwoFiles, int(c.twin) + int(renamedShowsFiles)) << c.what;
  }
}

TEST_F(OrganizerTest, RenamingOntoAnotherAlbumsNameIsRefusedAndMovesNothing) {
  const qint64 trip = org.saveGroup({-1, ALBUMS, "Trip", "", "", ""}, WHEN);
  const qint64 beach = org.saveGroup({-1, ALBUMS, "Beach", "", "", ""}, WHEN);
  org.addFileToGroup(ALBUMS, "Trip", "a.jpg", "/p/a.jpg", WHEN);
  // Allowing this would merge two albums: entries know only group and name, so the files of "Trip"
  // would show under both, and a later rename could not tell whose they are.
  EXPECT_EQ(org.saveGroup({beach, ALBUMS, "Trip", "", "", ""}, WHEN), -1);
  EXPECT_EQ(org.errorString(), organizer_text::nameTaken("Trip", ALBUMS));
  EXPECT_EQ(org.group(beach)->name, "Beach");
  EXPECT_EQ(itemPairs(), QList<QStringList>({{ALBUMS, "Trip", "a.jpg"}}));
  // The same name in another top group is another album; an album keeps its own name.
  EXPECT_EQ(org.saveGroup({beach, VIDEOS, "Trip", "", "", ""}, WHEN), beach);
  EXPECT_EQ(org.saveGroup({trip, ALBUMS, "Trip", "new description", "", ""}, WHEN), trip);
}

TEST_F(OrganizerTest, ANewRecordNeverMovesFiles) {
  seedGroup(ALBUMS, "Trip");
  seedItem(ALBUMS, "Trip", "a.jpg");
  // A new record has no earlier name for files to follow. The second one even shares the name
  // "Trip", but in another top group, so the photo stays in the photo album.
  ASSERT_GT(org.saveGroup({-1, ALBUMS, "Beach", "", "", ""}, WHEN), 0);
  ASSERT_GT(org.saveGroup({-1, VIDEOS, "Trip", "", "", ""}, WHEN), 0);
  EXPECT_EQ(itemPairs(), QList<QStringList>({{ALBUMS, "Trip", "a.jpg"}}));
}

TEST_F(OrganizerTest, DeleteGroupByIdRefusedWhileFilesArePresent) {
  const qint64 full = seedGroup(ALBUMS, "Trip");
  seedItem(ALBUMS, "Trip", "a.jpg");
  // Two empty albums of one name, so a delete that looked the album up by name instead of by ID
  // would take the wrong one.
  const qint64 emptyFirst = seedGroup(ALBUMS, "Empty", "first");
  const qint64 emptySecond = seedGroup(ALBUMS, "Empty", "second");

  // Comparing the raw bytes of both files shows that a refused delete writes nothing at all, not
  // even an unchanged record again.
  const QByteArray groupsBefore = readFile(org.groupsPath());
  const QByteArray itemsBefore = readFile(org.itemsPath());
  EXPECT_EQ(org.deleteGroup(full), Organizer::DeleteResult::HasFiles);
  EXPECT_EQ(readFile(org.groupsPath()), groupsBefore);
  EXPECT_EQ(readFile(org.itemsPath()), itemsBefore);
  EXPECT_TRUE(org.group(full));

  // The clicked one goes, not the first of that name.
  EXPECT_EQ(org.deleteGroup(emptySecond), Organizer::DeleteResult::Deleted);
  EXPECT_FALSE(org.group(emptySecond));
  // This has to be fatal, as the next line reads through the result.
  ASSERT_TRUE(org.group(emptyFirst));
  EXPECT_EQ(org.group(emptyFirst)->desc, "first");
  EXPECT_EQ(org.deleteGroup(emptySecond), Organizer::DeleteResult::NotFound);

  // Once its files are gone it can be deleted.
  for (const ItemRecord& r : org.itemsOf(ALBUMS, "Trip"))
    EXPECT_EQ(org.deleteItem(r.id), Organizer::DeleteResult::Deleted);
  // The loop above has removed the last entry, so the same call that gave HasFiles before now
  // succeeds.
  EXPECT_EQ(org.deleteGroup(full), Organizer::DeleteResult::Deleted);
}

TEST_F(OrganizerTest, DeleteItemRemovesExactlyThatRow) {
  seedGroup(ALBUMS, "Trip");
  seedGroup(ALBUMS, "Trip");
  seedItem(ALBUMS, "Trip", "a.jpg");
  const qint64 b = seedItem(ALBUMS, "Trip", "b.jpg");
  seedItem(ALBUMS, "Trip", "b.jpg");  // the same file twice: only the clicked entry goes
  EXPECT_EQ(org.deleteItem(b), Organizer::DeleteResult::Deleted);
  EXPECT_FALSE(org.item(b));
  // Of the two b.jpg entries one is left, although group, name and path are the same: the row is
  // chosen by ID.
  EXPECT_EQ(itemPairs(), QList<QStringList>({{ALBUMS, "Trip", "a.jpg"}, {ALBUMS, "Trip", "b.jpg"}}));
  EXPECT_EQ(org.deleteItem(b), Organizer::DeleteResult::NotFound);
  EXPECT_TRUE(QFile::exists(dir.filePath("Organize.cds")));
}

TEST_F(OrganizerTest, AddFileToGroupWritesOneRecord) {
  // An entry without an album name could not be shown under any album, so it is refused with a
  // message for the user and no record is added.
  EXPECT_EQ(org.addFileToGroup(ALBUMS, "", "a.jpg", "/p/a.jpg"), -1);
  EXPECT_EQ(org.errorString(), "Please Select a Group to add files.");
  EXPECT_EQ(org.itemsDataset().recordCount(), 0);

  seedGroup(ALBUMS, "A - B");
  // No date is passed here, so the exact value cannot be known and the check below tests only its
  // form, 14 digits.
  const qint64 id = org.addFileToGroup(ALBUMS, "A - B", "a.jpg", "/p/a.jpg");
  ASSERT_GT(id, 0);
  const auto r = org.item(id);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->group, ALBUMS);
  EXPECT_EQ(r->groupName, "A - B");
  EXPECT_EQ(r->fileName, "a.jpg");
  // The description is made from the file name when the entry is added.
  EXPECT_EQ(r->fileDesc, "a.jpg Description");
  EXPECT_EQ(r->filePath, "/p/a.jpg");
  EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(r->dateCreated).hasMatch()) << r->dateCreated.toStdString();
  EXPECT_EQ(fileNamesOf(top(org.loadTree(), ALBUMS).groups.value(0)), QStringList({"a.jpg"}));
}

TEST_F(OrganizerTest, PathsAreKeptWholeOrRefused) {
  seedGroup(ALBUMS, "Trip");
  // Exactly PATH_WIDTH characters, though more bytes in UTF-8, since é takes two there. A limit
  // counted in bytes would refuse it.
  const QString fits = "/" + QString(PATH_WIDTH - 1, u'é');
  const QString tooLong = fits + "x";
  const qint64 id = org.addFileToGroup(ALBUMS, "Trip", "f", fits);
  ASSERT_GT(id, 0);
  EXPECT_EQ(org.addFileToGroup(ALBUMS, "Trip", "g", tooLong), -1);
  EXPECT_EQ(org.errorString(), organizer_text::pathTooLong(tooLong));
  EXPECT_FALSE(org.saveItem(id, "f", "d", tooLong));
  // Reopening makes the checks read what is on disk: the path is whole, and neither of the two
  // refused calls has changed it or added a record.
  org.close();
  ASSERT_TRUE(org.open());
  EXPECT_EQ(org.itemsDataset().recordCount(), 1);
  EXPECT_EQ(org.item(id)->filePath, fits);
}

TEST_F(OrganizerTest, SaveItemChangesOnlyThatEntry) {
  seedGroup(ALBUMS, "Trip");
  const qint64 a = seedItem(ALBUMS, "Trip", "a.jpg");
  const qint64 b = seedItem(ALBUMS, "Trip", "b.jpg");
  ASSERT_TRUE(org.saveItem(a, "renamed.jpg", "new desc", "/elsewhere/renamed.jpg", WHEN.addYears(1)));
  const auto r = org.item(a);
  EXPECT_EQ(r->fileName, "renamed.jpg");
  EXPECT_EQ(r->fileDesc, "new desc");
  EXPECT_EQ(r->filePath, "/elsewhere/renamed.jpg");
  // Saving an entry also replaces its date, here with one a year later. The album name is no
  // argument of saveItem and stays as it was.
  EXPECT_EQ(r->dateCreated, "20220305090703");
  EXPECT_EQ(r->groupName, "Trip");
  EXPECT_EQ(org.item(b)->filePath, dir.filePath("b.jpg"));
  EXPECT_FALSE(org.saveItem(b + 100, "x", "y", "/z"));
}

TEST_F(OrganizerTest, RecordsSurviveClosingAndReopening) {
  // Fills the whole width of the name field with a character that takes two bytes in UTF-8, so a
  // cut by bytes would show after reopening.
  const QString name = QString(50, u'ß');
  const qint64 id = org.saveGroup({-1, MUSIC, name, "Lieder", "", ""}, WHEN);
  seedItem(MUSIC, name, "song.mp3");
  org.close();
  EXPECT_FALSE(org.isOpen());
  // A closed organizer still gives the top groups, only without albums, so the index stays valid.
  EXPECT_TRUE(org.loadTree()[MUSIC_PLAY_LISTS].groups.isEmpty());
  ASSERT_TRUE(org.open());
  const OrganizerTree tree = org.loadTree();
  const OrganizerGroupNode& g = tree[MUSIC_PLAY_LISTS].groups.value(0);
  EXPECT_EQ(g.id, id);
  EXPECT_EQ(g.name, name);
  EXPECT_EQ(fileNamesOf(g), QStringList({"song.mp3"}));
}

TEST(OrganizerFiles, AFileWithOtherFieldsIsRefusedAndLeftAlone) {
  QTemporaryDir dir;
  {
    // A file with the organizer's name but other fields. The block ends before the organizer opens
    // it, so this dataset is gone by then.
    cds::Dataset other({{"ID", cds::FieldType::AutoInc, 0}, {"Name", cds::FieldType::String, 10}});
    ASSERT_TRUE(other.open(dir.filePath("Organize.cds")));
    other.append();
    other.setValue(1, "keep me");
    ASSERT_TRUE(other.post());
  }
  const QByteArray before = readFile(dir.filePath("Organize.cds"));
  Organizer org(dir.path());
  EXPECT_FALSE(org.open());
  EXPECT_TRUE(org.errorString().contains("Organize.cds")) << org.errorString().toStdString();
  EXPECT_FALSE(org.isOpen());
  // After the failed open the editing calls report -1 instead of writing, and the tree still has
  // its top groups. The byte comparison at the end shows that the foreign file was not changed by
  // any of this.
  EXPECT_EQ(org.saveGroup({-1, ALBUMS, "Trip", "", "", ""}), -1);
  EXPECT_EQ(org.addFileToGroup(ALBUMS, "Trip", "a", "/a"), -1);
  EXPECT_EQ(org.loadTree().size(), TOP_GROUP_COUNT);
  EXPECT_EQ(readFile(dir.filePath("Organize.cds")), before);
}

TEST(OrganizerFiles, TopGroupTable) {
  QStringList radios, groups;
  for (const TopGroup& t : TOP_GROUPS) {
    radios << t.radio.toString();
    groups << t.text.toString();
  }
  EXPECT_EQ(radios, QStringList({"RDALBUM", "RDVIDEO", "RDMUSIC", "RDSOUND", "RDDOCMNT", "RDTEXT", "RDFAVR",
                                 "RDDATABASE"}));
  // Text to index has to be the exact inverse of the table's order, because the tree is indexed by
  // the same numbers.
  for (int i = 0; i < TOP_GROUP_COUNT; ++i) EXPECT_EQ(topGroupIndex(groups[i]), i);
  EXPECT_EQ(topGroupIndex(" Photo Albums"), -1);
  EXPECT_EQ(topGroupIndex("photo albums"), -1);
  // The valid indexes are 0 to 7, so 8 is the first one outside and gives an empty text.
  EXPECT_EQ(topGroupText(8), "");
}
