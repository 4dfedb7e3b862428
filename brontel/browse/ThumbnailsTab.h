#pragma once
#include <QWidget>

class QComboBox;

namespace brontel {

class TTamsel1;

// The "ThumbNails" tab: the pictures of the current folder or of an album as tiles.
class ThumbnailsTab : public QWidget {
  Q_OBJECT
 public:
  explicit ThumbnailsTab(TTamsel1& main, QWidget* parent = nullptr);

  // Fills the filter box with the picture types and selects "All Picture Files Supported".
  void fillPictureFilter();
  // Rebuilds the tiles for the current folder (SETFOLDER).
  void LoadThumbnails();

 private:
  TTamsel1& main_;
  QComboBox* CMBALBUM2_;
  QComboBox* CMBFILTER2_;
};

}  // namespace brontel
