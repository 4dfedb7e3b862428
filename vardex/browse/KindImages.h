#pragma once
#include <QIcon>
#include <QString>

namespace vardex {

// The main window's image list for file kinds: one picture per position, shared by the history
// tree, the distribution list and the FTP tree. Trees keep the position (not the icon) as the
// node's data, so a node's kind can be read back without comparing pictures.
namespace kindimages {

inline constexpr int kOtherEntry = 0;  // a history entry of no known kind
inline constexpr int kPicture = 1;
inline constexpr int kVideo = 2;       // multimedia that is neither sound nor music
inline constexpr int kMusic = 3;
inline constexpr int kSound = 4;
inline constexpr int kText = 5;
inline constexpr int kDatabase = 6;
inline constexpr int kDocument = 7;    // documents and web pages
inline constexpr int kArchive = 8;     // ".ZIP", ".CAB"
inline constexpr int kDate = 9;        // a history date node
inline constexpr int kFolder = 11;
inline constexpr int kUnknown = 12;    // a file whose extension no table knows
inline constexpr int kCompanion = 13;  // a table's index or memo file carried along with it
inline constexpr int kCount = 14;

// The position for an extension, with or without its dot, in any letter case. The kind comes
// from the file-type tables the way the dispatch classifies (first table that knows the
// extension); multimedia is split by the first row of the media table naming it: rows 0-5
// sound, 6-9 and 17 music, the rest video. An empty or unknown extension gives kUnknown.
int imageForExtension(const QString& ext);

// The position for a file name or path, by the extension of its last component (the text after
// the last "." of the name, never a "." of a folder above). No extension gives kUnknown.
int imageForPath(const QString& path);

// The picture at a position; a position outside the list gives the plain file picture.
QIcon icon(int image);

}  // namespace kindimages
}  // namespace vardex
