#pragma once
#include <QString>
#include <QStringList>

#include <optional>

#include "brontel/app/FileTypes.h"

namespace brontel {

// The picture types the ThumbNails tab shows: true when the upper-cased ext equals one of
// FILETYPE_ARR[0..LASTPICTURE]. An empty entry (left by a single-type filter) matches nothing,
// so an empty extension never does.
bool IsThumbnailType(const FileTypeTables& t, const QString& ext);

// The text after the last "." of a file name, blanks trimmed ("" when there is none). Taken from
// the name alone: in a full path a name without "." would give a text holding "/", which names no
// picture type either.
QString thumbnailExtension(const QString& name);

// A filter box entry (0..17 one type, 18 all of them) written into FILETYPE_ARR.
void applyThumbnailFilter(FileTypeTables& t, int entry);
// FILETYPE_ARR[0..17] := the eighteen picture extensions.
void SetAllThumbnailTypes(FileTypeTables& t);

// The folder whose tiles SETFOLDER asks for, with one trailing "/": SETFOLDER itself when it is
// a folder, the folder of the file it names otherwise; nothing when neither exists.
std::optional<QString> thumbnailFolder(const QString& setFolder);

}  // namespace brontel
