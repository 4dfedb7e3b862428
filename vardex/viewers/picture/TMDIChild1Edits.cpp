// The picture window's edits: effects applied now, through the value prompt or an effect
// dialog, resize and undo; the area selection they apply to; and the clipboard.
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainterPath>
#include <QPointer>

#include "platform/filters/Edits.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/tools/SysInfo.h"
#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/viewers/picture/PictureView.h"
#include "vardex/viewers/picture/TMDIChild1.h"

namespace vardex {

namespace edit = filters::edit;

namespace {

// Whether a picture of w x h pixels fits in the memory free now, beside the picture it
// replaces (kept for Undo) and the copy the view paints. Without the system's figures, the
// limit the picture readers keep.
bool resizeFitsInMemory(qint64 w, qint64 h) {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  // A default Memory, or one whose read flag is unset or whose available figure is not positive,
  // sends the check to the readers' own limit, so systems without /proc/meminfo still get an
  // answer.
  const sysinfo::Memory m = meminfo.open(QIODevice::ReadOnly)
                                ? sysinfo::parseMemInfo(QString::fromLatin1(meminfo.readAll()))
                                : sysinfo::Memory{};
  if (!m.read || m.available <= 0) return picture::sizeAllowed(w, h);
  // Four bytes a pixel, for three pictures held at once. A 4000 x 3000 result needs 4000 * 3000 *
  // 4 * 3 = 144,000,000. The qint64 parameters keep the product from overflowing int.
  return w * h * 4 * 3 <= m.available;
}

QColor backgroundColour() { return colorFromValue(Globals1.PICTURE_CLR); }

}  // namespace

// ---- edits

void TMDIChild1::SaveUndoSnapshot() {
  // Without an undo list nothing is recorded, and PICTCHG_FLG keeps its value.
  if (!undo_) return;
  // Every applied edit is a change, also past a full list that keeps no snapshot of it; a
  // failed write reaches the status bar through the list's failure report.
  undo_->push(picture());
  PICTCHG_FLG = true;
}

// The operation gets the whole picture, and the selection is applied to its result afterwards. The
// operation has run by the time this returns, so callers may capture their locals by reference.
// With no picture loaded nothing happens.
void TMDIChild1::applyEdit(const std::function<QImage(const QImage&)>& op, bool wholePicture) {
  const QImage before = picture();
  if (before.isNull()) return;
  QImage after = op(before);
  // A null result stands for failure: the shown picture, the undo list and PICTCHG_FLG all stay as
  // they were.
  if (after.isNull()) {
    ui::warning(this, applicationTitle(), QStringLiteral("The picture would be too large to hold in memory."));
    return;
  }
  const QImage mask = selectionMask();
  // Pixels outside the mask are restored from the old picture. That only works pixel for pixel, so
  // a result of another size is taken whole, as is one from a caller that passes wholePicture.
  if (!wholePicture && !mask.isNull() && after.size() == before.size()) after = edit::keepOutside(after, before, mask);
  setPicture(after);
  // Must follow setPicture(), because the snapshot is taken from picture() and has to hold the
  // edited result.
  SaveUndoSnapshot();
}

// The factor applies to the current picture, so repeated clicks compound: two clicks ask for about
// 1.1 * 1.1 = 1.21.
void TMDIChild1::Brightness1Click() { applyEdit([](const QImage& i) { return edit::brightness(i, 1.1); }); }
void TMDIChild1::EdgeDetect1Click() { applyEdit(&edit::edgeDetect); }
void TMDIChild1::FlipImage1Click() { applyEdit(&edit::flipVertical); }
void TMDIChild1::ReverseImage1Click() { applyEdit(&edit::mirror); }
void TMDIChild1::InvertColor1Click() { applyEdit(&edit::negative); }
void TMDIChild1::GrayScale1Click() { applyEdit(&edit::grey); }
void TMDIChild1::RemoveRedEye1Click() { applyEdit(&edit::redEye); }
// Despite its name, this runs the deinterlace filter.
void TMDIChild1::ShearImage1Click() { applyEdit(&edit::deinterlace); }

void TMDIChild1::FillAreawithSelectedColor1Click() {
  if (ui::prompter().exec(ColorDialog1) != QDialog::Accepted) return;
  // selectedColor() is valid only once a choice has been confirmed in the dialog itself; otherwise
  // the colour currently showing is used.
  const QColor colour = ColorDialog1->selectedColor().isValid() ? ColorDialog1->selectedColor() : ColorDialog1->currentColor();
  applyEdit([colour](const QImage& i) { return edit::fill(i, colour); });
}

void TMDIChild1::CountNumberofUniqueColors1Click() {
  // Counts over the whole picture, even when an area is selected.
  ui::information(this, applicationTitle(),
                  QStringLiteral("Image Total Number of Colors - %1").arg(edit::countColours(picture())));
}

// In selection mode an effect's preview starts from the selected area, so that is what is
// written; a failed write is said in the status bar.
void TMDIChild1::writeEffectSource(const QString& workFile) {
  const QImage mask = selectionMask();
  const QImage source = mask.isNull() ? picture() : edit::maskedCopy(picture(), mask);
  QString error;
  if (!writeWorkPicture(source, workFile, &error)) showStatus(error);
}

// The prompt is shared by the tool windows and talks through Globals1. The effect name, work
// picture and caption must be in place before FormShow(); CANCEL_FLG and the three effect values
// are read back after exec().
void TMDIChild1::valuePrompt(const QString& effectName) {
  Globals1.EFFECT_NAME = effectName;
  writeEffectSource(promptWorkPicture());
  Globals1.CURRENT_FILE = windowTitle();
  auto* prompt = qobject_cast<TImagPrmpt1*>(host_.tools().ImagPrmpt1);
  if (!prompt) return;
  prompt->FormShow();
  ui::prompter().exec(prompt);
  if (Globals1.CANCEL_FLG) return;
  const int v1 = Globals1.EFFECT_VALUE1, v2 = Globals1.EFFECT_VALUE2, v3 = Globals1.EFFECT_VALUE3;
  const QColor bg = backgroundColour();
  // Rotation takes the whole picture, so the mask no longer matches what is under it and the
  // selection is dropped afterwards. The other effects stay inside the selection and keep it.
  applyEdit([&](const QImage& i) { return TImagPrmpt1::applyEffect(effectName, i, v1, v2, v3, bg); },
            effectName == u"ROTATE");
  if (effectName == u"ROTATE") ClearSelection();
}

void TMDIChild1::Contrast1Click() { valuePrompt(QStringLiteral("CONTRAST")); }
void TMDIChild1::Hue1Click() { valuePrompt(QStringLiteral("HUE")); }
void TMDIChild1::Saturation1Click() { valuePrompt(QStringLiteral("SATURATION")); }
// This menu item drives the luminosity effect, not the picture's resolution.
void TMDIChild1::Resolution1Click() { valuePrompt(QStringLiteral("LUMINOSITY")); }
void TMDIChild1::StretchIntensity1Click() { valuePrompt(QStringLiteral("STRETCH INTENSITY")); }
void TMDIChild1::GammaCorrect1Click() { valuePrompt(QStringLiteral("GAMMA CORRECT")); }
void TMDIChild1::RotateImage1Click() { valuePrompt(QStringLiteral("ROTATE")); }

// Code B opens the blur dialog with an angle and a radius; M, S and N share the other dialog,
// which yields one level. A new dialog is made for each call, and its results come back through
// Globals1, so they can be read after it has closed.
void TMDIChild1::dialogEffect(const QString& code) {
  Globals1.EFFECT_CODE = code;
  writeEffectSource(effectWorkPicture());
  QDialog* dialog = nullptr;
  if (code == u"B") {
    auto* d = new TADDBlur1(this);
    connect(d, &TADDBlur1::helpRequested, this, [this](const QString& page) { host_.ShowHelpPage(page); });
    d->FormShow();
    dialog = d;
  } else {
    auto* d = new TAddEffect1(this);
    connect(d, &TAddEffect1::helpRequested, this, [this](const QString& page) { host_.ShowHelpPage(page); });
    d->FormShow();
    dialog = d;
  }
  // The guard turns null if the dialog is destroyed while it runs, so close() is never called on a
  // dead object.
  QPointer<QDialog> guard(dialog);
  ui::prompter().exec(dialog);
  if (guard) guard->close();
  if (Globals1.CANCEL_FLG) return;
  if (code == u"B") {
    const int angle = Globals1.BLUR_ANGLE, radius = Globals1.BLUR_RADIUS;
    applyEdit([=](const QImage& i) { return edit::motionBlur(i, angle, radius); });
    return;
  }
  const int level = code == u"M" ? Globals1.MEDIAN_LEVEL : code == u"S" ? Globals1.SHARPEN_LEVEL : Globals1.NOISE_LEVEL;
  applyEdit([=](const QImage& i) { return TAddEffect1::applyEffect(code, i, level); });
}

void TMDIChild1::Blur1Click() { dialogEffect(QStringLiteral("B")); }
void TMDIChild1::Median1Click() { dialogEffect(QStringLiteral("M")); }
void TMDIChild1::Sharpen1Click() { dialogEffect(QStringLiteral("S")); }
void TMDIChild1::RemoveNoise1Click() { dialogEffect(QStringLiteral("N")); }

void TMDIChild1::offerSize() {
  // The size as it shows: the selection's, or the picture's.
  const QImage mask = selectionMask();
  // A mask whose bounds run from x 10 to 59 and y 20 to 49 offers a width of 50 and a height of
  // 30.
  const QSize size = mask.isNull() ? picture().size() : edit::maskBounds(mask).size();
  Globals1.PICT_HEIGHT = size.height();
  Globals1.PICT_WIDTH = size.width();
}

void TMDIChild1::ResizeImage1Click() {
  auto* dialog = qobject_cast<TReSize1*>(host_.tools().ReSize1);
  if (!dialog) return;
  // PICT_WIDTH and PICT_HEIGHT carry the size both ways: filled here before the dialog shows, then
  // read again as the user's choice.
  offerSize();
  dialog->FormShow();
  ui::prompter().exec(dialog);
  if (Globals1.CANCEL_FLG) return;
  const int w = Globals1.PICT_WIDTH, h = Globals1.PICT_HEIGHT;
  // The sides are checked first, so the memory estimate only sees positive, bounded values.
  // Refusing here comes before any large picture is allocated.
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || !resizeFitsInMemory(w, h)) {
    ui::warning(this, applicationTitle(),
                QStringLiteral("A picture of %1 x %2 pixels needs more memory than is free.")
                    .arg(w)
                    .arg(h));
    return;
  }
  const bool resample = Globals1.RESAMPLE_FLG;
  const QColor bg = backgroundColour();
  applyEdit([=](const QImage& i) { return resample ? edit::resample(i, w, h) : edit::resizeCanvas(i, w, h, bg); }, true);
  ClearSelection();
}

void TMDIChild1::Undo1Click() {
  if (!undo_) return;
  QString error;
  const QImage back = undo_->undo(&error);
  // Null with an empty error leaves everything as it is without a message; an error text goes to
  // the status bar.
  if (back.isNull()) {
    if (!error.isEmpty()) showStatus(error);
    return;
  }
  // Set directly instead of through applyEdit(), so that stepping back does not push a new
  // snapshot here.
  setPicture(back);
}

// ---- selection

void TMDIChild1::ClearSelection() {
  // This also leaves selection mode and ends a drag in progress. The shape commands therefore call
  // it first and then set SELECTAREA_FLG with exactly one shape flag.
  SELECTAREA_FLG = SELRECT_FLG = SELELLIPSE_FLG = SELROUNDRECT_FLG = SELUSER_FLG = SELMOUSE_FLG = false;
  mask_ = QImage();
  Image2 = QImage();
  Image1->setSelection({});
}

void TMDIChild1::SelectAreaRectangle1Click() { ClearSelection(); SELECTAREA_FLG = SELRECT_FLG = true; }
void TMDIChild1::SelectAreaEllipse1Click() { ClearSelection(); SELECTAREA_FLG = SELELLIPSE_FLG = true; }
void TMDIChild1::SelectAreaRoundedRectangle1Click() { ClearSelection(); SELECTAREA_FLG = SELROUNDRECT_FLG = true; }
void TMDIChild1::SelectAreaUserDraw1Click() { ClearSelection(); SELECTAREA_FLG = SELUSER_FLG = true; }
void TMDIChild1::SelectNone1Click() { ClearSelection(); }

void TMDIChild1::Image1MouseDown(QPoint at, Qt::MouseButton) {
  // The start point is kept in picture pixels, like the mask built from it.
  SELSTART = at;
  SELMOUSE_FLG = true;
}

// Path and mask are rebuilt from scratch on each move, so the last position before release decides
// the selection.
void TMDIChild1::Image1MouseMove(QPoint at) {
  if (!SELECTAREA_FLG || !SELMOUSE_FLG) return;
  QPainterPath path;
  // Normalizing allows a drag in any direction: from (50, 40) to (10, 20) gives a box at (10, 20),
  // 40 wide and 20 high.
  const QRectF box = QRectF(SELSTART, at).normalized();
  if (SELRECT_FLG) {
    path.addRect(box);
  } else if (SELROUNDRECT_FLG) {
    path.addRoundedRect(box, 25, 25);
  } else if (SELELLIPSE_FLG) {
    const QPoint d = at - SELSTART;
    // The ellipse is centred on the start point with radii of half the drag distance. From (100,
    // 100) to (140, 120) the radii are 20 and 10, so it spans x 80 to 120 and y 90 to 110.
    path.addEllipse(QPointF(SELSTART), std::abs(d.x()) / 2.0, std::abs(d.y()) / 2.0);
  }
  if (SELUSER_FLG) {
    // The region grows from the pointer's current position, not from SELSTART, and mask_ keeps its
    // exact shape while the view gets only a box.
    mask_ = edit::magicWand(picture(), at);
    // The outline of the region: its bounding box is enough to show where it is.
    const QRect bounds = edit::maskBounds(mask_);
    if (!bounds.isEmpty()) path.addRect(bounds);
  } else {
    mask_ = edit::maskFromPath(picture().size(), path);
  }
  Image1->setSelection(path);
}

void TMDIChild1::Image1MouseUp(QPoint, Qt::MouseButton button) {
  if (SELECTAREA_FLG && SELMOUSE_FLG) {
    // The left button fixes the selection, copying its pixels to Image2 and its size to Globals1;
    // with no mask both sizes become 0. The right button drops the selection and leaves selection
    // mode.
    if (button == Qt::LeftButton) {
      Image2 = mask_.isNull() ? QImage() : edit::maskedCopy(picture(), mask_);
      Globals1.PICT_HEIGHT = Image2.height();
      Globals1.PICT_WIDTH = Image2.width();
    } else if (button == Qt::RightButton) {
      ClearSelection();
    }
  }
  // Cleared outside the test because Image1MouseDown() sets it even when no selection mode is on.
  SELMOUSE_FLG = false;
}

// ---- clipboard

void TMDIChild1::Cut1Click() { CopyItem1Click(); }

void TMDIChild1::CopyItem1Click() {
  const QImage mask = selectionMask();
  QGuiApplication::clipboard()->setImage(mask.isNull() ? picture() : edit::maskedCopy(picture(), mask));
}

void TMDIChild1::PasteItem1Click() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  QImage pasted;
  // Our own decoders keep their size checks for pasted bytes too.
  if (data->hasFormat(QStringLiteral("image/png"))) pasted = picture::decode(data->data(QStringLiteral("image/png")), QStringLiteral("png"));
  // Each source is tried only while the earlier ones gave nothing: PNG bytes, then Qt's own image,
  // then BMP bytes.
  if (pasted.isNull() && data->hasImage()) pasted = qvariant_cast<QImage>(data->imageData());
  if (pasted.isNull() && data->hasFormat(QStringLiteral("image/bmp")))
    pasted = picture::decode(data->data(QStringLiteral("image/bmp")), QStringLiteral("bmp"));
  if (pasted.isNull()) return;
  const QImage mask = selectionMask();
  if (!mask.isNull()) {
    // pasteInto() is given the mask itself, so applyEdit() need not restore the outside again.
    // Without a selection the pasted image replaces the whole picture, whatever its size.
    applyEdit([&](const QImage& i) { return edit::pasteInto(i, pasted, mask); }, true);
  } else {
    applyEdit([&](const QImage&) { return pasted; }, true);
  }
}

void TMDIChild1::CropImage1Click() {
  const QImage mask = selectionMask();
  if (!SELECTAREA_FLG || mask.isNull()) return;
  const QRect box = edit::maskBounds(mask);
  if (box.isEmpty()) return;
  // The cut follows the mask's bounding box, so an elliptical selection keeps the corners around
  // it. The old mask does not fit the smaller picture and is cleared next.
  applyEdit([box](const QImage& i) { return i.copy(box); }, true);
  ClearSelection();
}

}  // namespace vardex
