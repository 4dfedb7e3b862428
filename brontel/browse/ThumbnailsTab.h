#pragma once
#include <QWidget>

class QComboBox;
class QPushButton;

namespace thumbs {
class TileModel;
class TileProvider;
}  // namespace thumbs

namespace brontel {

struct SharedState;
class TabHost;
class TileDelegate;
class TileGrid;

// The "ThumbNails" tab: the pictures of the current folder or of an album as tiles. The tiles
// appear at once; their pictures follow from the thumbnail layer, visible ones first.
class ThumbnailsTab : public QWidget {
  Q_OBJECT
 public:
  explicit ThumbnailsTab(TabHost& host, QWidget* parent = nullptr);
  ~ThumbnailsTab() override;

  // Fills the filter box with the picture types and selects "All Picture Files Supported".
  void fillPictureFilter();
  // Rebuilds the tiles for the current folder (SETFOLDER).
  void LoadThumbnails();
  // Appends one album tile (its picture stays empty when it cannot be read).
  void AddAlbumThumbnail(const QString& path);
  bool IsThumbnailType(const QString& ext) const;

  thumbs::TileModel* tileModel() const { return model_; }
  TileGrid* ListBox3() const { return ListBox3_; }

 public slots:
  void CMBALBUM2Change(int index);
  void CMBFILTER2Change(int index);
  void THFoldrBtnClick();
  void ListBox3Click();
  void ListBox3DblClick();

 private:
  TabHost& host_;
  SharedState& state_;
  QComboBox* CMBALBUM2_;
  QComboBox* CMBFILTER2_;
  TileGrid* ListBox3_;
  TileDelegate* delegate_;
  thumbs::TileProvider* provider_;
  thumbs::TileModel* model_;
};

}  // namespace brontel
