#pragma once
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace brontel {

struct FileTypeTables;
struct SharedState;

// The Folders tab's rules, apart from its widgets.

// The tree's type column: "JPG File" for a file with an extension, "File" without one,
// "File folder" for a folder (what the desktop shows as an item's type).
QString typeText(const QString& name, bool isFolder);

// The extension the colour of a tree node is decided by: the first word of its type text ("JPG"
// of "JPG File"; its first three characters when it has no blank or begins with one), with a dot
// in front; the words "Rich", "Text" and "WinRAR" stand for ".RTF", ".TXT" and ".ZIP".
QString colourExtension(const QString& typeText);

// The text colour of a node with this type text; nothing (the tree's default) for an item of no
// kind, folders among them. Of the kinds set, the last in the order picture, text, video, music,
// sound, database, document wins.
std::optional<QRgb> nodeColour(const SharedState& state, const QString& typeText);

// A user-folder display name cut back to the account name ("/home/ann (personal)/x" gives
// "/home/ann/x" when rootUser is "ann"); any other path unchanged.
QString NormalizeUserPath(const QString& path, const QString& rootUser);

// The type filter entry that an extension typed in the find box selects; -1 for none.
int filterEntryForExtension(const QString& upperExtWithDot);

// The pattern list the tree filters files with, in lower case, split at ";".
QStringList treeFilterPatterns(const QString& text);

// Whether a file belongs to type filter `index`: "All Files" holds every file; an index outside
// the table (-1 after a typed filter) holds none; otherwise the file's extension must be one of
// the filter's patterns.
bool FilterFiles(const FileTypeTables& tables, const QString& file, int index);

// The folder of a path with its trailing separator ("/a/b.txt" gives "/a/"); a separator in the
// last position does not count ("/a/b/" gives "/a/"). "" when the path holds none.
QString folderWithSeparator(const QString& path);

// The absolute path of a new folder typed as `name` inside `folder`, or "" with *error set when
// the name cannot be one folder there (it holds "/" or is "." or "..", which would land somewhere
// else than the user sees, or holds control characters).
QString newFolderPath(const QString& folder, const QString& name, QString* error);

// The message for a folder that could not be made.
QString newFolderError(const QString& folder, const QString& name, const QString& reason);

}  // namespace brontel
