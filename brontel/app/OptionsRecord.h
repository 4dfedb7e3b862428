#pragma once
#include <QString>
#include <optional>

#include "brontel/app/SharedState.h"
#include "platform/cds/FieldDef.h"

namespace brontel {

// Positions of the fields of "Options.cds"; code reads and writes the record by position.
namespace opt {
enum Field : int {
  ID = 0, Style = 1, SlideShow = 2, PhotoAlbum = 3, UseHGrid = 4, UseVGrid = 5, FromEMail = 6,
  ToEMail1 = 7, ToEMail10 = 16, LastUpdated = 17, UseToEMail = 18, Left = 19, Top = 20,
  Height = 21, Width = 22, ThumbPath = 23, ImageHeight = 24, LastPicture = 25, TotlNoFind = 26,
  FldrColor = 27, ImageColor = 28, TextColor = 29, VideoColor = 30, MusicColor = 31,
  SoundColor = 32, DatabaseColor = 33, DispFldrDtl = 34, DispFldrCap = 35, LocalUser = 36,
  SaveMediaLoct = 37, FolderRows = 38, FolderCols = 39, CloudTrnpath = 40, TilelstStyle = 41,
  ShowSrtTip = 42, Frebrdsrvpath = 43, NUMEMailRead = 44,
  Count = 45
};
}  // namespace opt

QString optionsFileName();  // "Options.cds"

// The record layout: name, type and size of each of the 45 fields, in position order.
cds::FieldDefs optionsFieldDefs();

// The options that the options dialog's e-mail page writes besides the main window's fields.
struct OptionsDialogTexts {
  QString fromEMail;
  QString toEMail[10];
  bool useToEMail = false;
};

// What reading the record found that is not a main-window field.
struct OptionsReadResult {
  bool created = false;     // there was no file; an empty one was written
  bool hadRecord = false;
  bool geometryRead = false;  // the window rectangle came from the file
  std::optional<QString> fromEMail;  // for the e-mail tab's From field
  std::optional<QString> toEMail;    // for the e-mail tab's To field
  QString error;            // the file could not be opened or created
  bool refused = false;     // a file was there but is damaged or not an options file: the
                            // defaults are in use and the file is left alone
};

// The defaults that are not set with the data paths.
void SetDefaultOptions(SharedState& s);

// The Firebird client library on this system (Debian's multiarch folder).
QString defaultFirebirdClient();

// Reads the stored record over the defaults in s. A missing file is created empty.
OptionsReadResult OpenOptions(SharedState& s, const QString& path);

// Writes the whole record (appending it when the file holds none).
bool UpDateOptionsFile(const SharedState& s, const OptionsDialogTexts& dialog, const QString& path,
                       QString* error = nullptr);

// Writes the window rectangle, picture height, last picture and local user name into an
// existing record; a missing file is created empty and nothing else is written.
bool SaveWindowOptions(const SharedState& s, const QString& path, QString* error = nullptr);

// The layout of "FldrIcons.cds" (a picture per folder), kept for backup and restore.
QString iconFoldersFileName();  // "FldrIcons.cds"
cds::FieldDefs iconFolderFieldDefs();

// Colours as the record stores them: the folder colour unsigned, the others signed 32-bit.
qint64 storedColour(QRgb colour, bool asUnsigned);
QRgb colourFromStored(qint64 stored);

}  // namespace brontel
