/*
 * Checks the rules that turn file names into type texts, colours, filters and paths, then the
 * search that walks a folder tree. The rule tests are tables of inputs and expected results, and
 * those that need colours or file type tables read one shared state built on first use. The search
 * tests split in two: one checks how a typed text becomes a plan of patterns, the others run
 * searches over a small temporary tree. A search object remembers its place between calls, so the
 * order of calls decides each expected result.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/QtPrinting.h"
#include "brontel/app/OptionsRecord.h"
#include "brontel/app/SharedState.h"
#include "brontel/browse/FileSearch.h"
#include "brontel/browse/FolderRules.h"
#include "tests/support/TestFiles.h"

using namespace brontel;

namespace {

// The tables and default colours as start-up makes them.
const SharedState& tables() {
  // The initialiser runs once, on the first call, and the object is never deleted, so the returned
  // reference stays valid until the process ends. Callers get it const because the tests share it.
  static SharedState* s = [] {
    auto* state = new SharedState;
    InitFileTypeTables(*state, QStringLiteral("/tmp/Bmps/"), QStringLiteral(".ico"));
    SetDefaultOptions(*state);
    return state;
  }();
  return *s;
}

}  // namespace

// The colour extension is cut from the type text, not from the file name. "JPG File" gives the
// word before the space, while "File" has no space and gives its first three characters, ".Fil". A
// name ending in a dot counts as having no extension.
TEST(FolderRules, TypeTextAndColourExtension) {
  struct Case { const char* name; bool folder; const char* type; const char* ext; };
  const Case cases[] = {
      {"x.jpg", false, "JPG File", ".JPG"},
      {"Song.Mp3", false, "MP3 File", ".MP3"},
      {"Makefile", false, "File", ".Fil"},
      {"trailing.", false, "File", ".Fil"},
      {"photos", true, "File folder", ".File"},
      {"a.tar.gz", false, "GZ File", ".GZ"},
  };
  for (const Case& c : cases) {
    const QString type = typeText(QString::fromUtf8(c.name), c.folder);
    EXPECT_EQ(type, QString::fromUtf8(c.type)) << c.name;
    EXPECT_EQ(colourExtension(type), QString::fromUtf8(c.ext)) << c.name;
  }
  // The shell's long type names the rule was made for.
  EXPECT_EQ(colourExtension("Rich Text Document"), ".RTF");
  EXPECT_EQ(colourExtension("Text Document"), ".TXT");
  EXPECT_EQ(colourExtension("WinRAR archive"), ".ZIP");
  // A space at position 0 does not end a word, so the first three characters, space included, are
  // kept.
  EXPECT_EQ(colourExtension(" JPG"), ". JP");
}

TEST(FolderRules, NodeColours) {
  const SharedState& s = tables();
  // An empty optional means that no colour applies, as for folders, unknown extensions and names
  // without one.
  struct Case { const char* name; bool folder; std::optional<QRgb> colour; };
  const Case cases[] = {
      {"x.jpg", false, s.IMAGEFILE_CLR},
      {"y.mp3", false, s.MUSICFILE_CLR},
      {"z.wav", false, s.SOUNDFILE_CLR},  // music and sound: sound comes later and wins
      {"m.mp4", false, s.VIDEOFILE_CLR},
      {"n.txt", false, s.TEXTFILE_CLR},
      {"p.htm", false, s.TEXTFILE_CLR},
      {"d.cds", false, s.DATABASEFILE_CLR},
      {"q.xyz", false, std::nullopt},
      {"Makefile", false, std::nullopt},
      {"folder", true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nodeColour(s, typeText(QString::fromUtf8(c.name), c.folder)), c.colour) << c.name;
  // If these two colours were equal, the table above could not tell an image match from a music
  // match.
  EXPECT_NE(s.IMAGEFILE_CLR, s.MUSICFILE_CLR);
}

// Matching ignores case and works on full paths. Filter 18 accepts even a name without an
// extension, which filter 0 refuses. Indexes outside the table, such as -1, 19 and 51, match
// nothing.
TEST(FolderRules, FilterFilesTable) {
  const SharedState& s = tables();
  struct Case { const char* file; int index; bool in; };
  const Case cases[] = {
      {"a.jpg", 0, true},     {"a.JPEG", 8, true},  {"noext", 0, false},
      {"any.thing", 18, true}, {"noext", 18, true}, {"a.tif", 1, true},
      {"a.jpg", 1, false},    {"a.rte", 13, true},  {"a.cda", 14, true},
      {"a.cda", 15, false},   {"a.hdp", 8, false},  {"/x/y/Photo.PNG", 4, true},
      {"a.jpg", -1, false},   {"a.jpg", 19, false}, {"a.jpg", 51, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterFiles(s, QString::fromUtf8(c.file), c.index), c.in)
        << c.file << " in filter " << c.index;
}

// The lookup is exact: it wants the dot and upper case, so ".JPG" gives 0 but ".jpg" gives -1, the
// result for no entry.
TEST(FolderRules, FindBoxExtensionSelectsFilterEntry) {
  struct Case { const char* ext; int entry; };
  const Case cases[] = {
      {".JPG", 0}, {".J2K", 0}, {".JPEG", 0}, {".TIF", 1}, {".TIFF", 1}, {".BMP", 2},
      {".ICO", 3}, {".PNG", 4}, {".PSD", 5},  {".WMF", 6}, {".GIF", 7},  {".WAV", 9},
      {".MP3", 10}, {".MP4", 11}, {".TXT", 13}, {".DOCX", 13}, {".DB", 16}, {".SDB", 16},
      {".ZIP", 17}, {".CAB", 17}, {".LOG", -1}, {".jpg", -1}, {"", -1}, {".JP", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filterEntryForExtension(QString::fromUtf8(c.ext)), c.entry) << c.ext;
}

TEST(FolderRules, PathsOfTheTree) {
  // Text after the user's name is dropped up to the next slash, but only directly under home and
  // only for the given user. An empty user name leaves the path as it is.
  struct Norm { const char* in; const char* user; const char* out; };
  const Norm norms[] = {
      {"/home/ann (personal)/Pictures", "ann", "/home/ann/Pictures"},
      {"home/ann x", "ann", "/home/ann"},
      {"/home/ann/Pictures", "ann", "/home/ann/Pictures"},
      {"/home/bob (personal)/x", "ann", "/home/bob (personal)/x"},
      {"/data/ann (personal)", "ann", "/data/ann (personal)"},
      {"/home/ann (personal)", "", "/home/ann (personal)"},
  };
  for (const Norm& n : norms)
    EXPECT_EQ(NormalizeUserPath(QString::fromUtf8(n.in), QString::fromUtf8(n.user)),
              QString::fromUtf8(n.out))
        << n.in;

  // A trailing slash does not count as a level, so "/a/b/" gives its parent "/a/". A bare file
  // name gives an empty string, and the root gives itself.
  struct Folder { const char* in; const char* out; };
  const Folder folders[] = {
      {"/a/b.txt", "/a/"}, {"/a/b/", "/a/"}, {"/b.txt", "/"}, {"b.txt", ""}, {"/", "/"},
  };
  for (const Folder& f : folders)
    EXPECT_EQ(folderWithSeparator(QString::fromUtf8(f.in)), QString::fromUtf8(f.out)) << f.in;

  // Patterns keep their order, are trimmed and lowercased, and empty parts between semicolons are
  // dropped.
  EXPECT_EQ(treeFilterPatterns("*.TIFF;*.TIF"), QStringList({"*.tiff", "*.tif"}));
  EXPECT_EQ(treeFilterPatterns(" *.Log ;"), QStringList({"*.log"}));
  EXPECT_EQ(treeFilterPatterns(""), QStringList());
}

TEST(FolderRules, NewFolderNames) {
  struct Case { const char* name; bool ok; };
  const Case cases[] = {
      {"x", true}, {"New Folder Name", true}, {".hidden", true}, {"a/b", false},
      {".", false}, {"..", false}, {"/etc", false}, {"tab\there", false},
  };
  for (const Case& c : cases) {
    QString error;
    const QString path = newFolderPath("/data/T", QString::fromUtf8(c.name), &error);
    // An empty path is the sign of refusal; the error text then has to name the parent folder.
    EXPECT_EQ(!path.isEmpty(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(path, "/data/T/" + QString::fromUtf8(c.name));
    } else {
      EXPECT_TRUE(error.contains("/data/T")) << qPrintable(error);
    }
  }
}

TEST(FileSearchPlan, TableOfTexts) {
  using K = FileSearch::Kind;
  // A semicolon splits the text only when something follows it, so "*.jpg;" stays one pattern, and
  // spaces after it are kept. A lone trailing star makes a prefix search, whereas "*rep*" with a
  // star at both ends is a pattern.
  struct Case { const char* text; K kind; QStringList includes; };
  const Case cases[] = {
      {"report.txt", K::Name, {"report.txt", "*.*"}},
      {"x", K::Name, {"x", "*.*"}},
      {"*.jpg;*.png", K::Pattern, {"*.jpg", "*.png"}},
      {"*.jpg; *.png", K::Pattern, {"*.jpg", " *.png"}},
      {"*.jpg;", K::Pattern, {"*.jpg;"}},
      {"rep*", K::Prefix, {"*/rep*"}},
      {"*", K::Prefix, {"*/*"}},
      {"*rep*", K::Pattern, {"*rep*"}},
  };
  for (const Case& c : cases) {
    const FileSearch::Plan p = FileSearch::plan(QString::fromUtf8(c.text));
    EXPECT_EQ(p.kind, c.kind) << c.text;
    EXPECT_EQ(p.includes, c.includes) << c.text;
  }
}

class FileSearchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"a/Report.TXT", "a/b.jpg", "a/c.png", "a/sub/report.txt",
                          "b/x.png", "b/replay.doc", "c/report.txt", "c/z.jpg", "rep/q.txt"})
      testing_support::writeFile(dir.filePath(QString::fromLatin1(f)), "x");
    search.finder().setStartFolder(dir.path());
  }
  // Repeats the same search on one object, so each call continues from the previous hit. Hits are
  // returned relative to the temporary folder, the extra 1 removing the slash.
  QStringList runs(const QString& text, int count) {
    QStringList found;
    for (int i = 0; i < count; ++i) {
      const FileSearch::Outcome o = search.FindFile(text, nullptr, nullptr);
      found << (o == FileSearch::Outcome::Found ? search.found().mid(dir.path().size() + 1)
                                                : QStringLiteral("<none>"));
    }
    return found;
  }
  // Declared before the search so that it is destroyed after it, and the folder outlives its user.
  QTemporaryDir dir;
  FileSearch search;
};

// After the last hit one call reports nothing, and the next starts again from the first.
TEST_F(FileSearchRun, NameSearchFindsEveryCaseInTurn) {
  EXPECT_EQ(runs("report.txt", 5),
            QStringList({"a/Report.TXT", "a/sub/report.txt", "c/report.txt", "<none>",
                         "a/Report.TXT"}));
}

// Folder a holds both b.jpg and c.png, but only b.jpg is reported before the search moves on.
TEST_F(FileSearchRun, PatternSearchShowsEachFolderOnce) {
  EXPECT_EQ(runs("*.jpg;*.png", 5),
            QStringList({"a/b.jpg", "b/x.png", "c/z.jpg", "<none>", "a/b.jpg"}));
}

// rep/q.txt is not a hit, since only its folder begins with the prefix. Unlike the name search,
// this one also passes over a/sub/report.txt, which lies below a folder that already gave a hit.
TEST_F(FileSearchRun, PrefixSearchFindsNamesNotFolders) {
  EXPECT_EQ(runs("rep*", 4), QStringList({"a/Report.TXT", "b/replay.doc", "c/report.txt",
                                          "<none>"}));
}

TEST_F(FileSearchRun, CancelAfterAStepChangesNothing) {
  int steps = 0;
  // Both callbacks share the counter: cancelling becomes true after the second step, so a count of
  // exactly 2 proves that no third step ran.
  const auto o = search.FindFile("nothing.here", [&](const QString&) { ++steps; },
                                 [&] { return steps >= 2; });
  EXPECT_EQ(o, FileSearch::Outcome::Cancelled);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(search.found(), QString());
}
