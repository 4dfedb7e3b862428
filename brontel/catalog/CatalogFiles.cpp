/*
 * Defines the record layouts of a catalog's two files, turns typed or chosen names into the files
 * they stand for, and opens those files after checking their fields. Header and detail file share
 * a base name and differ only in the suffix, so the tests for "DTL" keep the two apart.
 * CatalogFiles holds one dataset for each of them and opens both through openCatalogDataset with
 * creation switched off. A failed open leaves its reason in errorString(), which the next open
 * clears first.
 */
#include "brontel/catalog/CatalogFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "brontel/app/FileTypes.h"
#include "platform/archive/SafeName.h"
#include "platform/finder/Folder.h"

namespace brontel {

namespace {

using cds::FieldType;

// Paths are as wide as the organizer's: a path cut to a width points at nothing.
constexpr int kPathWidth = 1024;
// File names longer than this many bytes cannot be made on the usual Linux file systems.
constexpr int kNameMax = 255;

QString refusal(const QString& typed, const QString& why) {
  return QStringLiteral("The catalog name \"%1\" cannot be used: %2.").arg(typed, why);
}

}  // namespace

const cds::FieldDefs& catalogHeaderFields() {
  // HeaderField values are positions in this list, so a row moved here must move in the enum too.
  // The static object keeps one address, by which openCatalogDataset recognises the header layout.
  static const cds::FieldDefs defs = {
      {"ID", FieldType::AutoInc, 0},          {"CatalogName", FieldType::String, 25},
      {"CatalogDesc", FieldType::String, 100}, {"FilterIndex", FieldType::Integer, 0},
      {"DateCreated", FieldType::String, 20},  {"LastUpdated", FieldType::DateTime, 0}};
  return defs;
}

const cds::FieldDefs& catalogEntryFields() {
  // Rows follow EntryField: FilePath is position 3 and the fourth row. A changed row also makes
  // openCatalogDataset refuse files written with the former layout.
  static const cds::FieldDefs defs = {
      {"ID", FieldType::AutoInc, 0},
      {"FileType", FieldType::String, 25},
      {"FileName", FieldType::String, 50},
      {"FilePath", FieldType::String, kPathWidth},
      {"FileDescription", FieldType::String, 100},
      {"FileExt", FieldType::String, 10},
      {"FileSize", FieldType::String, 20},
      {"FileIconPath", FieldType::String, kPathWidth},
      {"Folder", FieldType::String, 50},
      {"SearchWord", FieldType::String, 25},
      {"DateCreated", FieldType::String, 20},
      {"LastUpdated", FieldType::DateTime, 0}};
  return defs;
}

QString fieldName(EntryField f) { return catalogEntryFields().at(pos(f)).name; }

std::optional<CatalogNames> catalogNames(const QString& typed, QString* error) {
  auto refuse = [&](const QString& why) -> std::optional<CatalogNames> {
    if (error) *error = refusal(typed, why);
    return std::nullopt;
  };
  for (QChar c : typed)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      return refuse(QStringLiteral("it contains a control character"));
  if (typed.contains(u'/')) return refuse(QStringLiteral("it contains \"/\""));
  if (typed.startsWith(u'.')) return refuse(QStringLiteral("it begins with \".\""));
  if (typed.contains(QLatin1String(".."))) return refuse(QStringLiteral("it contains \"..\""));
  // Only the last dot splits: "a.b.c" gives the base "a.b", a name without a dot stays whole, and
  // a typed "Trip.cds" does not end up with the extension twice.
  const qsizetype dot = typed.lastIndexOf(u'.');
  CatalogNames n;
  n.typed = typed;
  n.base = dot < 0 ? typed : typed.left(dot);
  if (n.base.trimmed().isEmpty()) return refuse(QStringLiteral("nothing comes before the last \".\""));
  // "<x>DTL.cds" is the detail file of catalog <x>: a header of that name would overwrite it.
  if (n.base.endsWith(QLatin1String("DTL")))
    return refuse(QStringLiteral("a name ending in \"DTL\" is kept for the catalogs' entry files"));
  n.headerFile = n.base + CATALOG_EXT;
  n.detailFile = n.base + CATALOG_DETAIL_SUFFIX;
  // The detail name is the longer one (base plus 7 characters against base plus 4), so this covers
  // the header as well. Encoded bytes count, not characters: a base of 248 bytes just fits.
  if (finder::encodeName(n.detailFile).size() > kNameMax) return refuse(QStringLiteral("it is too long"));
  if (!archive::isSafeFileName(n.headerFile) || !archive::isSafeFileName(n.detailFile))
    return refuse(QStringLiteral("it cannot be a file name"));
  return n;
}

bool isOpenableCatalogName(const QString& name, QString* error) {
  // An empty why means the name passes. The leading dot is tested only when unsafeReason has no
  // objection, so the message carries one reason.
  QString why = archive::unsafeReason(name, false);
  if (why.isEmpty() && name.startsWith(u'.')) why = QStringLiteral("the name begins with \".\"");
  if (why.isEmpty()) return true;
  if (error) *error = QStringLiteral("The catalog \"%1\" cannot be opened: %2.").arg(name, why);
  return false;
}

QStringList catalogList(const QString& folder) {
  QStringList out;
  const QDir dir(folder);
  for (const QString& raw : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString path = dir.filePath(raw);
    if (path.size() >= 255) continue;
    const qsizetype dot = raw.lastIndexOf(u'.');
    // Three characters fit before the dot only from index 3 on; a name without a dot gives -1 and
    // drops out too. In "TripDTL.cds" the dot is at 7 and positions 4 to 6 are compared.
    if (dot < 3 || QStringView(raw).mid(dot - 3, 3) != QLatin1String("DTL")) continue;
    out << raw.trimmed();
  }
  std::sort(out.begin(), out.end(), finder::nameLess);
  return out;
}

QString detailPathForChosen(const QString& chosenPath) {
  // A bare name gives -1, which makes the name the whole text and the folder part empty.
  // "/c/Trip.cds" becomes "/c/TripDTL.cds"; the disk is not consulted.
  const qsizetype slash = chosenPath.lastIndexOf(u'/');
  const QString name = chosenPath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString stem = dot < 0 ? name : name.left(dot);
  if (stem.endsWith(QLatin1String("DTL"))) return chosenPath;
  return chosenPath.left(slash + 1) + stem + CATALOG_DETAIL_SUFFIX;
}

int CatalogTypeIndex(const FileTypeTables& tables, const QString& ext) {
  const MediaKind k = DetermineMedia(tables, u'.' + ext.toUpper());
  // The highest kind wins: a document or web page is also text, and is filed as text.
  if (k.DATABASE_FLG) return 6;
  if (k.TEXTFILE_FLG) return 5;
  if (k.DOCUMENT_FLG) return 4;
  if (k.SOUNDFILE_FLG) return 3;
  if (k.MUSICFILE_FLG) return 2;
  if (k.VIDEOFILE_FLG) return 1;
  if (k.IMAGEFILE_FLG) return 0;
  return -1;
}

int catalogKindIndex(const FileTypeTables& tables, const QString& fileName, QString* ext) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot < 0) {
    if (ext) ext->clear();
    return 0;
  }
  const QString upper = fileName.mid(dot + 1).toUpper();
  if (ext) *ext = upper;
  // 0 is also the picture index, so the result alone cannot tell a picture from an unknown kind.
  return std::max(0, CatalogTypeIndex(tables, upper));
}

QString catalogFolderName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return QString();
  // For "/home/Pics/a.jpg" the slashes are at 10 and 5, giving "Pics". For "/a.jpg" the search
  // would start at -1, which Qt takes as the last character, and find the same slash again; the
  // test for slash 0 catches that.
  const qsizetype parent = path.lastIndexOf(u'/', slash - 1);
  if (slash == 0 || parent < 0) return QString();
  return path.mid(parent + 1, slash - parent - 1);
}

bool openCatalogDataset(cds::Dataset& data, const QString& path, const cds::FieldDefs& layout,
                        bool create, QString* error) {
  data.close();
  // Compares addresses, not contents, and decides only the wording of the messages.
  const bool header = &layout == &catalogHeaderFields();
  const QString kind = header ? QStringLiteral("catalog header file") : QStringLiteral("catalog entry file");
  // create is not handed on to open(), so this test is what keeps a missing file from being made.
  if (!create && !QFileInfo::exists(path)) {
    if (error) *error = QStringLiteral("The %1 %2 does not exist.").arg(kind, path);
    return false;
  }
  data.setFieldDefs(layout);
  if (!data.open(path)) {
    if (error) *error = QStringLiteral("Cannot open the %1 %2: %3").arg(kind, path, data.errorString());
    return false;
  }
  // An existing file brings its own fields, so a header opened as a detail file shows up here and
  // is closed before the caller can use it.
  if (data.fields() != layout) {
    data.close();
    if (error) *error = QStringLiteral("%1 is not a %2: its fields are not the catalog's.").arg(path, kind);
    return false;
  }
  return true;
}

CatalogFiles::CatalogFiles(QString catalogsFolder)
    : folder_(std::move(catalogsFolder)),
      header_(std::make_unique<cds::Dataset>(catalogHeaderFields())),
      detail_(std::make_unique<cds::Dataset>(catalogEntryFields())) {}

bool CatalogFiles::OpenCatalogFile(const QString& fileName) {
  error_.clear();
  if (!openCatalogDataset(*header_, QDir(folder_).filePath(fileName), catalogHeaderFields(), false, &error_))
    return false;
  header_->setIndexFieldNames(CATALOG_HEADER_SORT);
  // Comes after the index is set, so the record it lands on is the first in sort order.
  header_->first();
  return true;
}

bool CatalogFiles::OpenCatalogDtlFile(const QString& path) {
  error_.clear();
  // The path is used as given, not joined to folder_, so a detail file from elsewhere can be
  // opened.
  if (!openCatalogDataset(*detail_, path, catalogEntryFields(), false, &error_)) return false;
  detail_->setIndexFieldNames(CATALOG_ENTRY_SORT);
  detail_->first();
  return true;
}

void CatalogFiles::close() {
  header_->close();
  detail_->close();
}

}  // namespace brontel
