#include "brontel/viewers/PhotosTab.h"

#include <QApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPixmap>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/PhotosEffects.h"
#include "brontel/viewers/PhotosSave.h"
#include "brontel/viewers/PhotosView.h"
#include "brontel/viewers/TPictPrmt1.h"
#include "common/paths.h"
#include "common/strings.h"
#include "platform/filters/Filter.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Prompter.h"

namespace brontel {

PhotosTab::PhotosTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabPhotos"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  buildToolBars(column);
  ScrollBox1_ = makeNamed<QScrollArea>(this, "ScrollBox1");
  Image1_ = new PhotosView(ScrollBox1_);
  ScrollBox1_->setWidget(Image1_);
  ScrollBox1_->setWidgetResizable(true);
  ScrollBox1_->setAlignment(Qt::AlignCenter);
  column->addWidget(ScrollBox1_, 1);
  Image2_ = makeNamed<QLabel>(this, "Image2");
  Image2_->setFixedSize(50, 50);
  Image2_->hide();
  prompt_ = new TPictPrmt1(this);
  connect(prompt_, &TPictPrmt1::helpRequested, this, &PhotosTab::mnuHelpContClick);
  connect(Image1_, &PhotosView::doubleClicked, this, &PhotosTab::Image1DblClick);
  connect(Image1_, &PhotosView::pressed, this, &PhotosTab::Image1MouseDown);
  connect(Image1_, &PhotosView::moved, this, &PhotosTab::Image1MouseMove);
  connect(Image1_, &PhotosView::released, this, &PhotosTab::Image1MouseUp);
}

void PhotosTab::buildToolBars(QVBoxLayout* column) {
  using Slot = void (PhotosTab::*)();
  struct Button {
    const char* name;
    const char* caption;
    Slot slot;
  };
  const Button upper[] = {
      {"BrightBtn", "Bright", &PhotosTab::BrightBtnClick},   {"ContrstBtn", "Contrast", &PhotosTab::ContrstBtnClick},
      {"HueBtn", "Hue", &PhotosTab::HueBtnClick},            {"InvertBtn", "Invert", &PhotosTab::InvertBtnClick},
      {"GrayBtn", "Gray", &PhotosTab::GrayBtnClick},         {"HelpBtn3", "Help", &PhotosTab::mnuHelpContClick},
      {"EmBossBtn", "Emboss", &PhotosTab::EmBossBtnClick},   {"PencilBtn", "Pencil", &PhotosTab::PencilBtnClick},
      {"PaperBtn", "Paper", &PhotosTab::PaperBtnClick},      {"ToonBtn", "Toon", &PhotosTab::ToonBtnClick},
      {"PrintPicBtn", "Print", &PhotosTab::mnuPrntFileClick}, {"SendPictBtn", "Send", &PhotosTab::SendPictBtnClick},
      {"InternetBtn", "Internet", &PhotosTab::InternetBtnClick}, {"OpenPictBtn", "Open", &PhotosTab::mnuOpenClick},
  };
  const Button lower[] = {
      {"UndoBtn", "Undo", &PhotosTab::UndoBtnClick},       {"CropBtn", "Crop", &PhotosTab::CropBtnClick},
      {"BlurBtn", "Blur", &PhotosTab::BlurBtnClick},       {"SharpBtn", "Sharpen", &PhotosTab::SharpBtnClick},
      {"ResizeBtn", "Resize", &PhotosTab::ResizeBtnClick}, {"WaveBtn", "Wave", &PhotosTab::WaveBtnClick},
      {"RippleBtn", "Ripple", &PhotosTab::RippleBtnClick}, {"MagnBtn", "Magnify", &PhotosTab::MagnBtnClick},
      {"SwirlBtn", "Swirl", &PhotosTab::SwirlBtnClick},    {"BandsBtn", "Bands", &PhotosTab::BandsBtnClick},
      {"SavePicBtn", "Save", &PhotosTab::SavePicBtnClick}, {"RotateBtn", "Rotate", &PhotosTab::RotateBtnClick},
  };
  auto bar = [&](const char* name, const auto& buttons) {
    // A tool bar folds the buttons that do not fit into its extension menu, so the window
    // can still be made narrow.
    auto* w = makeNamed<QToolBar>(this, name);
    for (const Button& b : buttons) {
      auto* button = makeButton(w, b.name, QString::fromLatin1(b.caption));
      connect(button, &QPushButton::clicked, this, b.slot);
      w->addWidget(button);
    }
    column->addWidget(w);
  };
  bar("ToolBar2", upper);
  bar("ToolBar5", lower);
}

// ---- pictures in and out ------------------------------------------------------------------

bool PhotosTab::loadPicture(const QString& path) {
  QString error, damage;
  const QImage image = picture::read(path, &error, &damage);
  if (image.isNull()) {
    host_.showStatus(QStringLiteral("Cannot show %1: %2").arg(path, error));
    // The picture on show stays; its undo list starts again from it.
    if (!picture_.isNull() && undo_.position() == 0) PushUndoSnapshot();
    return false;
  }
  state_.DRAW_FLG = false;
  state_.MOUSEDOWN_FLG = false;
  Image1_->setRubberBand({});
  ++generation_;
  original_ = image;
  setPicture(image);
  saveTarget_ = path;
  state_.NEEDSAVE_FLG = false;
  SetupImage(path);
  if (!damage.isEmpty()) host_.showStatus(QStringLiteral("%1 - %2").arg(path, damage));
  return true;
}

void PhotosTab::loadNewPicture(const QImage& picture) {
  if (!ChkSaveEdits()) return;
  host_.ClearTempFiles();
  state_.DRAW_FLG = false;
  state_.MOUSEDOWN_FLG = false;
  original_ = picture;
  setPicture(picture);
  saveTarget_.clear();
  state_.PICTFILEPATH.clear();
  state_.CURRENT_PATH.clear();
  PICTFILENAME = QStringLiteral("Capture.png");
  PushUndoSnapshot();
  state_.NEEDSAVE_FLG = true;
  host_.showStatus(QStringLiteral("Captured picture (not saved yet)"));
  host_.showTab(TabHost::Tab::Photos);
}

void PhotosTab::showPictureWithoutFile(const QImage& picture, const QString& path) {
  state_.DRAW_FLG = false;
  state_.MOUSEDOWN_FLG = false;
  Image1_->setRubberBand({});
  ++generation_;
  original_ = picture;
  setPicture(picture);
  saveTarget_.clear();
  state_.NEEDSAVE_FLG = false;
  SetupImage(path);
}

void PhotosTab::SetupImage(const QString& path) {
  state_.PICTFILEPATH = path;
  const int pos = common::InStrRev(path, state_.FILE_DELIM2);
  PICTFILENAME = pos < 1 ? path : path.mid(pos);
  PushUndoSnapshot();
  host_.showStatus(path);
}

void PhotosTab::setPicture(const QImage& picture) {
  picture_ = picture;
  Image1_->setPicture(picture_);
  Image2_->setPixmap(QPixmap::fromImage(original_.scaled(50, 50, Qt::KeepAspectRatio)));
}

bool PhotosTab::needSave() const { return state_.NEEDSAVE_FLG; }

bool PhotosTab::ChkSaveEdits() {
  if (state_.NEEDSAVE_FLG && !picture_.isNull()) {
    const bool ok =
        host_.confirm(QStringLiteral("Do you want to Save Changes to the File - %1 ?").arg(PICTFILENAME));
    if (ok) {
      // A picture without a file (a captured frame), or from a file of a kind we cannot
      // write, is offered the Save dialog instead.
      const bool ask = saveTarget_.isEmpty() || !picture::canWrite(GetPictureExt(saveTarget_));
      if (!(ask ? saveAs() : saveTo(saveTarget_))) return false;
    }
  }
  state_.NEEDSAVE_FLG = false;
  return true;
}

bool PhotosTab::settleEdits(const QString& when) {
  if (!state_.NEEDSAVE_FLG || picture_.isNull()) return true;
  host_.showTab(TabHost::Tab::Photos);
  const QMessageBox::StandardButton answer = ui::question(
      this, QStringLiteral("Save Picture"),
      QStringLiteral("The picture %1 has changes that are not saved.\n\nSave them %2?").arg(PICTFILENAME, when),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) return false;
  if (answer == QMessageBox::Yes) {
    const bool ask = saveTarget_.isEmpty() || !picture::canWrite(GetPictureExt(saveTarget_));
    if (!(ask ? saveAs() : saveTo(saveTarget_))) return false;
  }
  state_.NEEDSAVE_FLG = false;
  return true;
}

bool PhotosTab::saveTo(const QString& path) {
  // We write one picture: the other frames or pages of the file are lost, and the user says so.
  const QString lost = picturesLostQuestion(path, picture_);
  if (!lost.isEmpty() && ui::question(this, QStringLiteral("Save Picture"), lost, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No) != QMessageBox::Yes)
    return false;
  return writePicture(path);
}

bool PhotosTab::writePicture(const QString& path) {
  QString error;
  if (!picture::write(picture_, path, &error)) {
    ui::warning(this, QStringLiteral("Save Picture"),
                QStringLiteral("The picture could not be saved to %1.\n%2").arg(path, error));
    return false;
  }
  state_.NEEDSAVE_FLG = false;
  return true;
}

void PhotosTab::SavePicBtnClick() { saveAs(); }

bool PhotosTab::saveAs() {
  if (picture_.isNull()) return true;
  const QString ext = GetPictureExt(saveTarget_);
  if (const int index = photoSaveFilterIndex(ext)) saveFilterIndex_ = index;
  const QStringList filters = photoSaveFilters();
  QString selected = filters.value(saveFilterIndex_ - 1);
  QString start = HLDPATH2;
  if (!saveTarget_.isEmpty()) start = common::joinPath(HLDPATH2.isEmpty() ? QFileInfo(saveTarget_).path() : HLDPATH2,
                                                       QFileInfo(saveTarget_).fileName());
  // The tab asks before it replaces a file, once, naming the frames or pages that would go; the
  // dialog does not ask as well.
  QString chosen = ui::prompter().replacingFileName(this, QStringLiteral("Save Picture"), start,
                                                    filters.join(QStringLiteral(";;")), &selected);
  if (chosen.isEmpty()) return true;
  const int chosenIndex = int(filters.indexOf(selected)) + 1;
  if (chosenIndex >= 1 && chosenIndex <= 8) saveFilterIndex_ = chosenIndex;
  // A name typed without extension takes the picture's own, when it is one we offer, else
  // the chosen filter's.
  chosen = withDefaultExtension(chosen, photoSaveFilterIndex(ext) ? ext : photoSaveExtension(saveFilterIndex_));
  if (!picture::canWrite(GetPictureExt(chosen))) {
    ui::warning(this, QStringLiteral("Save Picture"),
                QStringLiteral("Pictures cannot be saved as %1: choose one of the offered formats.").arg(chosen));
    return false;
  }
  if (QFileInfo(chosen).exists()) {
    const QString lost = picturesLostQuestion(chosen, picture_);
    const QString question =
        lost.isEmpty() ? QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen) : lost;
    if (ui::question(this, QStringLiteral("Save Picture"), question, QMessageBox::Yes | QMessageBox::No,
                     lost.isEmpty() ? QMessageBox::NoButton : QMessageBox::No) != QMessageBox::Yes)
      return false;
  }
  if (!writePicture(chosen)) return false;
  saveTarget_ = chosen;
  const int pos = common::InStrRev(chosen, state_.FILE_DELIM2);
  HLDPATH2 = pos < 1 ? chosen : chosen.left(pos - 1);
  // The picture is now that file: the tab, the next question about changes and the print name it.
  PICTFILENAME = pos < 1 ? chosen : chosen.mid(pos);
  state_.PICTFILEPATH = chosen;
  state_.CURRENT_PATH = chosen;
  state_.PRINT_PATH = chosen;
  host_.showStatus(chosen);
  return true;
}

int PhotosTab::pictureHeight() const {
  return picture_.isNull() ? state_.IMAGE1_HEIGHT : Image1_->height();
}

// ---- undo ------------------------------------------------------------------------------------

void PhotosTab::restartUndo() {
  ++generation_;  // an edit still running belongs to the picture before
  undo_.reset();
  state_.IMAGE_ARRPOS = 0;
}

void PhotosTab::PushUndoSnapshot() {
  undo_.setFolder(state_.PICTFOLDER);
  undo_.push(picture_, PICTFILENAME);
  state_.IMAGE_ARRPOS = undo_.position();
}

void PhotosTab::UndoLastEdit() {
  if (busy_) return;
  const auto back = undo_.undo();
  state_.IMAGE_ARRPOS = undo_.position();
  if (!back) return;
  original_ = *back;
  setPicture(*back);
}

void PhotosTab::UndoBtnClick() { UndoLastEdit(); }

// ---- effects ---------------------------------------------------------------------------------

bool PhotosTab::runPrompt() {
  if (picture_.isNull()) return false;
  prompt_->prepare(state_.FRMEDIT_FLG, picture_);
  state_.PICPRMPT_FLG = true;
  state_.CANCEL_FLG = true;
  const int result = ui::prompter().exec(prompt_);
  state_.PICPRMPT_FLG = false;
  if (result != QDialog::Accepted) return false;
  state_.CANCEL_FLG = false;
  state_.NEEDSAVE_FLG = true;
  return true;
}

void PhotosTab::valueEffect(const QString& letter) {
  state_.FRMEDIT_FLG = letter;
  if (!runPrompt()) return;
  const double value = prompt_->value();
  runEdit([letter, value](const QImage& p) { return applyPhotoEffect(letter, p, value); });
}

void PhotosTab::plainEffect(const QString& filter) {
  runEdit([filter](const QImage& p) { return applyPlainEffect(filter, p); });
}

void PhotosTab::runEdit(std::function<QImage(const QImage&)> work) {
  if (busy_ || picture_.isNull()) return;
  setBusy(true);
  const quint64 generation = generation_;
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
    const QImage result = watcher->result();
    watcher->deleteLater();
    setBusy(false);
    if (generation == generation_ && !result.isNull()) {
      setPicture(result);
      PushUndoSnapshot();
      state_.NEEDSAVE_FLG = true;
    }
    emit editFinished();
  });
  watcher->setFuture(QtConcurrent::run([work = std::move(work), copy = picture_] {
    try {
      return work(copy);
    } catch (...) {
      return QImage();  // an edit that fails leaves the picture as it was
    }
  }));
}

void PhotosTab::setBusy(bool on) {
  busy_ = on;
  for (const char* bar : {"ToolBar2", "ToolBar5"})
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(bar))) w->setEnabled(!on);
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void PhotosTab::BrightBtnClick() { valueEffect("B"); }
void PhotosTab::ContrstBtnClick() { valueEffect("C"); }
void PhotosTab::HueBtnClick() { valueEffect("H"); }
void PhotosTab::WaveBtnClick() { valueEffect("W"); }
void PhotosTab::RippleBtnClick() { valueEffect("I"); }
void PhotosTab::MagnBtnClick() { valueEffect("M"); }
void PhotosTab::SwirlBtnClick() { valueEffect("A"); }
void PhotosTab::BandsBtnClick() { valueEffect("N"); }
void PhotosTab::EmBossBtnClick() { valueEffect("E"); }
void PhotosTab::PencilBtnClick() { valueEffect("P"); }
void PhotosTab::PaperBtnClick() { valueEffect("D"); }
void PhotosTab::ToonBtnClick() { valueEffect("T"); }
void PhotosTab::BlurBtnClick() { valueEffect("L"); }
void PhotosTab::SharpBtnClick() { valueEffect("S"); }
void PhotosTab::RotateBtnClick() { valueEffect("O"); }
void PhotosTab::InvertBtnClick() { plainEffect("Invert"); }
void PhotosTab::GrayBtnClick() { plainEffect("Monochrome"); }

void PhotosTab::ResizeBtnClick() {
  state_.FRMEDIT_FLG = QStringLiteral("R");
  if (!runPrompt()) return;
  PushUndoSnapshot();
  ResizePicture(prompt_->newWidth(), prompt_->newHeight());
  state_.NEEDSAVE_FLG = true;
}

void PhotosTab::ResizePicture(int width, int height) {
  const int w = std::clamp(width, kMinSide, kMaxSide), h = std::clamp(height, kMinSide, kMaxSide);
  // A size too large to hold gives a null picture, and the picture stays.
  runEdit([w, h](const QImage& p) { return p.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
}

// ---- crop ------------------------------------------------------------------------------------

void PhotosTab::CropBtnClick() {
  if (picture_.isNull()) return;
  state_.NEEDSAVE_FLG = true;
  state_.DRAW_FLG = true;
}

void PhotosTab::Image1MouseDown(QPointF pos, Qt::MouseButton button) {
  if (busy_) return;
  if (button == Qt::RightButton) {
    state_.DRAW_FLG = false;
    state_.MOUSEDOWN_FLG = false;
    Image1_->setRubberBand({});
    return;
  }
  if (!state_.DRAW_FLG) return;
  WKBGNREG_X = WKENDREG_X = float(pos.x());
  WKBGNREG_Y = WKENDREG_Y = float(pos.y());
  state_.MOUSEDOWN_FLG = true;
  original_ = picture_;
  WKRECT = QRectF(pos, QSizeF(1, 1));
}

void PhotosTab::Image1MouseMove(QPointF pos) {
  if (!state_.DRAW_FLG || !state_.MOUSEDOWN_FLG) return;
  WKENDREG_X = float(pos.x());
  WKENDREG_Y = float(pos.y());
  // The far corner is where the pointer is, whichever way the drag goes.
  WKRECT = QRectF(QPointF(WKBGNREG_X, WKBGNREG_Y), pos).normalized();
  Image1_->setRubberBand(WKRECT);
}

void PhotosTab::Image1MouseUp(QPointF pos) {
  // Every release ends the crop drag, even one that cuts nothing.
  const bool dragging = state_.DRAW_FLG && state_.MOUSEDOWN_FLG;
  state_.DRAW_FLG = false;
  state_.MOUSEDOWN_FLG = false;
  Image1_->setRubberBand({});
  if (busy_ || !dragging) return;
  WKENDREG_X = float(pos.x());
  WKENDREG_Y = float(pos.y());
  const QRect cut = cropRect(QPointF(WKBGNREG_X, WKBGNREG_Y), pos, Image1_->drawnRect(), picture_.size());
  // A click without a drag, or a drag beside the picture, cuts nothing.
  if (cut.width() < 1 || cut.height() < 1 || QPointF(WKBGNREG_X, WKBGNREG_Y) == pos) return;
  setPicture(filters::applyEffect("Crop", picture_,
                                  {{"LeftTop", QPointF(cut.topLeft())},
                                   {"RightBottom", QPointF(cut.right() + 1, cut.bottom() + 1)}}));
  PushUndoSnapshot();
}

void PhotosTab::Image1DblClick() {
  Image1_->setWrapMode(Image1_->wrapMode() == PhotosView::WrapMode::Stretch ? PhotosView::WrapMode::Original
                                                                             : PhotosView::WrapMode::Stretch);
}

// ---- other tabs and windows ------------------------------------------------------------------

void PhotosTab::mnuHelpContClick() { host_.mnuHelpContClick(); }

bool PhotosTab::handedOver(const QMetaMethod& signal, const QString& missing) {
  if (isSignalConnected(signal)) return true;
  host_.showStatus(missing);
  return false;
}

void PhotosTab::mnuPrntFileClick() {
  if (handedOver(QMetaMethod::fromSignal(&PhotosTab::printRequested), QStringLiteral("Printing is not available yet")))
    emit printRequested(state_.PRINT_PATH);
}

void PhotosTab::SendPictBtnClick() {
  if (handedOver(QMetaMethod::fromSignal(&PhotosTab::sendRequested),
                 QStringLiteral("Sending to a peer is not available yet")))
    emit sendRequested(state_.PICTFILEPATH);
}

void PhotosTab::InternetBtnClick() {
  if (handedOver(QMetaMethod::fromSignal(&PhotosTab::internetRequested),
                 QStringLiteral("The web pictures window is not available yet")))
    emit internetRequested();
}

void PhotosTab::mnuOpenClick() { host_.openFiles(); }

}  // namespace brontel
