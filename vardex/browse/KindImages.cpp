/*
 * Maps a file's extension to a position in the shared image list, and a position to an icon of the
 * application style. Paths are cut down to their extension first, then take the same route as a
 * bare extension. The order of the kind tests decides when several flags are set.
 */
#include "vardex/browse/KindImages.h"

#include <QApplication>
#include <QStyle>

#include "common/paths.h"
#include "vardex/app/FileTypes.h"

namespace vardex::kindimages {

int imageForExtension(const QString& ext) {
  QString upper = ext.trimmed().toUpper();
  if (upper.isEmpty() || upper == u".") return kUnknown;
  // "jpg" and " .jpg " both become ".JPG", the dotted form classifyExtension is asked with.
  if (!upper.startsWith(u'.')) upper.prepend(u'.');
  const KindFlags k = classifyExtension(upper);
  if (k.IMAGEFILE_FLG) return kPicture;
  if (k.MEDIAFILE_FLG) {
    // The media list is searched without the dot. The split goes by row number, so reordering that
    // list changes pictures; an extension not found gives -1 and falls through to kVideo.
    const int row = filetypes::mediaExtensions().indexOf(upper.mid(1));
    if (row >= 0 && row <= 5) return kSound;
    if ((row >= 6 && row <= 9) || row == 17) return kMusic;
    return kVideo;
  }
  if (k.DOCUMENT_FLG) return kDocument;
  if (k.TEXTFILE_FLG) return kText;
  if (k.DATABASE_FLG) return kDatabase;
  if (k.ARCHIVE_FLG) return kArchive;
  return kUnknown;
}

int imageForPath(const QString& path) { return imageForExtension(common::upperExtension(path)); }

// Needs a running QApplication, whose current style supplies the picture.
QIcon icon(int image) {
  QStyle* style = QApplication::style();
  switch (image) {
    case kPicture: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case kVideo: return style->standardIcon(QStyle::SP_MediaPlay);
    case kMusic: return style->standardIcon(QStyle::SP_MediaSeekForward);
    case kSound: return style->standardIcon(QStyle::SP_MediaVolume);
    case kText: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case kDatabase: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case kDocument: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case kArchive: return style->standardIcon(QStyle::SP_DriveFDIcon);
    case kDate: return style->standardIcon(QStyle::SP_DirIcon);
    case kFolder: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case kCompanion: return style->standardIcon(QStyle::SP_FileLinkIcon);
    default: return style->standardIcon(QStyle::SP_FileIcon);
  }
}

}  // namespace vardex::kindimages
