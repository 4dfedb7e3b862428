/*
 * Pins down how file extensions map to media kinds and what the filter tables contain. The tests
 * build their own tables through one helper, which runs the general set-up and then the picture
 * filters, so no state passes between them. Classification is checked by comparing whole flag
 * sets, and the tables by their bounds, chosen entries and the filter texts derived from them.
 */
#include <gtest/gtest.h>

#include "brontel/app/FileTypes.h"

using namespace brontel;

namespace {

FileTypeTables tables() {
  FileTypeTables t;
  InitFileTypeTables(t, "/data/Bmps/", ".ico");
  InitPictureFilters(t);
  return t;
}

struct KindCase {
  const char* ext;
  MediaKind expected;
};

// Sets just the listed flags on a default MediaKind through member pointers. An empty list gives
// the value that an unrecognised extension has to equal.
MediaKind kind(std::initializer_list<bool MediaKind::*> flags) {
  MediaKind k;
  for (auto f : flags) k.*f = true;
  return k;
}

}  // namespace

TEST(DetermineMedia, ClassifiesByTablePosition) {
  const FileTypeTables t = tables();
  using K = MediaKind;
  const KindCase cases[] = {
      {".WAV", kind({&K::MUSICFILE_FLG, &K::SOUNDFILE_FLG, &K::MEDIAFILE_FLG})},
      {".MP3", kind({&K::MUSICFILE_FLG, &K::MEDIAFILE_FLG})},
      {".AVI", kind({&K::VIDEOFILE_FLG, &K::MEDIAFILE_FLG})},
      {".MPG", kind({&K::VIDEOFILE_FLG, &K::MEDIAFILE_FLG})},
      {".HTM", kind({&K::TEXTFILE_FLG, &K::DOCUMENT_FLG, &K::HTMLFILE_FLG})},
      {".XML", kind({&K::TEXTFILE_FLG, &K::DOCUMENT_FLG, &K::HTMLFILE_FLG})},
      {".DOC", kind({&K::TEXTFILE_FLG, &K::DOCUMENT_FLG})},
      {".EML", kind({&K::TEXTFILE_FLG, &K::DOCUMENT_FLG})},
      {".WPS", kind({&K::TEXTFILE_FLG})},
      {".DAT", kind({&K::TEXTFILE_FLG})},
      {".TXT", kind({&K::TEXTFILE_FLG})},
      {".JPG", kind({&K::IMAGEFILE_FLG})},
      {".ICNS", kind({&K::IMAGEFILE_FLG})},
      // Read by the picture reader though not in the table: the Photos tab shows them.
      {".CUR", kind({&K::IMAGEFILE_FLG})},
      {".WBMP", kind({&K::IMAGEFILE_FLG})},
      {".WMP", kind({&K::IMAGEFILE_FLG})},
      {".CDS", kind({&K::DATABASE_FLG})},
      {".DBF", kind({&K::DATABASE_FLG})},
      // A Paradox table (or a SQLite file named so): the Database tab's Open offers it.
      {".DB", kind({&K::DATABASE_FLG})},
      {".db", kind({})},
      {".XYZ", kind({})},
      {".wav", kind({})},   // the comparison is exact
      {"WAV", kind({})},    // the dot belongs to the extension
      {".RTE", kind({})},   // the editor's own format is in no table
      {".ZIP", kind({})},
      {"", kind({})},
  };
  // The whole MediaKind is compared, so a surplus flag fails just as a missing one does: .MP3 with
  // SOUNDFILE_FLG set would not pass.
  for (const KindCase& c : cases) EXPECT_EQ(DetermineMedia(t, c.ext), c.expected) << c.ext;
}

TEST(FileTypeTables, HoldTheDocumentedCountsAndFilters) {
  const FileTypeTables t = tables();
  EXPECT_EQ(t.LASTPICTURE, 17);
  EXPECT_EQ(t.LASTMEDIA, 9);
  EXPECT_EQ(t.LASTTEXT, 26);
  EXPECT_EQ(t.LASTDATA, 7);
  // This is the highest index, not the number of entries: 18 for 19 labels, with the catch-all at
  // 18.
  EXPECT_EQ(t.TOTAL_FILTERS, 18);
  EXPECT_EQ(t.FILELABEL_ARR.size(), 19);
  EXPECT_EQ(t.FILELABEL_ARR[18], "All Files");
  EXPECT_EQ(t.FILEFILTR_ARR[18], "*.*");
  // The combined document filter is the longest; the folder walk relies on its size.
  int most = 0;
  // Patterns are separated by semicolons, so "*.ZIP;*.CAB" counts as two.
  for (const QString& f : t.FILEFILTR_ARR) most = std::max<int>(most, int(f.split(';').size()));
  EXPECT_EQ(t.FILEFILTR_ARR[15].split(';').size(), 26);
  EXPECT_EQ(most, 26);
  EXPECT_TRUE(t.WKFILTER.startsWith("JPEG and JPEG2000 (JPG, JP2 and J2K)|*.JPG;"));
  EXPECT_TRUE(t.WKFILTER.endsWith("Zip Files|*.ZIP;*.CAB|"));
  EXPECT_FALSE(t.WKFILTER.contains("All Files"));
}

TEST(FileTypeTables, PictureFiltersAndCatalogIcons) {
  const FileTypeTables t = tables();
  EXPECT_EQ(t.FILETYPE_ARR, t.EXT_PICT_ARR);
  // Entries 0 to 17 are single picture formats, and entry 18 covers them all.
  ASSERT_EQ(t.THUMBFILTER_ITEMS.size(), 19);
  EXPECT_EQ(t.THUMBFILTER_ITEMS[0], "JPeg - JPG");
  EXPECT_EQ(t.THUMBFILTER_ITEMS[5], "Tif - TIF");
  EXPECT_EQ(t.THUMBFILTER_ITEMS[6], "JPeg - J2K");
  EXPECT_EQ(t.THUMBFILTER_ITEMS[17], "Icns - ICNS");
  EXPECT_EQ(t.THUMBFILTER_ITEMS[18], "All Picture Files Supported");
  EXPECT_EQ(t.CATLTYPE_ARR.size(), 7);
  // The path joins the folder and the suffix that tables() passes in around the icon's own name.
  EXPECT_EQ(t.CATLICON_ARR[0], "/data/Bmps/Picture4.ico");
  EXPECT_EQ(t.DATATYP_ITEMS.size(), 13);
}

TEST(FileTypeTables, QtFilterOffersBothCases) {
  const FileTypeTables t = tables();
  EXPECT_EQ(qtFilterText(t, 2), "BMP Formats (*.BMP *.bmp)");
  // The stored "*.*" becomes "*", because as a wildcard "*.*" would miss names without a dot.
  EXPECT_EQ(qtFilterText(t, 18), "All Files (*)");
  EXPECT_EQ(filterText(t, 2), "BMP Formats|*.BMP");
}
