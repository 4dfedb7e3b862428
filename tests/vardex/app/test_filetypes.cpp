/*
 * Checks the lookup functions behind file opening without starting a main window: the flags an
 * extension sets, the extension and filter tables, and how dispatch tells extensions, web
 * addresses and relative paths apart. Most tests run a table of inputs and expected results, and
 * print the failing input or row. Table positions are checked as well as contents, since the
 * filter rows are addressed by number.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "vardex/app/Dispatch.h"
#include "vardex/app/FileTypes.h"

using namespace vardex;

namespace {

// The flags a case expects, as letters: I image, M media, V video, U music, S sound, T text,
// D document, B database, F dBase, P Paradox, A Access, X Excel, Z archive.
KindFlags flags(const char* letters) {
  KindFlags k;
  for (const char* c = letters; *c; ++c) {
    switch (*c) {
      case 'I': k.IMAGEFILE_FLG = true; break;
      case 'M': k.MEDIAFILE_FLG = true; break;
      case 'V': k.VIDEOFILE_FLG = true; break;
      case 'U': k.MUSICFILE_FLG = true; break;
      case 'S': k.SOUNDFILE_FLG = true; break;
      case 'T': k.TEXTFILE_FLG = true; break;
      case 'D': k.DOCUMENT_FLG = true; break;
      case 'B': k.DATABASE_FLG = true; break;
      case 'F': k.DBASE_FLG = true; break;
      case 'P': k.PARADOX_FLG = true; break;
      case 'A': k.ACCESSFILE_FLG = true; break;
      case 'X': k.EXCEL_FLG = true; break;
      case 'Z': k.ARCHIVE_FLG = true; break;
    }
  }
  return k;
}

}  // namespace

TEST(FileTypes, ExtensionsSetTheirKindFlags) {
  const struct {
    const char* ext;
    const char* expected;
  } cases[] = {
      {".JPG", "I"},     {".WBMP", "I"},   {".XBM", "I"},    {".GIF", "I"},
      {".WAV", "MS"},    {".MID", "MUS"},  {".MP3", "MUS"},  {".WMA", "MUS"},
      {".AVI", "MV"},    {".QT", "MV"},    {".FLV", "MV"},   {".MP4", "MV"},
      {".VOB", "M"},     {".DIVX", "M"},   {".CDA", "M"},    {".TXT", "T"},
      {".DAT", "T"},     {".CSV", "T"},    {".WPS", "T"},    {".DOC", "TD"},
      {".HTM", "TD"},    {".EML", "TD"},   {".PDF", "TD"},   {".DBF", "BF"},
      {".DB", "BP"},     {".MDB", "BA"},   {".XLS", "BX"},   {".ZIP", "Z"},
      {".CAB", "Z"},     {".jpg", ""},     {".Zip", ""},     {".XYZ", ""},
      {"", ""},          {"JPG", ""},      {".", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(classifyExtension(QString::fromLatin1(c.ext)), flags(c.expected)) << c.ext;
}

TEST(FileTypes, TablesHaveTheirRows) {
  // The LAST constants are the index of the last row, not a count, hence the + 1. Adding an
  // extension means raising the matching constant.
  EXPECT_EQ(filetypes::pictureExtensions().size(), filetypes::LASTPICTURE + 1);
  EXPECT_EQ(filetypes::mediaExtensions().size(), filetypes::LASTMEDIA + 1);
  EXPECT_EQ(filetypes::textExtensions().size(), filetypes::LASTTEXT + 1);
  EXPECT_EQ(filetypes::databaseExtensions().size(), filetypes::LASTDATA + 1);
  EXPECT_EQ(filetypes::pictureExtensions().at(44), "XBM");
  EXPECT_EQ(filetypes::mediaExtensions().at(17), "WMA");
  // CDA has a row in the text table, yet .CDA is expected above to set only the media flag, so
  // being in this table does not by itself make a file text.
  EXPECT_EQ(filetypes::textExtensions().at(25), "CDA");
}

TEST(FileTypes, TheThirtyEightFilterRows) {
  const QStringList& labels = filetypes::filterLabels();
  const QStringList& masks = filetypes::filterMasks();
  // Labels and masks are parallel lists joined by row number. These sizes are asserted because
  // at() below must not go past the end.
  ASSERT_EQ(labels.size(), 38);
  ASSERT_EQ(masks.size(), 38);
  const struct {
    int row;
    const char* label;
    const char* mask;
  } rows[] = {
      {0, "JPEG and JPEG2000 (JPG, JP2 and J2K)", "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2"},
      {18, "SUN Raster Format (RAS,SUN)", "*.RAS,SUN"},
      {22, "X Window Dump (XWD)", "*.XBM"},
      {23, "Flic Animation (FLC)", "*.CIN"},
      {26, "Wave Files (WAV)", "*.SND;*.WAV"},
      {28, "Audio-Video (AVI,MPG,MPEG,MOV,ASF,WMV,WMA,FLV,MP4)",
       "*.AVI;*.MPG;*.MPEG;*.MOV;*.ASF;*.ASX;*.WMV;*.MP2;*.FLV;*.MP4"},
      {29, "Music Files (MP3)", "*.MID;*.RMI;*.MP3;*.M3U;*.WMA"},
      {30, "Portable Bitmap (PPM,PXM,MTV,AVS,PGM) ", "*.PPM;*.PXM;*.MTV;*.AVS;*.PGM"},
      {32, "CD Player Files", "*.CDA;*.DAT"},
      {33, "All MultiMedia Files", ""},
      {35, "Database Files (DBF,DB,MDB,XLS)", "*.DBF;*.DB;*.MDB;*.XLS"},
      {36, "Zip/Cab Files (*.Zip/*.Cab)", "*.ZIP;*.CAB"},
      {37, "All Files (*.*)", "*.*"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(labels.at(r.row), QString::fromLatin1(r.label)) << r.row;
    EXPECT_EQ(masks.at(r.row), QString::fromLatin1(r.mask)) << r.row;
  }
  // The longest masks are checked by their number of patterns, which are separated by semicolons,
  // instead of being written out in full.
  EXPECT_EQ(masks.at(31).split(';').size(), 42);
  EXPECT_TRUE(labels.at(34).startsWith("Text Files (TXT,RTF,"));
  EXPECT_EQ(masks.at(34).split(';').size(), 24);
  for (int row = 0; row < 38; ++row) EXPECT_FALSE(labels.at(row).isEmpty()) << row;
  // Rows just outside 0 to 37 give an empty mask, so maskOfRow accepts a row number that selects
  // nothing, unlike at().
  EXPECT_EQ(filetypes::maskOfRow(-1), "");
  EXPECT_EQ(filetypes::maskOfRow(38), "");
}

TEST(Dispatch, ExtensionsAndWebAddresses) {
  const struct {
    const char* text;
    const char* ext;
    bool web;
  } cases[] = {
      {"/a/b.txt", ".txt", false},
      {"/a.d/b", "", false},
      {"/a/.hidden", ".hidden", false},
      {"http://example.com", ".com", true},
      {"https://example.com/", "", true},
      {"HTTP://x.org/p.jpg", ".jpg", true},
      {"www.example.net", ".net", true},
      {"example.gov", ".gov", true},
      {"example.txt", ".txt", false},
      {"c:name", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dispatch::extensionOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.ext)) << c.text;
    EXPECT_EQ(dispatch::isWebAddress(QString::fromLatin1(c.text)), c.web) << c.text;
  }
  EXPECT_EQ(dispatch::absoluteArgument("b.txt", "/start"), "/start/b.txt");
  // The parent step is resolved, not just appended: ../b.txt from /start/here becomes
  // /start/b.txt. Absolute paths and web addresses come back unchanged.
  EXPECT_EQ(dispatch::absoluteArgument("../b.txt", "/start/here"), "/start/b.txt");
  EXPECT_EQ(dispatch::absoluteArgument("/abs/b.txt", "/start"), "/abs/b.txt");
  EXPECT_EQ(dispatch::absoluteArgument("https://x.com/a", "/start"), "https://x.com/a");
  EXPECT_EQ(dispatch::absoluteArgument("www.notes.txt", "/start"), "www.notes.txt");
  QTemporaryDir dir;
  // The same argument gave an unchanged address above. Once a file of that name exists in the
  // start folder, the file wins and its full path is returned; an empty file is enough.
  QFile file(dir.filePath("www.notes.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(dispatch::absoluteArgument("www.notes.txt", dir.path()), dir.filePath("www.notes.txt"));
}
