#pragma once
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <utility>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

#include "vardex/viewers/picture/UndoList.h"
#include "vardex/app/ChildWindow.h"
#include "vardex/app/KeyClaim.h"

class QAction;
class QColorDialog;
class QMdiSubWindow;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace vardex {

class PictureView;
class FrameHost;

// "View Images and Pictures": one picture, zoomed and panned, selected in four shapes, edited
// (each edit one snapshot in the undo list), copied and pasted, saved in fifteen formats and
// added to the first photo album.
class TMDIChild1 : public QWidget, public UnsavedWork {
  Q_OBJECT
 public:
  explicit TMDIChild1(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild1() override;

  // An edited picture, or a web picture (it has no file here).
  bool hasUnsavedWork() const override;
  bool settleUnsavedWork() override;
  void dropUnsavedWork() override;

  PictureView* Image1 = nullptr;
  QImage Image2;  // the selected area, transparent outside the selection
  QToolBar* AdvToolBar1 = nullptr;
  QMenuBar* AdvMainMenu1 = nullptr;
  QColorDialog* ColorDialog1 = nullptr;

  QString PICTSHORT_NAME;
  qint64 PICTFILE_SIZE = 0;
  bool PICTCHG_FLG = false;
  int ZOOM_PCT = 100;
  bool SELECTAREA_FLG = false, SELRECT_FLG = false, SELELLIPSE_FLG = false,
       SELROUNDRECT_FLG = false, SELUSER_FLG = false, SELMOUSE_FLG = false;
  QPoint SELSTART;  // SELSTART_X, SELSTART_Y in picture pixels

  const UndoList* undoList() const { return undo_.get(); }
  QImage picture() const;
  QImage selectionMask() const;  // null outside selection mode or with nothing selected
  QString lastError() const { return lastError_; }
  static QStringList saveFilters();
  bool loaded() const { return loaded_; }
  bool isWebPicture() const { return web_; }

 signals:
  // The picture arrived from the reader and is painted.
  void pictureShown();

 public slots:
  void FormShow();
  void FormActivate();
  void InitColors();
  void Normal1Click();
  void Stretched1Click();
  void MagnifyingGlass1Click();
  void ZoomImage1Click();
  void FitImagetoWindow1Click();
  void PanWindow1Click();
  void Brightness1Click();
  void Contrast1Click();
  void Hue1Click();
  void Saturation1Click();
  void Resolution1Click();
  void StretchIntensity1Click();
  void GammaCorrect1Click();
  void RotateImage1Click();
  void ResizeImage1Click();
  void FlipImage1Click();
  void ReverseImage1Click();
  void RemoveRedEye1Click();
  void InvertColor1Click();
  void GrayScale1Click();
  void EdgeDetect1Click();
  void Blur1Click();
  void Median1Click();
  void Sharpen1Click();
  void RemoveNoise1Click();
  void FillAreawithSelectedColor1Click();
  void CountNumberofUniqueColors1Click();
  void ShearImage1Click();
  void Undo1Click();
  void SelectAreaRectangle1Click();
  void SelectAreaEllipse1Click();
  void SelectAreaRoundedRectangle1Click();
  void SelectAreaUserDraw1Click();
  void SelectNone1Click();
  void ClearSelection();
  void Cut1Click();
  void CopyItem1Click();
  void PasteItem1Click();
  void CropImage1Click();
  void SaveBtnClick();
  // Save as the button does; true when the picture was written.
  bool savePicture();
  // Writes the picture as shown (edits included) in the format the name's extension gives, or
  // the one the save dialog's chosen filter names where two share an extension (OS/2 bitmap).
  bool SavePictureAs(const QString& name, const QString& chosenFilter = {});
  // The format picture::write is given for a name chosen under a filter of saveFilters().
  static QString saveFormat(const QString& name, const QString& chosenFilter);
  // Asks, when a file is at name, before the picture replaces it: what that file holds and the
  // picture cannot keep in the chosen format (its other frames or pages, an edited raster's
  // samples, CMYK colours) is named first, and then No is the default. True when there is no file there or the answer is Yes.
  bool mayReplace(QWidget* parent, const QString& name, const QString& chosenFilter) const;
  // The same question for another picture written there (a picture file saved anew).
  static bool mayReplaceWith(QWidget* parent, const QImage& image, const QString& name, const QString& chosenFilter);
  void AddPictBtnClick();
  void HelpwithPictureEditing1Click();
  void HelpTableofContents1Click();
  void GettingStarted1Click();
  void QuickTips1Click();
  void HelpAboutBrontel1Click();
  void Image1DblClick();
  void Image1MouseDown(QPoint at, Qt::MouseButton button);
  void Image1MouseMove(QPoint at);
  void Image1MouseUp(QPoint at, Qt::MouseButton button);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar();
  void pictureArrived(const QString& path, const QImage& image, const QString& error);
  void setPicture(const QImage& image);
  void SaveUndoSnapshot();
  // An edit on the whole picture, or inside the selection in selection mode; one snapshot.
  void applyEdit(const std::function<QImage(const QImage&)>& op, bool wholePicture = false);
  // The picture (or its selected area) where an effect's dialog reads it.
  void writeEffectSource(const QString& workFile);
  void valuePrompt(const QString& effectName);
  void dialogEffect(const QString& code);
  void offerSize();
  void handOver();
  QString defaultExtension() const;
  void showStatus(const QString& text);
  // A snapshot that could not be written: Undo cannot come back to that step.
  void snapshotFailed(const QString& error);
  QString saveQuestion() const;
  void subWindowActivated(QMdiSubWindow* sub);

  FrameHost& host_;
  std::unique_ptr<UndoList> undo_;
  QImage mask_;
  bool shown_ = false, closing_ = false, loaded_ = false;
  bool web_ = false;  // the picture came from a web address (the caption)
  bool snapshotsFailing_ = false;  // a snapshot was not written: told once per window
  QString lastError_;
  KeyClaim keys_;
  QAction *normalItem_ = nullptr, *stretchedItem_ = nullptr, *panItem_ = nullptr;
};

}  // namespace vardex
