#pragma once
#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace brontel {

// "Photo Settings": the value of an effect (with a live preview) or the new size of a resize.
// Shown modally; Accepted means OK, every other way of closing counts as a cancel.
class TPictPrmt1 : public QDialog {
  Q_OBJECT
 public:
  explicit TPictPrmt1(QWidget* parent = nullptr);

  // Sets the prompt up for the edit with code `letter` (FRMEDIT_FLG) on `picture`.
  void prepare(const QString& letter, const QImage& picture);

  double value() const;  // the slider's value in the effect's own units
  void setValue(double v);  // also moves the slider and renews the preview
  int newWidth() const;
  int newHeight() const;
  QImage previewImage() const { return preview_; }

  bool SKIP_FLG = false;

 signals:
  void helpRequested();

 public slots:
  void TrackBar1Change();
  void SPWIDTHChange(int width);
  void SPHEIGHTChange(int height);
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 private:
  void showPreview();

  QString letter_;
  QImage picture_;  // the main picture, scaled for previewing
  QSize pictureSize_;
  QImage preview_;
  double minimum_ = 0, maximum_ = 1;
  double value_ = 0;  // exact; the slider shows it in steps
  QLabel* Label1;
  QSlider* TrackBar1;
  QSpinBox* SPWIDTH;
  QSpinBox* SPHEIGHT;
  QCheckBox* CHKASPC;
  QLabel* Image1;
};

}  // namespace brontel
