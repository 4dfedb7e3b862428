#pragma once
#include <QString>
#include <QStringList>


namespace brontel {

// What a web address names, by its extension (lower case, query and fragment left out): the
// web window's own short lists of pictures and media.
enum class WebKind { Picture, Media, Other };
WebKind webAddressKind(const QString& address);

// The web window's picture and media extensions, lower case with the dot.
const QStringList& webPictureExtensions();
const QStringList& webMediaExtensions();

// Whether the list holds the address, letters compared without case.
bool isWebAddressListed(const QStringList& list, const QString& address);

// "PictList.ini": one address per line, UTF-8, CR LF after each (LF accepted when read, blank
// lines skipped). A missing file reads as an empty list; both return false on any error.
bool LoadPictList(const QString& path, QStringList* addresses);
bool SavePictList(const QString& path, const QStringList& addresses);

// Where a web picture handed to the photo view is said to be: the Temp folder below the data
// root and the name the address gives (never written there).
QString webPictureTarget(const QString& root, const QString& address);

}  // namespace brontel
