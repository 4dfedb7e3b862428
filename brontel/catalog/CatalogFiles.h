#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/cds/Dataset.h"

namespace brontel {

struct FileTypeTables;

// A catalog's header file "<name>.cds": one record describing the catalog.
enum class HeaderField { ID, CatalogName, CatalogDesc, FilterIndex, DateCreated, LastUpdated };
// Its detail file "<name>DTL.cds": one record per catalogued file.
enum class EntryField {
  ID, FileType, FileName, FilePath, FileDescription, FileExt, FileSize, FileIconPath, Folder,
  SearchWord, DateCreated, LastUpdated
};
inline constexpr int pos(HeaderField f) { return int(f); }
inline constexpr int pos(EntryField f) { return int(f); }

// The layouts files are created with and every open is checked against.
const cds::FieldDefs& catalogHeaderFields();
const cds::FieldDefs& catalogEntryFields();
// Field names by position, for orders and reads.
QString fieldName(EntryField f);

inline const QString CATALOG_HEADER_SORT = QStringLiteral("CatalogName");
inline const QString CATALOG_ENTRY_SORT = QStringLiteral("FileName");
inline const QString CATALOG_DETAIL_SUFFIX = QStringLiteral("DTL.cds");
inline const QString CATALOG_EXT = QStringLiteral(".cds");

// The files a typed catalog name stands for. The files are named after the text up to its last
// "." ("Trip.2024" gives "Trip.cds" and "TripDTL.cds"); the record keeps the whole text.
struct CatalogNames {
  QString typed;
  QString base;
  QString headerFile;  // file names, no folder
  QString detailFile;
};

// The catalog files of a typed name, or nothing with *error set when the name cannot become
// one file name directly in the catalogs folder ("/", a leading ".", "..", control characters,
// nothing before the last dot), or would name another catalog's detail file (ending in "DTL").
std::optional<CatalogNames> catalogNames(const QString& typed, QString* error);

// Whether a name typed into the catalog list may be opened as a file directly in the catalogs
// folder; *error says why not.
bool isOpenableCatalogName(const QString& name, QString* error);

// The catalog list: names of the files directly in folder whose three characters before the
// last "." are "DTL" (exact case) and whose full path is shorter than 255 characters, in name
// order ignoring case.
QStringList catalogList(const QString& folder);

// The detail file that Open uses for a chosen file: itself when its name without extension
// ends in "DTL", else the matching detail file of the chosen header file.
QString detailPathForChosen(const QString& chosenPath);

// The kind index of an extension (without dot) for the tree's group pictures: -1 when no kind
// applies, else 0 picture .. 6 database; a document counts as a document, not as text.
int CatalogTypeIndex(const FileTypeTables& tables, const QString& ext);
// The kind index the build types a file name with: as above, but 0 for an unknown kind or a
// name without a ".". *ext (when given) gets the extension in capitals without its dot.
int catalogKindIndex(const FileTypeTables& tables, const QString& fileName, QString* ext = nullptr);

// The folder name the build records for a path: the last component of its folder ("" when the
// path has no folder component).
QString catalogFolderName(const QString& path);

// Opens one record file of a catalog after checking its fields against the layout. Another file
// (the header opened as the detail, a foreign record file) is refused with a message naming it;
// a missing file is created only when create is set.
bool openCatalogDataset(cds::Dataset& data, const QString& path, const cds::FieldDefs& layout,
                        bool create, QString* error);

// The two datasets of one catalog, opened in the catalogs folder. The tab and the catalog print
// share this; neither ever creates a file (only the build does).
class CatalogFiles {
 public:
  explicit CatalogFiles(QString catalogsFolder);

  const QString& folder() const { return folder_; }

  // Opens the header file of that name (no folder), sorted by catalog name, on its first record.
  bool OpenCatalogFile(const QString& fileName);
  // Opens a detail file by full path (closing the one open), sorted by file name, on its first
  // record. Nothing is appended to an empty file.
  bool OpenCatalogDtlFile(const QString& path);
  void close();

  cds::Dataset& ClientDataSet4() { return *header_; }
  cds::Dataset& ClientDataSet5() { return *detail_; }
  QString errorString() const { return error_; }

 private:
  QString folder_;
  std::unique_ptr<cds::Dataset> header_;
  std::unique_ptr<cds::Dataset> detail_;
  QString error_;
};

}  // namespace brontel
