/*
 * Exercises the options file in both directions: state written to a one-record dataset, and that
 * record read back over the defaults. The tests work in a temporary folder of their own, put
 * defaults into a SharedState, then call the open, full write or close-time write. Results are
 * checked either by opening the file into a second state or by reading single fields straight from
 * the dataset. Short, mistyped and empty files are included, since a reader must keep its defaults
 * wherever the file offers nothing usable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRect>
#include <QTemporaryDir>

#include "brontel/app/OptionsRecord.h"
#include "platform/cds/Dataset.h"

using namespace brontel;

namespace {

// Owns the temporary folder, which is deleted with its contents when the fixture goes out of
// scope.
struct Fixture {
  QTemporaryDir dir;
  QString file() const { return dir.filePath("Options.cds"); }
  void init(SharedState& s) const {
    // The root has to be set before the defaults are made, because the save folder and the cloud
    // path are derived from it.
    s.ROOTPATH = QDir::cleanPath(dir.path());
    SetDefaultOptions(s);
  }
};

// A file with the first `count` fields of the layout and one record, filled by `fill`.
void handMade(const QString& path, int count, const std::function<void(cds::Dataset&)>& fill,
              cds::FieldDefs defs = optionsFieldDefs()) {
  // Cutting from position 0 keeps the remaining positions unchanged, so the opt constants stay
  // valid: a count of 40 leaves fields 0 to 39.
  cds::Dataset d(defs.mid(0, count));
  // A failed ASSERT returns from this helper only. The calling test is marked as failed but
  // carries on.
  ASSERT_TRUE(d.open(path));
  d.append();
  fill(d);
  ASSERT_TRUE(d.post()) << d.errorString().toStdString();
  d.close();
}

// Reads one field of the first record without going through OpenOptions, so what is on disk can be
// told apart from what the reader makes of it. A file that does not open or has no record gives an
// invalid QVariant, which converts to 0 or an empty string.
QVariant stored(const QString& path, int pos) {
  cds::Dataset d;
  if (!d.open(path, true) || d.recordCount() == 0) return {};
  d.first();
  return d.value(pos);
}

// Every field of the layout set to a value that differs from its default.
void changeEverything(SharedState& s) {
  s.STYLE_NAME = "Dark.style";
  s.START_MUSICLST = "Evening";
  s.START_MUSPHLBM = "Holiday";
  s.HGRIDLINES_FLG = true;
  s.VGRIDLINES_FLG = true;
  for (int i = 0; i < 10; ++i) s.TOEMAIL[i] = QString("to%1@example.org").arg(i + 1);
  s.USETOEMAIL_FLG = true;
  s.WINLEFT = 11;
  s.WINTOP = 12;
  s.WINHEIGHT = 613;
  s.WINWIDTH = 914;
  s.START_THUMBNAILS = "/srv/pictures";
  s.TOTFINDARR = 125000;
  s.FOLDERTILE_CLR = 0xFF102030;
  s.IMAGEFILE_CLR = 0xFF405060;
  // An alpha of 0x80 shows that the alpha byte survives storage as well as the colour bytes.
  s.TEXTFILE_CLR = 0x80112233;
  s.VIDEOFILE_CLR = 0xFFABCDEF;
  s.MUSICFILE_CLR = 0xFF00FF00;
  s.SOUNDFILE_CLR = 0xFF0000FF;
  // Zero is a legitimate colour and must come back as zero, unlike a stored zero in TOTFINDARR,
  // which the reader ignores.
  s.DATABASEFILE_CLR = 0x00000000;
  s.SHOFLDTHUMS_FLG = false;
  s.TILECAP_FLG = true;
  s.LOCAL_USER = "ann";
  s.SAVETOFLDR = "/srv/media/";
  s.FLDRROWS = 6;
  s.FLDRCOLS = 9;
  s.CLOUDTRNPATH = "/srv/share";
  s.TILLSTSTYL_FLG = true;
  s.RUNQKSTRT_FLG = false;
  s.FBCLNT_PATH = "/opt/firebird/lib/libfbclient.so";
  s.NUMEMAIL_READ = 25;
}

}  // namespace

// Fields are addressed by position, so inserting or moving one would make existing files read into
// the wrong options. The sampled names catch such a shift.
TEST(OptionsRecord, LayoutHasFortyFiveFieldsInPositionOrder) {
  const cds::FieldDefs defs = optionsFieldDefs();
  ASSERT_EQ(defs.size(), 45);
  const std::pair<int, const char*> named[] = {
      {0, "ID"},          {1, "Style"},       {17, "LastUpdated"}, {19, "Left"},
      {22, "Width"},      {27, "FldrColor"},  {36, "LocalUser"},   {40, "CloudTrnpath"},
      {43, "Frebrdsrvpath"}, {44, "NUMEMailRead"}};
  for (const auto& [pos, name] : named) EXPECT_EQ(defs[pos].name, name) << pos;
  // This width is one less than the longest style name used in these tests, which is why the
  // reader has to repair a cut name.
  EXPECT_EQ(defs[1].size, 25);
  EXPECT_EQ(defs[0].type, cds::FieldType::AutoInc);
  EXPECT_EQ(defs[26].type, cds::FieldType::LargeInt);
}

TEST(OptionsRecord, FirstStartWritesAnEmptyFileAndKeepsTheDefaults) {
  Fixture f;
  SharedState s;
  f.init(s);
  // Set after the defaults, so that finding it false below proves OpenOptions cleared it.
  s.SKIP_FLG = true;
  const OptionsReadResult r = OpenOptions(s, f.file());
  EXPECT_TRUE(r.created);
  EXPECT_FALSE(r.hadRecord);
  EXPECT_FALSE(r.geometryRead);
  EXPECT_FALSE(s.SKIP_FLG);
  cds::Dataset d;
  ASSERT_TRUE(d.open(f.file(), true));
  EXPECT_EQ(d.fieldCount(), 45);
  // The new file has the full layout but no record. The defaults exist in memory only until a full
  // write.
  EXPECT_EQ(d.recordCount(), 0);
  EXPECT_EQ(s.STYLE_NAME, "Air.Style");
  EXPECT_EQ(QRect(s.WINLEFT, s.WINTOP, s.WINWIDTH, s.WINHEIGHT), QRect(100, 100, 1298, 670));
  EXPECT_EQ(s.IMAGE1_HEIGHT, 230);
  EXPECT_EQ(s.TOTFINDARR, 25000);
  EXPECT_EQ(s.FOLDERTILE_CLR, 0xFF696969u);
  EXPECT_EQ(s.SAVETOFLDR, s.ROOTPATH + "/MediaFiles/");
  EXPECT_EQ(s.CLOUDTRNPATH, s.ROOTPATH);
  EXPECT_EQ(s.START_THUMBNAILS, "/");
  EXPECT_TRUE(s.RUNQKSTRT_FLG);
  EXPECT_TRUE(s.SHOFLDTHUMS_FLG);
  EXPECT_EQ(s.NUMEMAIL_READ, 10);
  EXPECT_EQ(s.FBCLNT_PATH, defaultFirebirdClient());
}

TEST(OptionsRecord, AFullWriteReadsBackIntoEveryField) {
  Fixture f;
  SharedState written;
  f.init(written);
  changeEverything(written);
  OptionsDialogTexts dialog;
  dialog.fromEMail = "me@example.org";
  dialog.toEMail[0] = "first@example.org";
  dialog.useToEMail = true;
  for (int i = 1; i < 10; ++i) dialog.toEMail[i] = written.TOEMAIL[i];
  written.TOEMAIL[0] = "first@example.org";
  ASSERT_TRUE(UpDateOptionsFile(written, dialog, f.file()));

  // A second state starts from the defaults, so the changed values can only have come from the
  // file.
  SharedState read;
  f.init(read);
  const OptionsReadResult r = OpenOptions(read, f.file());
  EXPECT_TRUE(r.hadRecord);
  EXPECT_TRUE(r.geometryRead);
  // The sender's address comes back in the result rather than in the shared state. The first
  // recipient is returned in both places.
  EXPECT_EQ(r.fromEMail.value_or(""), "me@example.org");
  EXPECT_EQ(r.toEMail.value_or(""), "first@example.org");
  EXPECT_EQ(read.STYLE_NAME, "Dark.style");
  EXPECT_EQ(read.START_MUSICLST, "Evening");
  EXPECT_EQ(read.START_MUSPHLBM, "Holiday");
  EXPECT_TRUE(read.HGRIDLINES_FLG);
  EXPECT_TRUE(read.VGRIDLINES_FLG);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(read.TOEMAIL[i], written.TOEMAIL[i]);
  EXPECT_TRUE(read.USETOEMAIL_FLG);
  EXPECT_EQ(QRect(read.WINLEFT, read.WINTOP, read.WINWIDTH, read.WINHEIGHT),
            QRect(11, 12, 914, 613));
  EXPECT_EQ(read.START_THUMBNAILS, "/srv/pictures");
  // Reading the start folder also fills this second copy, and the two must match after an open.
  EXPECT_EQ(read.HLDSTART_THUMBNAILS, "/srv/pictures");
  EXPECT_EQ(read.TOTFINDARR, 125000);
  // Member pointers let one loop compare the seven colours, including the half-transparent and the
  // all-zero one.
  const QRgb SharedState::*colours[] = {
      &SharedState::FOLDERTILE_CLR, &SharedState::IMAGEFILE_CLR, &SharedState::TEXTFILE_CLR,
      &SharedState::VIDEOFILE_CLR,  &SharedState::MUSICFILE_CLR, &SharedState::SOUNDFILE_CLR,
      &SharedState::DATABASEFILE_CLR};
  for (auto c : colours) EXPECT_EQ(read.*c, written.*c);
  EXPECT_FALSE(read.SHOFLDTHUMS_FLG);
  EXPECT_TRUE(read.TILECAP_FLG);
  EXPECT_EQ(read.LOCAL_USER, "ann");
  EXPECT_EQ(read.SAVETOFLDR, "/srv/media/");
  EXPECT_EQ(read.FLDRROWS, 6);
  EXPECT_EQ(read.FLDRCOLS, 9);
  EXPECT_EQ(read.CLOUDTRNPATH, "/srv/share");
  EXPECT_TRUE(read.TILLSTSTYL_FLG);
  EXPECT_FALSE(read.RUNQKSTRT_FLG);
  EXPECT_EQ(read.FBCLNT_PATH, "/opt/firebird/lib/libfbclient.so");
  EXPECT_EQ(read.NUMEMAIL_READ, 25);
  // The picture height and last picture are the close's to write.
  EXPECT_TRUE(stored(f.file(), opt::ImageHeight).isNull());
  EXPECT_FALSE(stored(f.file(), opt::LastUpdated).toString().isEmpty());
}

TEST(OptionsRecord, ColoursAreStoredAsTheirThirtyTwoBitIntegers) {
  Fixture f;
  SharedState s;
  f.init(s);
  ASSERT_TRUE(UpDateOptionsFile(s, {}, f.file()));
  // The folder colour 0xFF696969 is stored as a positive number, whereas the other colours checked
  // here are stored as signed 32-bit values. 0xFF7FFFD4, for example, becomes -8388652.
  EXPECT_EQ(stored(f.file(), opt::FldrColor).toLongLong(), 4285098345LL);  // unsigned
  EXPECT_EQ(stored(f.file(), opt::ImageColor).toLongLong(), qint64(qint32(0xFF7FFFD4u)));
  EXPECT_LT(stored(f.file(), opt::MusicColor).toLongLong(), 0);  // signed: opaque is negative
  struct Case {
    qint64 storedValue;
    QRgb colour;
  };
  // Keeping only the low 32 bits makes both forms read alike: 4285098345 gives 0xFF696969 and
  // -8388652 gives 0xFF7FFFD4.
  const Case cases[] = {{4285098345LL, 0xFF696969u},
                        {-8388652LL, 0xFF7FFFD4u},
                        {0x1FF102030LL, 0xFF102030u},  // wider values are cut to 32 bits
                        {0, 0u}};
  for (const Case& c : cases) EXPECT_EQ(colourFromStored(c.storedValue), c.colour);
}

TEST(OptionsRecord, FortyFieldFileReadsWhatItHasAndKeepsTheRestAtDefaults) {
  Fixture f;
  handMade(f.file(), 40, [](cds::Dataset& d) {
    d.setValue(opt::Style, "Light.Style");
    d.setValue(opt::Left, 40);
    d.setValue(opt::Top, 41);
    d.setValue(opt::Height, 500);
    d.setValue(opt::Width, 700);
    // This is 0xFF0000FF written as an unsigned decimal number.
    d.setValue(opt::FldrColor, 4278190335LL);
    d.setValue(opt::LocalUser, "bob");
    d.setValue(opt::SaveMediaLoct, "/srv/in/");
    d.setValue(opt::FolderRows, 7);
    d.setValue(opt::FolderCols, 11);
  });
  SharedState s;
  f.init(s);
  const OptionsReadResult r = OpenOptions(s, f.file());
  EXPECT_TRUE(r.hadRecord);
  EXPECT_EQ(s.STYLE_NAME, "Light.Style");
  EXPECT_EQ(QRect(s.WINLEFT, s.WINTOP, s.WINWIDTH, s.WINHEIGHT), QRect(40, 41, 700, 500));
  EXPECT_EQ(s.FOLDERTILE_CLR, 0xFF0000FFu);
  EXPECT_EQ(s.LOCAL_USER, "bob");
  EXPECT_EQ(s.SAVETOFLDR, "/srv/in/");
  EXPECT_EQ(s.FLDRROWS, 7);
  EXPECT_EQ(s.FLDRCOLS, 11);
  // Fields 40 to 44 are missing: their defaults stay.
  EXPECT_EQ(s.CLOUDTRNPATH, s.ROOTPATH);
  EXPECT_FALSE(s.TILLSTSTYL_FLG);
  EXPECT_TRUE(s.RUNQKSTRT_FLG);
  EXPECT_EQ(s.FBCLNT_PATH, defaultFirebirdClient());
  EXPECT_EQ(s.NUMEMAIL_READ, 10);
}

// Fields are read in groups, and a value that cannot be used abandons the rest of its own group.
// Reading order is not position order: NUMEMailRead at position 44 is lost along with the folder
// fields, while CloudTrnpath at 40 belongs to another group and is still read.
TEST(OptionsRecord, AValueOfTheWrongTypeEndsItsGroupOnly) {
  Fixture f;
  cds::FieldDefs defs = optionsFieldDefs();
  // Only the column type changes. The position stays, so the reader finds text where it expects a
  // number.
  defs[opt::FolderRows].type = cds::FieldType::String;  // a hand-edited file
  defs[opt::FolderRows].size = 10;
  handMade(
      f.file(), 45,
      [](cds::Dataset& d) {
        d.setValue(opt::LocalUser, "carol");
        d.setValue(opt::FolderRows, "many");
        d.setValue(opt::FolderCols, 12);
        d.setValue(opt::NUMEMailRead, 30);
        d.setValue(opt::CloudTrnpath, "/srv/up");
      },
      defs);
  SharedState s;
  f.init(s);
  OpenOptions(s, f.file());
  EXPECT_EQ(s.LOCAL_USER, "carol");     // before the bad field
  EXPECT_EQ(s.FLDRROWS, 4);             // the bad field
  EXPECT_EQ(s.FLDRCOLS, 8);             // after it, same group
  EXPECT_EQ(s.NUMEMAIL_READ, 10);
  EXPECT_EQ(s.CLOUDTRNPATH, "/srv/up");  // the next group reads on
}

TEST(OptionsRecord, EmptyTextsKeepTheirDefaultsAndEverythingElseIsRead) {
  Fixture f;
  SharedState w;
  f.init(w);
  changeEverything(w);
  w.LOCAL_USER.clear();
  w.START_THUMBNAILS.clear();
  w.START_MUSICLST.clear();
  w.START_MUSPHLBM.clear();
  // Zero stands in for an unset number here, and the reader must fall back to the default for it
  // as it does for empty texts.
  w.TOTFINDARR = 0;
  ASSERT_TRUE(UpDateOptionsFile(w, {}, f.file()));
  SharedState s;
  f.init(s);
  OpenOptions(s, f.file());
  EXPECT_TRUE(s.LOCAL_USER.isEmpty());
  EXPECT_EQ(s.START_THUMBNAILS, "/");
  EXPECT_TRUE(s.START_MUSICLST.isEmpty());
  EXPECT_EQ(s.TOTFINDARR, 25000);  // a stored 0 is ignored
  // The fields after the empty user name are still restored.
  EXPECT_EQ(s.SAVETOFLDR, "/srv/media/");
  EXPECT_FALSE(s.RUNQKSTRT_FLG);
  EXPECT_EQ(s.FBCLNT_PATH, "/opt/firebird/lib/libfbclient.so");
  EXPECT_EQ(s.NUMEMAIL_READ, 25);
  EXPECT_EQ(s.FLDRCOLS, 9);
}

// The first name has 26 characters and the field holds 25, so the file contains
// "MaterialOxfordBlueSE.Styl" and the reader adds the missing "e". The shorter names fit and must
// come back untouched, including the lower-case ending of "Dark.style".
TEST(OptionsRecord, StyleNameCutByTheFieldGetsItsFinalLetterBack) {
  struct Case {
    const char* written;
    const char* read;
  };
  const Case cases[] = {{"MaterialOxfordBlueSE.Style", "MaterialOxfordBlueSE.Style"},
                        {"Dark.style", "Dark.style"},
                        {"Air.Style", "Air.Style"}};
  for (const Case& c : cases) {
    // A new folder for each case keeps the previous case's record out of the next one.
    Fixture f;
    SharedState w;
  f.init(w);
    w.STYLE_NAME = c.written;
    ASSERT_TRUE(UpDateOptionsFile(w, {}, f.file()));
    EXPECT_EQ(stored(f.file(), opt::Style).toString().size(), std::min<int>(25, strlen(c.written)));
    SharedState s;
  f.init(s);
    OpenOptions(s, f.file());
    EXPECT_EQ(s.STYLE_NAME, c.read);
  }
}

TEST(OptionsRecord, SaveWindowOptionsWritesOnlyTheWindowFields) {
  Fixture f;
  SharedState w;
  f.init(w);
  w.LOCAL_USER = "ann";
  // The close-time write updates an existing record but never adds one, so a full write has to
  // come first.
  ASSERT_TRUE(UpDateOptionsFile(w, {}, f.file()));
  SharedState closing;
  f.init(closing);
  closing.WINLEFT = 5;
  closing.WINTOP = 6;
  closing.WINHEIGHT = 407;
  closing.WINWIDTH = 808;
  closing.IMAGE1_HEIGHT = 333;
  closing.LAST_PICTURE = "/p/last.jpg";
  // The user name is saved on closing too, together with the window's rectangle and the picture
  // fields.
  closing.LOCAL_USER = "dave";
  closing.STYLE_NAME = "Jet.Style";  // not the close's to write
  ASSERT_TRUE(SaveWindowOptions(closing, f.file()));
  EXPECT_EQ(stored(f.file(), opt::Left).toInt(), 5);
  EXPECT_EQ(stored(f.file(), opt::Width).toInt(), 808);
  EXPECT_EQ(stored(f.file(), opt::ImageHeight).toInt(), 333);
  EXPECT_EQ(stored(f.file(), opt::LastPicture).toString(), "/p/last.jpg");
  EXPECT_EQ(stored(f.file(), opt::LocalUser).toString(), "dave");
  EXPECT_EQ(stored(f.file(), opt::Style).toString(), "Air.Style");

  // A later full write keeps what the close wrote for the picture.
  SharedState again;
  // This state holds the default picture height of 230, so finding 333 afterwards shows that a
  // full write leaves the field alone.
  f.init(again);
  ASSERT_TRUE(UpDateOptionsFile(again, {}, f.file()));
  EXPECT_EQ(stored(f.file(), opt::ImageHeight).toInt(), 333);
  EXPECT_EQ(stored(f.file(), opt::LastPicture).toString(), "/p/last.jpg");
}

// Both calls succeed although nothing is saved. The first finds no file and creates one, and the
// second finds that file without a record and leaves it so.
TEST(OptionsRecord, SaveWindowOptionsAddsNoRecordToAnEmptyOrMissingFile) {
  Fixture f;
  SharedState s;
  f.init(s);
  ASSERT_TRUE(SaveWindowOptions(s, f.file()));  // missing: created empty
  ASSERT_TRUE(SaveWindowOptions(s, f.file()));  // empty: left empty
  cds::Dataset d;
  ASSERT_TRUE(d.open(f.file(), true));
  EXPECT_EQ(d.fieldCount(), 45);
  EXPECT_EQ(d.recordCount(), 0);
}

// A 40-field file has no place for positions 40 to 44. The full write must fail as a whole and
// explain itself through the error text, with the old user name still stored rather than a
// half-updated record.
TEST(OptionsRecord, FullWriteToAShortFileFailsWithoutChangingIt) {
  Fixture f;
  handMade(f.file(), 40, [](cds::Dataset& d) { d.setValue(opt::LocalUser, "erin"); });
  SharedState s;
  f.init(s);
  s.LOCAL_USER = "frank";
  QString error;
  EXPECT_FALSE(UpDateOptionsFile(s, {}, f.file(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(stored(f.file(), opt::LocalUser).toString(), "erin");
}
