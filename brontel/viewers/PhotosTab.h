#pragma once
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "brontel/viewers/PhotosUndo.h"

class QLabel;
class QMetaMethod;
class QScrollArea;
class QVBoxLayout;

namespace brontel {

struct SharedState;
class TabHost;
class TPictPrmt1;
class PhotosView;

// The "Photos" tab: one picture, its effects and edits, the numbered snapshots behind Undo,
// and saving. The picture keeps its own save target (the file it was opened from, or the name
// it was last saved under), so no other tab's current file can become its destination.
class PhotosTab : public QWidget {
  Q_OBJECT
 public:
  explicit PhotosTab(TabHost& host, QWidget* parent = nullptr);

  // Loads a picture file into the view (Image1 and its copy Image2) and prepares the view for
  // it (SetupImage). Returns false, leaving the previous picture and a status text, when the
  // file cannot be read.
  bool loadPicture(const QString& path);
  // Shows a picture that has no file yet (a captured video frame): a new picture with its own
  // undo list and no save target; it needs saving.
  void loadNewPicture(const QImage& picture);
  // Shows a picture that has no file of its own (fetched from the web, received from a peer):
  // it replaces the picture on show without asking (callers offer to save edits first), has no
  // save target, and becomes the next snapshot of the current undo list, so Undo steps back into
  // the pictures shown before. `path` is where it is said to be; nothing is written there.
  void showPictureWithoutFile(const QImage& picture, const QString& path);
  // Prepares the view for the picture already loaded from path.
  void SetupImage(const QString& path);

  // The picture was edited (or is new) and has not been saved.
  bool needSave() const;
  // Offers to save an edited picture. Returns false when the user wanted it saved and the
  // save failed: the picture must then stay.
  bool ChkSaveEdits();
  // The same offer with Cancel, for a close that asks every window in turn (when: "before
  // Brontel closes"): true when the caller may go on (saved, or let go with No).
  bool settleEdits(const QString& when);
  // Starts the undo list afresh (its snapshot files have just been deleted).
  void restartUndo();

  QImage picture() const { return picture_; }
  // An edit is running away from the window; the tool bars wait for it.
  bool isBusy() const { return busy_; }
  int pictureHeight() const;
  QString saveTarget() const { return saveTarget_; }
  const PhotosUndo& undoList() const { return undo_; }
  TPictPrmt1* PictPrmt1() const { return prompt_; }
  PhotosView* view() const { return Image1_; }

  void PushUndoSnapshot();
  void UndoLastEdit();
  void ResizePicture(int width, int height);

  QString PICTFILENAME;
  QString HLDPATH2;
  float WKBGNREG_X = 0, WKBGNREG_Y = 0, WKENDREG_X = 0, WKENDREG_Y = 0;
  QRectF WKRECT;

 signals:
  // Print, Send and Internet hand over to the windows that do that work; until those are
  // connected the tab says so in the status bar.
  void printRequested(const QString& path);
  void sendRequested(const QString& path);
  void internetRequested();
  // An edit has finished (whether it changed the picture or not).
  void editFinished();

 public slots:
  void BrightBtnClick();
  void ContrstBtnClick();
  void HueBtnClick();
  void WaveBtnClick();
  void RippleBtnClick();
  void MagnBtnClick();
  void SwirlBtnClick();
  void BandsBtnClick();
  void EmBossBtnClick();
  void PencilBtnClick();
  void PaperBtnClick();
  void ToonBtnClick();
  void BlurBtnClick();
  void SharpBtnClick();
  void InvertBtnClick();
  void GrayBtnClick();
  void RotateBtnClick();
  void ResizeBtnClick();
  void CropBtnClick();
  void UndoBtnClick();
  void SavePicBtnClick();
  void mnuPrntFileClick();
  void SendPictBtnClick();
  void InternetBtnClick();
  void mnuOpenClick();
  void mnuHelpContClick();
  void Image1DblClick();
  void Image1MouseDown(QPointF pos, Qt::MouseButton button);
  void Image1MouseMove(QPointF pos);
  void Image1MouseUp(QPointF pos);

 private:
  void buildToolBars(QVBoxLayout* column);
  // Shows the value prompt for FRMEDIT_FLG; true when it was closed with OK.
  bool runPrompt();
  void valueEffect(const QString& letter);
  void plainEffect(const QString& filter);
  void setPicture(const QImage& picture);
  // Runs `work` on a copy of the picture off the window's thread; its result becomes the
  // picture and the next snapshot. A result that arrives after another picture was opened is
  // dropped, and a failing edit leaves the picture as it was.
  void runEdit(std::function<QImage(const QImage&)> work);
  void setBusy(bool on);
  // Saves over the picture's own file, asking first when the file holds other frames or pages.
  bool saveTo(const QString& path);
  bool writePicture(const QString& path);
  // True when someone takes the signal; otherwise the status bar says `missing`.
  bool handedOver(const QMetaMethod& signal, const QString& missing);
  // Save as; false only when a chosen file could not be written.
  bool saveAs();

  TabHost& host_;

  SharedState& state_;
  QScrollArea* ScrollBox1_;
  PhotosView* Image1_;
  QLabel* Image2_;
  TPictPrmt1* prompt_;
  QImage picture_;
  QImage original_;  // Image2: the picture as opened, then the clean copy under a crop
  QString saveTarget_;
  PhotosUndo undo_;
  int saveFilterIndex_ = 1;
  bool busy_ = false;
  quint64 generation_ = 0;  // counts the pictures opened, so late results are recognised
};

}  // namespace brontel
