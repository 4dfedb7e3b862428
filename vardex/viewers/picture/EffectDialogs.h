#pragma once
#include <QDialog>
#include <QImage>

class QDial;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QCheckBox;

namespace vardex {

// The picture window's parameter dialogs. Each talks to the window only through Globals1: the
// window sets what is asked and writes the work picture, calls FormShow, runs the dialog
// through the prompter, then reads CANCEL_FLG and the values handed back. Only Cancel sets
// CANCEL_FLG; closing any other way keeps the last values.

// A preview: the work picture and the effect at the current value, fitted to the label or
// at 100 % (a double-click toggles).
class PreviewLabel;
class GradientPanel;

// "Prompt for " one value of EFFECT_NAME, previewed on ROOTPATH/a.jpg.
class TImagPrmpt1 : public QDialog {
  Q_OBJECT
 public:
  explicit TImagPrmpt1(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  PreviewLabel* Image2 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* TrackLabel = nullptr;
  QGroupBox* RDCOLOR = nullptr;
  QRadioButton *RedItem = nullptr, *GreenItem = nullptr, *BlueItem = nullptr, *RbgItem = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  // The effect of EFFECT_NAME at value v on a picture; also the window's own edit, so the
  // preview and the picture never differ. "RBG" applies v to all three channels.
  static QImage applyEffect(const QString& effectName, const QImage& in, int red, int green,
                            int blue, const QColor& background);
  QImage preview() const;

 public slots:
  void FormShow();
  void TrackBar1Change();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  void helpRequested(const QString& page);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void channelValues(int v, int* r, int* g, int* b) const;
  QImage work_;
  bool settingUp_ = false;
};

// The largest height or width the resize dialog takes.
constexpr int kMaxPictureSide = 999999;

// "ReSize Picture or Image": height and width, a typed height keeping the ratio of the picture
// as its window opened and a typed width that of the size offered.
class TReSize1 : public QDialog {
  Q_OBJECT
 public:
  explicit TReSize1(QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;  // the background panel the controls sit on
  QSpinBox *SpinHeight1 = nullptr, *SpinWidth1 = nullptr;
  QCheckBox *CHKASPECT = nullptr, *CHKRESAMPLE = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

 public slots:
  void FormShow();
  void SpinHeight1Change();
  void SpinWidth1Change();
  void OKBtn1_Click();
  void CancelBtn_Click();
  void HelpBtn_Click();

 signals:
  void helpRequested(const QString& page);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool guard_ = false;
  double ratio_ = 0;          // width per height of the size offered
  double originalRatio_ = 0;  // width per height of the picture as its window opened
};

// "Add Motion Blur": radius (track) and angle (dial), previewed on ROOTPATH/Temp/a.jpg.
class TADDBlur1 : public QDialog {
  Q_OBJECT
 public:
  explicit TADDBlur1(QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QLabel *TitleLabel = nullptr, *TrackValue = nullptr, *DialValue = nullptr;
  QLabel *MinLabel = nullptr, *MaxLabel = nullptr;  // the track's end values
  PreviewLabel *Image1 = nullptr, *Image2 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QDial* Gauge1 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
  int radius() const { return radius_; }
  int angle() const { return angle_; }

 public slots:
  void FormShow();
  void TrackBar1Change();
  void Gauge1ValueChanged();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  void helpRequested(const QString& page);

 private:
  void refresh();
  QImage work_;
  int radius_ = 3, angle_ = 0;
};

// "Add Image Effect": one strength for median ("M"), sharpen ("S") or wave ("N").
class TAddEffect1 : public QDialog {
  Q_OBJECT
 public:
  explicit TAddEffect1(QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QLabel *TitleLabel = nullptr, *MinLabel = nullptr, *MaxLabel = nullptr, *TrackValue = nullptr;
  PreviewLabel *Image1 = nullptr, *Image2 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  static QImage applyEffect(const QString& code, const QImage& in, int value);

 public slots:
  void FormShow();
  void TrackBar1Change();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  void helpRequested(const QString& page);

 private:
  QImage work_;
};

class PreviewLabel : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewLabel(QWidget* parent = nullptr);
  void setImage(const QImage& image);
  QImage image() const { return image_; }
  bool fitted() const { return fit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  bool fit_ = true;
};

// Where the work pictures go: ROOTPATH/a.jpg (the prompt) and ROOTPATH/Temp/a.jpg (the effect
// dialogs), at most 1024 × 768.
QString promptWorkPicture();
QString effectWorkPicture();
bool writeWorkPicture(const QImage& image, const QString& path, QString* error = nullptr);

}  // namespace vardex
