#pragma once
#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace brontel {

class TTamsel1;

// The "Photos" tab: the picture on show (Image1) and its untouched copy (Image2).
class PhotosTab : public QWidget {
  Q_OBJECT
 public:
  explicit PhotosTab(TTamsel1& main, QWidget* parent = nullptr);

  // Loads a picture file into the view (Image1 and its copy Image2) and prepares the view for
  // it (SetupImage). Returns false, leaving the previous picture, when the file cannot be read.
  bool loadPicture(const QString& path);
  // Shows a picture that has no file yet (a captured video frame); it needs saving.
  void loadNewPicture(const QImage& picture);
  // Prepares the view for the picture already in Image1 taken from path.
  void SetupImage(const QString& path);

  // The picture was edited (or is new) and has not been saved.
  bool needSave() const;
  // Offers to save an edited picture before another one replaces it.
  void ChkSaveEdits();
  // Starts the undo list afresh (its snapshot files have just been deleted).
  void restartUndo();

  QImage picture() const { return picture_; }
  int pictureHeight() const;

 private:
  void showPicture();

  TTamsel1& main_;
  QScrollArea* scroll_;
  QLabel* Image1_;
  QLabel* Image2_;
  QImage picture_;
  QImage original_;
};

}  // namespace brontel
