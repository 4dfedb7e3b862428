/*
 * Loads and saves the options record, moving values between a dataset file and SharedState. One
 * table, layout(), gives each field's name, type, size, home in the state and default, and the
 * code for defaults, reading, writing and field definitions works from it by position.
 * SetDefaultOptions has to run before OpenOptions, because a null or unreadable field leaves the
 * state as it was. UpDateOptionsFile then saves the options with the dialog's e-mail texts, while
 * SaveWindowOptions updates just a few fields of a record that already exists.
 */
#include "brontel/app/OptionsRecord.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <stdexcept>
#include <variant>

#include "platform/cds/Dataset.h"

namespace brontel {

namespace {

using cds::FieldType;

// Where a field lives in the shared state. A colour knows how it is stored; a To address is a
// slot of TOEMAIL; fields without a home here (ID, FromEMail, LastUpdated) are handled by name.
struct Colour {
  QRgb SharedState::*member;
  // True stores the colour as a number of zero or more; false stores the same 32 bits as a signed
  // number, negative when the alpha byte is 0x80 or higher.
  bool asUnsigned;
};
struct ToAddress {
  // Index into TOEMAIL: 0 for ToEMail1 up to 9 for ToEMail10.
  int slot;
};
struct RootBased {  // a folder below the data root by default
  QString SharedState::*member;
  const char* subfolder;  // "" for the root itself
};
using Binding = std::variant<std::monostate, QString SharedState::*, bool SharedState::*,
                             int SharedState::*, qint64 SharedState::*, Colour, ToAddress,
                             RootBased>;

// One row of the layout. The type held in member decides how the field is read, written and reset,
// so a new kind of home needs a branch in readInto, valueOf and setDefault; without one the field
// is passed over silently.
struct OptionField {
  const char* name;
  FieldType type;
  // Length for String fields, 0 for the other types.
  int size;
  Binding member;
  QVariant defaultValue;  // applied by SetDefaultOptions; none for RootBased and unbound fields
};

// The layout of "Options.cds": one row per field, in position order.
const QList<OptionField>& layout() {
  // A row's index must equal its opt::Field value, since the fields are addressed by those
  // constants. A row inserted in the middle shifts all later ones, so the enum has to change with
  // it.
  static const QList<OptionField> fields = {
      {"ID", FieldType::AutoInc, 0, {}, {}},
      {"Style", FieldType::String, 25, &SharedState::STYLE_NAME, QStringLiteral("Air.Style")},
      {"SlideShow", FieldType::String, 150, &SharedState::START_MUSICLST, QString()},
      {"PhotoAlbum", FieldType::String, 150, &SharedState::START_MUSPHLBM, QString()},
      {"UseHGrid", FieldType::Boolean, 0, &SharedState::HGRIDLINES_FLG, false},
      {"UseVGrid", FieldType::Boolean, 0, &SharedState::VGRIDLINES_FLG, false},
      {"FromEMail", FieldType::String, 50, {}, {}},
      {"ToEMail1", FieldType::String, 50, ToAddress{0}, QString()},
      {"ToEMail2", FieldType::String, 50, ToAddress{1}, QString()},
      {"ToEMail3", FieldType::String, 50, ToAddress{2}, QString()},
      {"ToEMail4", FieldType::String, 50, ToAddress{3}, QString()},
      {"ToEMail5", FieldType::String, 50, ToAddress{4}, QString()},
      {"ToEMail6", FieldType::String, 50, ToAddress{5}, QString()},
      {"ToEMail7", FieldType::String, 50, ToAddress{6}, QString()},
      {"ToEMail8", FieldType::String, 50, ToAddress{7}, QString()},
      {"ToEMail9", FieldType::String, 50, ToAddress{8}, QString()},
      {"ToEMail10", FieldType::String, 50, ToAddress{9}, QString()},
      {"LastUpdated", FieldType::String, 22, {}, {}},
      {"UseToEMail", FieldType::Boolean, 0, &SharedState::USETOEMAIL_FLG, false},
      {"Left", FieldType::Integer, 0, &SharedState::WINLEFT, 100},
      {"Top", FieldType::Integer, 0, &SharedState::WINTOP, 100},
      {"Height", FieldType::Integer, 0, &SharedState::WINHEIGHT, 670},
      {"Width", FieldType::Integer, 0, &SharedState::WINWIDTH, 1298},
      {"ThumbPath", FieldType::String, 150, &SharedState::START_THUMBNAILS, QStringLiteral("/")},
      {"ImageHeight", FieldType::Integer, 0, &SharedState::IMAGE1_HEIGHT, 230},
      {"LastPicture", FieldType::String, 150, &SharedState::LAST_PICTURE, QString()},
      {"TotlNoFind", FieldType::LargeInt, 0, &SharedState::TOTFINDARR, qint64(25000)},
      {"FldrColor", FieldType::LargeInt, 0, Colour{&SharedState::FOLDERTILE_CLR, true}, 0xFF696969u},
      {"ImageColor", FieldType::LargeInt, 0, Colour{&SharedState::IMAGEFILE_CLR, false}, 0xFF7FFFD4u},
      {"TextColor", FieldType::LargeInt, 0, Colour{&SharedState::TEXTFILE_CLR, false}, 0xFFDEB887u},
      {"VideoColor", FieldType::LargeInt, 0, Colour{&SharedState::VIDEOFILE_CLR, false}, 0xFF9400D3u},
      {"MusicColor", FieldType::LargeInt, 0, Colour{&SharedState::MUSICFILE_CLR, false}, 0xFFFF0000u},
      {"SoundColor", FieldType::LargeInt, 0, Colour{&SharedState::SOUNDFILE_CLR, false}, 0xFF9932CCu},
      {"DatabaseColor", FieldType::LargeInt, 0, Colour{&SharedState::DATABASEFILE_CLR, false},
       0xFFFF7F50u},
      {"DispFldrDtl", FieldType::Boolean, 0, &SharedState::SHOFLDTHUMS_FLG, true},
      {"DispFldrCap", FieldType::Boolean, 0, &SharedState::TILECAP_FLG, false},
      {"LocalUser", FieldType::String, 50, &SharedState::LOCAL_USER, QString()},
      {"SaveMediaLoct", FieldType::String, 150, RootBased{&SharedState::SAVETOFLDR, "MediaFiles"}, {}},
      {"FolderRows", FieldType::Integer, 0, &SharedState::FLDRROWS, 4},
      {"FolderCols", FieldType::Integer, 0, &SharedState::FLDRCOLS, 8},
      {"CloudTrnpath", FieldType::String, 150, RootBased{&SharedState::CLOUDTRNPATH, ""}, {}},
      {"TilelstStyle", FieldType::Boolean, 0, &SharedState::TILLSTSTYL_FLG, false},
      {"ShowSrtTip", FieldType::Boolean, 0, &SharedState::RUNQKSTRT_FLG, true},
      {"Frebrdsrvpath", FieldType::String, 150, &SharedState::FBCLNT_PATH, QString()},
      {"NUMEMailRead", FieldType::Integer, 0, &SharedState::NUMEMAIL_READ, 10},
  };
  return fields;
}

// A stored value that does not fit its field's type: ends a guarded group like a missing field.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<QString> readText(const cds::Dataset& d, int pos) {
  const QVariant v = d.value(pos);
  // Stored empty text counts as absent, so it does not replace a default such as "/" for
  // ThumbPath.
  if (v.isNull() || v.toString().isEmpty()) return std::nullopt;
  return v.toString();
}

std::optional<qint64> readInteger(const cds::Dataset& d, int pos) {
  const QVariant v = d.value(pos);
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  // Null has already returned, so this is a value that is present but cannot be converted.
  if (!ok) throw ConversionError("not a number");
  return n;
}

std::optional<bool> readBoolean(const cds::Dataset& d, int pos) {
  const QVariant v = d.value(pos);
  if (v.isNull()) return std::nullopt;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  // Values of other types are compared by their text, so the number 1 and the string " TRUE " both
  // give true, while "yes" throws.
  const QString text = v.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
  throw ConversionError("not a boolean");
}

// Reads one field into its home in s. Null (and empty text) keeps what s holds.
void readInto(SharedState& s, const cds::Dataset& d, int pos) {
  // The type held in the variant picks the conversion. A field without a home matches no branch
  // and is ignored. A failed conversion throws before the assignment, so the member keeps its old
  // value.
  const Binding& b = layout()[pos].member;
  if (auto m = std::get_if<QString SharedState::*>(&b)) {
    if (auto t = readText(d, pos)) s.*(*m) = *t;
  } else if (auto r = std::get_if<RootBased>(&b)) {
    if (auto t = readText(d, pos)) s.*(r->member) = *t;
  } else if (auto a = std::get_if<ToAddress>(&b)) {
    if (auto t = readText(d, pos)) s.TOEMAIL[a->slot] = *t;
  } else if (auto m = std::get_if<bool SharedState::*>(&b)) {
    if (auto v = readBoolean(d, pos)) s.*(*m) = *v;
  } else if (auto m = std::get_if<int SharedState::*>(&b)) {
    if (auto v = readInteger(d, pos)) s.*(*m) = int(*v);
  } else if (auto m = std::get_if<qint64 SharedState::*>(&b)) {
    if (auto v = readInteger(d, pos)) s.*(*m) = *v;
  } else if (auto c = std::get_if<Colour>(&b)) {
    if (auto v = readInteger(d, pos)) s.*(c->member) = colourFromStored(*v);
  }
}

QVariant valueOf(const SharedState& s, int pos) {
  // The counterpart of readInto. A field without a home gives an invalid QVariant, which is why
  // UpDateOptionsFile handles FromEMail and LastUpdated before it falls back to this function.
  const Binding& b = layout()[pos].member;
  if (auto m = std::get_if<QString SharedState::*>(&b)) return s.*(*m);
  if (auto r = std::get_if<RootBased>(&b)) return s.*(r->member);
  if (auto a = std::get_if<ToAddress>(&b)) return s.TOEMAIL[a->slot];
  if (auto m = std::get_if<bool SharedState::*>(&b)) return s.*(*m);
  if (auto m = std::get_if<int SharedState::*>(&b)) return s.*(*m);
  if (auto m = std::get_if<qint64 SharedState::*>(&b)) return s.*(*m);
  if (auto c = std::get_if<Colour>(&b)) return storedColour(s.*(c->member), c->asUnsigned);
  return {};
}

void setDefault(SharedState& s, int pos) {
  const OptionField& f = layout()[pos];
  if (auto m = std::get_if<QString SharedState::*>(&f.member)) s.*(*m) = f.defaultValue.toString();
  else if (auto a = std::get_if<ToAddress>(&f.member)) s.TOEMAIL[a->slot].clear();
  else if (auto m = std::get_if<bool SharedState::*>(&f.member)) s.*(*m) = f.defaultValue.toBool();
  else if (auto m = std::get_if<int SharedState::*>(&f.member)) s.*(*m) = f.defaultValue.toInt();
  else if (auto m = std::get_if<qint64 SharedState::*>(&f.member))
    s.*(*m) = f.defaultValue.toLongLong();
  else if (auto c = std::get_if<Colour>(&f.member)) s.*(c->member) = f.defaultValue.toUInt();
  else if (auto r = std::get_if<RootBased>(&f.member)) {
    // ROOTPATH and FILE_DELIM must be set before the defaults are applied. With "/data" and "/",
    // SAVETOFLDR becomes "/data/MediaFiles/", while CLOUDTRNPATH, which has no subfolder, becomes
    // "/data" without a closing delimiter.
    const QString sub = QString::fromLatin1(r->subfolder);
    s.*(r->member) = sub.isEmpty() ? s.ROOTPATH : s.ROOTPATH + s.FILE_DELIM + sub + s.FILE_DELIM;
  }
}

// Runs one group of reads; the first failed read (a missing field or a value of the wrong
// type) ends the group and the fields after it keep their values.
template <typename F>
void guardedGroup(F reads) {
  // The exception stops here so that the caller can go on with its next group. Fields read before
  // the failure keep their new values.
  try {
    reads();
  } catch (const std::exception&) {
  }
}

bool openRecordFile(cds::Dataset& d, const QString& path, QString* error) {
  d.setFieldDefs(optionsFieldDefs());
  if (!d.open(path)) {
    if (error) *error = d.errorString();
    return false;
  }
  // With the records ordered by ID, first() lands on the lowest ID, so reading and writing use the
  // same record.
  d.setIndexFieldNames(QStringLiteral("ID"));
  return true;
}

bool createEmpty(const QString& path, QString* error) {
  cds::Dataset d;
  if (!openRecordFile(d, path, error)) return false;
  d.close();
  return true;
}

}  // namespace

QString optionsFileName() { return QStringLiteral("Options.cds"); }

QString iconFoldersFileName() { return QStringLiteral("FldrIcons.cds"); }

cds::FieldDefs iconFolderFieldDefs() {
  return {{QStringLiteral("ID"), FieldType::AutoInc, 0},
          {QStringLiteral("FolderPath"), FieldType::String, 200},
          {QStringLiteral("Iconpath"), FieldType::String, 200},
          {QStringLiteral("Picture"), FieldType::Blob, 0},
          {QStringLiteral("DateCreated"), FieldType::String, 26}};
}

cds::FieldDefs optionsFieldDefs() {
  cds::FieldDefs defs;
  // Built from the same rows as the bindings, so names and positions in the file cannot drift away
  // from the members they belong to.
  for (const OptionField& f : layout())
    defs.append({QString::fromLatin1(f.name), f.type, f.size});
  return defs;
}

QString defaultFirebirdClient() {
#if defined(__x86_64__)
  const QString multiarch = QStringLiteral("x86_64-linux-gnu");
#elif defined(__aarch64__)
  const QString multiarch = QStringLiteral("aarch64-linux-gnu");
#elif defined(__i386__)
  const QString multiarch = QStringLiteral("i386-linux-gnu");
#else
  const QString multiarch;
#endif
  // On x86-64 the result is "/usr/lib/x86_64-linux-gnu/libfbclient.so.2"; an architecture not
  // listed above uses plain "/usr/lib".
  const QString folder =
      multiarch.isEmpty() ? QStringLiteral("/usr/lib") : QStringLiteral("/usr/lib/") + multiarch;
  return folder + QStringLiteral("/libfbclient.so.2");
}

void SetDefaultOptions(SharedState& s) {
  for (int pos = 0; pos < opt::Count; ++pos) setDefault(s, pos);
  // Has to follow the loop, which clears FBCLNT_PATH because its row holds no platform-dependent
  // default.
  s.FBCLNT_PATH = defaultFirebirdClient();
  // No field of the record is bound to this member, so OpenOptions leaves it at this value.
  s.MULTPLYFONT = 4;
}

qint64 storedColour(QRgb colour, bool asUnsigned) {
  // Opaque red, 0xFFFF0000, becomes 4294901760 when unsigned and -65536 when signed; the qint32
  // step is what carries the sign into the 64-bit result.
  return asUnsigned ? qint64(quint32(colour)) : qint64(qint32(quint32(colour)));
}

// The low 32 bits are the same in both stored forms, so 4294901760 and -65536 both give 0xFFFF0000
// and the reader need not know which form was written.
QRgb colourFromStored(qint64 stored) { return QRgb(quint32(quint64(stored) & 0xFFFFFFFFu)); }

OptionsReadResult OpenOptions(SharedState& s, const QString& path) {
  OptionsReadResult result;
  // Tested before any open, so that a new file is reported as created and not as an existing file
  // without a record.
  if (!QFileInfo::exists(path)) {
    result.created = createEmpty(path, &result.error);
    s.HLDSTART_THUMBNAILS = s.START_THUMBNAILS;
    s.SKIP_FLG = false;
    return result;
  }
  cds::Dataset d;
  const bool opened = openRecordFile(d, path, &result.error);
  // The file is known to exist here, so a failed open means an unusable file, not a missing one.
  // The reads are then skipped and the state keeps its values.
  result.refused = !opened;
  if (opened && d.recordCount() > 0) {
    result.hadRecord = true;
    d.first();
    guardedGroup([&] {
      if (auto style = readText(d, opt::Style)) s.STYLE_NAME = *style;
      // The field keeps 25 characters; the longest style name has 26 and loses its final "e".
      if (!s.STYLE_NAME.endsWith(u'e')) s.STYLE_NAME += u'e';
    });
    guardedGroup([&] {
      readInto(s, d, opt::UseHGrid);
      readInto(s, d, opt::UseVGrid);
      // FromEMail has no home in the state, so the result carries it. ToEMail1 goes into the
      // result here and into TOEMAIL[0] further down.
      result.fromEMail = readText(d, opt::FromEMail);
      result.toEMail = readText(d, opt::ToEMail1);
      // Read again with the addresses below, so the flag still arrives when one of the two groups
      // ends before reaching it.
      readInto(s, d, opt::UseToEMail);
      for (int pos = opt::Left; pos <= opt::Width; ++pos) readInto(s, d, pos);
      // Reached only when nothing in this group threw; null window fields do not prevent it.
      result.geometryRead = true;
    });
    guardedGroup([&] {
      readInto(s, d, opt::ImageHeight);
      readInto(s, d, opt::LastPicture);
    });
    guardedGroup([&] {
      readInto(s, d, opt::ThumbPath);
      readInto(s, d, opt::SlideShow);
      readInto(s, d, opt::PhotoAlbum);
      for (int pos = opt::ToEMail1; pos <= opt::ToEMail10; ++pos) readInto(s, d, pos);
      readInto(s, d, opt::UseToEMail);
      // A stored capacity of 0 would leave the folder walk no room at all.
      if (auto n = readInteger(d, opt::TotlNoFind); n && *n != 0) s.TOTFINDARR = *n;
    });
    guardedGroup([&] {
      // These loops cover positions 27 to 39 and 41 to 44. Position 40, CloudTrnpath, has a group
      // of its own, so a failure here does not lose it.
      for (int pos = opt::FldrColor; pos <= opt::FolderCols; ++pos) readInto(s, d, pos);
      for (int pos = opt::TilelstStyle; pos <= opt::NUMEMailRead; ++pos) readInto(s, d, pos);
    });
    guardedGroup([&] { readInto(s, d, opt::CloudTrnpath); });
    d.close();
  }
  // Copied after the reads, so that it holds the ThumbPath from the file if there was one and the
  // earlier value otherwise.
  s.HLDSTART_THUMBNAILS = s.START_THUMBNAILS;
  s.SKIP_FLG = false;
  return result;
}

bool UpDateOptionsFile(const SharedState& s, const OptionsDialogTexts& dialog, const QString& path,
                       QString* error) {
  cds::Dataset d;
  if (!openRecordFile(d, path, error)) return false;
  try {
    // Appending only to an empty file keeps this function from adding a second record.
    if (d.recordCount() == 0) {
      d.append();
    } else {
      d.first();
      d.edit();
    }
    // Starts at 1 because ID is an auto-increment field and is not set here. In a newly appended
    // record the two skipped fields stay unset, and OpenOptions then keeps their defaults.
    for (int pos = 1; pos < opt::Count; ++pos) {
      // The picture height and the last picture are the close's to write.
      if (pos == opt::ImageHeight || pos == opt::LastPicture) continue;
      if (pos == opt::FromEMail) {
        d.setValue(pos, dialog.fromEMail);
      } else if (pos >= opt::ToEMail1 && pos <= opt::ToEMail10) {
        // Position 7 takes toEMail[0] and position 16 takes toEMail[9]. The dialog's texts are
        // written in place of TOEMAIL, which stays unchanged because s is const.
        d.setValue(pos, dialog.toEMail[pos - opt::ToEMail1]);
      } else if (pos == opt::UseToEMail) {
        d.setValue(pos, dialog.useToEMail);
      } else if (pos == opt::LastUpdated) {
        // The C locale keeps the AM/PM text independent of the user's language. With a two-digit
        // month, day and hour the text fills the field's 22 characters exactly.
        d.setValue(pos, QLocale::c().toString(QDateTime::currentDateTime(),
                                              QStringLiteral("M/d/yyyy h:mm:ss AP")));
      } else {
        d.setValue(pos, valueOf(s, pos));
      }
    }
  } catch (const std::exception& e) {
    // Drops the half-filled record: unlike SaveWindowOptions, this function does not post after a
    // failed field.
    d.cancel();
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  if (!d.post()) {
    if (error) *error = d.errorString();
    return false;
  }
  d.close();
  return true;
}

bool SaveWindowOptions(const SharedState& s, const QString& path, QString* error) {
  if (!QFileInfo::exists(path)) return createEmpty(path, error);
  cds::Dataset d;
  if (!openRecordFile(d, path, error)) return false;
  // Creating the record is left to UpDateOptionsFile, so a file without one stays as it is and
  // counts as success.
  if (d.recordCount() == 0) return true;
  d.first();
  d.edit();
  try {
    for (int pos = opt::Left; pos <= opt::Width; ++pos) d.setValue(pos, valueOf(s, pos));
    d.setValue(opt::ImageHeight, valueOf(s, opt::ImageHeight));
    d.setValue(opt::LastPicture, valueOf(s, opt::LastPicture));
    d.setValue(opt::LocalUser, valueOf(s, opt::LocalUser));
  } catch (const std::exception& e) {
    // Whatever was set before the failing field is still worth keeping.
    if (error) *error = QString::fromUtf8(e.what());
  }
  // Runs even after a failed field, so the result can be true while error holds a message. If the
  // post fails as well, its message replaces the earlier one.
  const bool posted = d.post();
  if (!posted && error) *error = d.errorString();
  d.close();
  return posted;
}

}  // namespace brontel
