/*
 * Maps a kind image number to a standard icon of the application's current Qt style, so the
 * pictures follow that style. Numbers without a case of their own, such as 9 to 12, get the plain
 * file icon. The style belongs to QApplication.
 */
#include "vardex/transfer/distribute/KindIcon.h"

#include <QApplication>
#include <QStyle>

namespace vardex::distribute {

QIcon kindIcon(int image) {
  QStyle* style = QApplication::style();
  switch (image) {
    case 1: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case 2: return style->standardIcon(QStyle::SP_MediaPlay);
    case 3: return style->standardIcon(QStyle::SP_MediaVolume);
    case 4: return style->standardIcon(QStyle::SP_MediaSeekForward);
    case 5: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 6: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 7: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case 8: return style->standardIcon(QStyle::SP_DriveFDIcon);
    case 13: return style->standardIcon(QStyle::SP_FileLinkIcon);
    default: return style->standardIcon(QStyle::SP_FileIcon);
  }
}

}  // namespace vardex::distribute
