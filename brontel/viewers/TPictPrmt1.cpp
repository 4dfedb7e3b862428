/*
 * Runs a prompt with two faces: a slider with a preview for an effect, or two linked size boxes
 * for the letter "R". prepare() picks the face and has to run before the prompt is shown. A slider
 * move updates value_ and redraws the preview, while setValue() goes the other way and places the
 * slider. The prompt only collects the choice: the caller reads value(), or newWidth() and
 * newHeight().
 */
#include "brontel/viewers/TPictPrmt1.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <cmath>

#include "brontel/viewers/PhotosEffects.h"

namespace brontel {
namespace {
constexpr int kSteps = 1000;          // the slider moves in this many steps between its limits
const QSize kPreviewSize(360, 270);  // shown at this size
const QSize kPreviewWork(1024, 768);  // worked on at most at this size, so the slider stays live
}  // namespace

TPictPrmt1::TPictPrmt1(QWidget* parent) : QDialog(parent) {
  setObjectName("TPictPrmt1");
  setWindowTitle("Photo Settings");
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setRange(0, kSteps);
  SPWIDTH = new QSpinBox(this);
  SPWIDTH->setObjectName("SPWIDTH");
  SPHEIGHT = new QSpinBox(this);
  SPHEIGHT->setObjectName("SPHEIGHT");
  // The range comes before the values: a spin box clamps what it is given, and its default top of
  // 99 would cut 640 and 480 down.
  for (QSpinBox* s : {SPWIDTH, SPHEIGHT}) s->setRange(kMinSide, kMaxSide);
  SPWIDTH->setValue(640);
  SPHEIGHT->setValue(480);
  CHKASPC = new QCheckBox("Aspect", this);
  CHKASPC->setObjectName("CHKASPC");
  CHKASPC->setChecked(true);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setMinimumSize(kPreviewSize);
  Image1->setAlignment(Qt::AlignCenter);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("HelpBtn");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 4);
  grid->addWidget(TrackBar1, 1, 0, 1, 4);
  grid->addWidget(SPWIDTH, 2, 0);
  grid->addWidget(SPHEIGHT, 2, 1);
  grid->addWidget(CHKASPC, 2, 2);
  grid->addWidget(Image1, 3, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  grid->addLayout(buttons, 4, 0, 1, 4);
  grid->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border: the user cannot resize it

  // Connected after the starting values are set, so those run no slot while pictureSize_ is still
  // empty.
  connect(TrackBar1, &QSlider::valueChanged, this, &TPictPrmt1::TrackBar1Change);
  connect(SPWIDTH, &QSpinBox::valueChanged, this, &TPictPrmt1::SPWIDTHChange);
  connect(SPHEIGHT, &QSpinBox::valueChanged, this, &TPictPrmt1::SPHEIGHTChange);
  connect(ok, &QPushButton::clicked, this, &TPictPrmt1::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TPictPrmt1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TPictPrmt1::HelpBtnClick);
}

void TPictPrmt1::prepare(const QString& letter, const QImage& picture) {
  SKIP_FLG = false;
  letter_ = letter;
  // Kept at full size, unclamped: the linked sides follow the picture's real proportions even
  // where the boxes had to be clamped.
  pictureSize_ = picture.size();
  const bool resize = letter == "R";
  TrackBar1->setVisible(!resize);
  SPWIDTH->setVisible(resize);
  SPHEIGHT->setVisible(resize);
  CHKASPC->setVisible(resize);
  preview_ = {};
  Image1->clear();
  const PhotoEffect* e = photoEffectByLetter(letter);
  if (resize) {
    Label1->setText("Resize");
    SKIP_FLG = true;  // both sides come from the picture as they are
    SPWIDTH->setValue(std::clamp(picture.width(), kMinSide, kMaxSide));
    SPHEIGHT->setValue(std::clamp(picture.height(), kMinSide, kMaxSide));
    SKIP_FLG = false;
    // Lets go of an earlier effect's picture, which a resize has no preview for.
    picture_ = {};
  } else if (e) {
    Label1->setText(e->label);
    minimum_ = e->minimum;
    maximum_ = e->maximum;
    // Only ever shrinks: 4000 by 3000 becomes 1024 by 768, while a smaller picture is used as it
    // is, since scaled() would enlarge it.
    picture_ = picture.width() > kPreviewWork.width() || picture.height() > kPreviewWork.height()
                   ? picture.scaled(kPreviewWork, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   : picture;
    // Comes last, because it clamps to the limits and draws from the picture set just above.
    setValue(e->start);
  }
  setWindowTitle("Photo Settings - " + Label1->text());
}

double TPictPrmt1::value() const { return value_; }

// The slider's signal is blocked because TrackBar1Change would overwrite the exact value with the
// stepped one. With limits 0 and 3, a value of 1 puts the slider at 333, which would read back as
// 0.999. Equal limits put it at 0 instead of dividing by zero.
void TPictPrmt1::setValue(double v) {
  value_ = std::clamp(v, minimum_, maximum_);
  const double span = maximum_ - minimum_;
  const QSignalBlocker block(TrackBar1);
  TrackBar1->setValue(span > 0 ? int(std::lround((value_ - minimum_) / span * kSteps)) : 0);
  showPreview();
}

int TPictPrmt1::newWidth() const { return SPWIDTH->value(); }
int TPictPrmt1::newHeight() const { return SPHEIGHT->value(); }

// The reverse of setValue's mapping: with limits -100 and 100, position 750 gives 50.
void TPictPrmt1::TrackBar1Change() {
  value_ = minimum_ + (maximum_ - minimum_) * TrackBar1->value() / double(kSteps);
  showPreview();
}

// Each run starts from picture_, not from the last preview, so repeated slider moves do not pile
// up. preview_ keeps the working size; only the copy on the label is fitted to kPreviewSize.
void TPictPrmt1::showPreview() {
  if (letter_ == "R" || picture_.isNull()) return;
  try {
    preview_ = applyPhotoEffect(letter_, picture_, value());
  } catch (...) {
    preview_ = picture_;  // a failing preview shows the picture as it is
  }
  Image1->setPixmap(QPixmap::fromImage(
      preview_.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Setting the height runs SPHEIGHTChange at once; SKIP_FLG makes it return, or its rounded answer
// could alter the width being entered.
void TPictPrmt1::SPWIDTHChange(int width) {
  if (SKIP_FLG || !CHKASPC->isChecked()) return;
  SKIP_FLG = true;
  SPHEIGHT->setValue(linkedHeight(width, pictureSize_));
  SKIP_FLG = false;
}

// The mirror of SPWIDTHChange. The box clamps the computed side to its range, so near the limits
// the two sides may leave the picture's proportions.
void TPictPrmt1::SPHEIGHTChange(int height) {
  if (SKIP_FLG || !CHKASPC->isChecked()) return;
  SKIP_FLG = true;
  SPWIDTH->setValue(linkedWidth(height, pictureSize_));
  SKIP_FLG = false;
}

void TPictPrmt1::OKBtnClick() { accept(); }
void TPictPrmt1::CancelBtnClick() { reject(); }
void TPictPrmt1::HelpBtnClick() { emit helpRequested(); }

}  // namespace brontel
