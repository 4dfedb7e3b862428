/*
 * Holds the dialogs in which the user sets a picture effect or a new size, with a preview for the
 * effects. The caller's choice of effect and the results both travel through Globals1, so
 * FormShow() has to run after the caller has set its fields. The effect dialogs load a reduced
 * work picture from a fixed path there and compute every preview from that copy. OK stores the
 * chosen values in Globals1, and the Cancel button sets CANCEL_FLG; changing the real picture is
 * left to the caller.
 */
#include "vardex/viewers/picture/EffectDialogs.h"

#include <QCheckBox>
#include <QDial>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "platform/filters/Edits.h"
#include "platform/picture/Picture.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace edit = filters::edit;

namespace {

const char* const kPromptHelp = "viewing pictures and images.htm";

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = {}) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
  // one of them.
  b->setAutoDefault(false);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The value prompt takes the window's colours only; the bold option leaves it alone.
const colors::WindowColoring& promptColoring() {
  // The table is built once, at the first call. Its strings match the object names set in the
  // constructors, so a renamed control must be changed in both places.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}},
       {colors::Kind::PlainLabel, {"Label1", "TrackLabel"}},
       {colors::Kind::Choice, {"RDCOLOR"}}},
      {}};
  return table;
}

const colors::WindowColoring& resizeColoring() {
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::HeaderPanel, {"Frame1"}},
       {colors::Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}},
       {colors::Kind::Entry, {"SpinHeight1", "SpinWidth1"}},
       {colors::Kind::PlainLabel, {"HeightLabel", "WidthLabel"}},
       {colors::Kind::Choice, {"CHKASPECT", "CHKRESAMPLE"}}},
      {"OKBtn1", "CancelBtn", "HelpBtn", "HeightLabel", "WidthLabel", "SpinHeight1", "SpinWidth1",
       "CHKASPECT", "CHKRESAMPLE"}};
  return table;
}

// Motion blur and the other effects; the dial's value label is bold whatever the option says.
const colors::WindowColoring& effectColoring() {
  // One table serves both effect dialogs, though Gauge1 and DialValue exist only in the motion
  // blur one.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::HeaderPanel, {"Frame1"}},
       {colors::Kind::TrackBar, {"TrackBar1"}},
       {colors::Kind::Dial, {"Gauge1"}},
       {colors::Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}},
       {colors::Kind::PlainLabel, {"TitleLabel", "TrackValue", "DialValue", "MinLabel", "MaxLabel"}}},
      {"OKBtn1", "CancelBtn", "HelpBtn", "TitleLabel", "TrackValue", "MinLabel", "MaxLabel"}};
  return table;
}

void applyColours(QWidget* dialog, const colors::WindowColoring& table) {
  colors::applySchemeColoring(dialog, table, Globals1);
}

// The panel that fills the dialog; the dialog's controls are laid out on it.
GradientPanel* backgroundPanel(QDialog* dialog) {
  auto* outer = new QVBoxLayout(dialog);
  // Without margins the panel reaches the dialog's edges, and no strip of plain background shows
  // around it.
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new GradientPanel(dialog);
  panel->setObjectName(QStringLiteral("Frame1"));
  outer->addWidget(panel);
  return panel;
}

QSlider* track(QWidget* parent) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(QStringLiteral("TrackBar1"));
  t->setTickPosition(QSlider::TicksBelow);
  return t;
}

QImage readWork(const QString& path) { return picture::read(path); }

}  // namespace

// The value prompt and the two effect windows read different files, so the caller must write its
// work picture to the path that belongs to the dialog it opens.
QString promptWorkPicture() { return QDir(Globals1.ROOTPATH).filePath(QStringLiteral("a.jpg")); }
QString effectWorkPicture() { return QDir(Globals1.ROOTPATH).filePath(QStringLiteral("Temp/a.jpg")); }

bool writeWorkPicture(const QImage& image, const QString& path, QString* error) {
  // The earlier work file goes first; otherwise a failed write could leave the last picture to be
  // previewed in place of this one.
  QFile::remove(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage work = image;
  // The picture is only ever made smaller, within 1024 x 768 and in its own proportions: 4000 x
  // 3000 becomes 1024 x 768, and 2048 x 768 becomes 1024 x 384. Previews then cost about the same
  // for a huge picture as for a medium one.
  if (work.width() > 1024 || work.height() > 768)
    work = work.scaled(1024, 768, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return picture::write(work, path, error, QStringLiteral("jpg"), 95);
}

// ---- preview

PreviewLabel::PreviewLabel(QWidget* parent) : QWidget(parent) { setMinimumSize(80, 60); }

void PreviewLabel::setImage(const QImage& image) {
  image_ = image;
  update();
}

void PreviewLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colorFromValue(Globals1.PICTURE_CLR));
  // With no picture the background alone is painted, which also keeps a null size out of the
  // scaling below.
  if (image_.isNull()) return;
  QSize size = image_.size();
  // Fitting enlarges small pictures as well as reducing large ones. A picture of 1000 x 500 in a
  // view of 400 x 300 is drawn at 400 x 200, 50 below the top.
  if (fit_) size.scale(this->size(), Qt::KeepAspectRatio);
  // At full size a picture larger than the view gets a negative offset and shows its middle: 1000
  // wide in a view of 400 starts at -300.
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  p.drawImage(target, image_);
}

void PreviewLabel::mouseDoubleClickEvent(QMouseEvent*) {
  // A double click switches between the fitted and the full-size view; it changes the drawing
  // only, not the image that image() returns.
  fit_ = !fit_;
  update();
}

// ---- value prompt

TImagPrmpt1::TImagPrmpt1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TImagPrmpt1"));
  setWindowTitle(QStringLiteral("Prompt for "));
  Label1 = label(this, "Label1");
  Image2 = new PreviewLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  TrackBar1 = track(this);
  TrackLabel = label(this, "TrackLabel");
  RDCOLOR = new QGroupBox(QStringLiteral(" Color "), this);
  RDCOLOR->setObjectName(QStringLiteral("RDCOLOR"));
  auto* grid = new QGridLayout(RDCOLOR);
  RedItem = new QRadioButton(QStringLiteral("Red"), RDCOLOR);
  GreenItem = new QRadioButton(QStringLiteral("Green"), RDCOLOR);
  BlueItem = new QRadioButton(QStringLiteral("Blue"), RDCOLOR);
  RbgItem = new QRadioButton(QStringLiteral("RBG"), RDCOLOR);
  grid->addWidget(RedItem, 0, 0);
  grid->addWidget(GreenItem, 0, 1);
  grid->addWidget(BlueItem, 1, 0);
  grid->addWidget(RbgItem, 1, 1);
  // Checked before the signals are connected below, so this first choice does not start a preview.
  RbgItem->setChecked(true);
  OKBtn1 = button(this, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = button(this, "HelpBtn", QStringLiteral("Help"));
  connect(TrackBar1, &QSlider::valueChanged, this, &TImagPrmpt1::TrackBar1Change);
  // A change of colour toggles two buttons, the one going off and the one going on. Only the
  // second recomputes the preview, so the effect runs once for each choice.
  for (QRadioButton* r : {RedItem, GreenItem, BlueItem, RbgItem})
    connect(r, &QRadioButton::toggled, this, [this](bool on) { if (on) TrackBar1Change(); });
  connect(OKBtn1, &QPushButton::clicked, this, &TImagPrmpt1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TImagPrmpt1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TImagPrmpt1::HelpBtnClick);
  resize(425, 425);
}

// This dialog has no layout: each control is placed under the one before it, so the order of these
// lines matters.
void TImagPrmpt1::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width(), h = height();
  Label1->setGeometry(40, 5, w - 80, 20);
  // The preview takes up the changes in height. At 425 it is 165 high and the buttons start at
  // 341; below a height of 280 it stops shrinking at 20 and the lower controls run on past the
  // edge.
  Image2->setGeometry(40, 30, w - 80, std::max(h - 260, 20));
  TrackBar1->setGeometry(40, Image2->geometry().bottom() + 10, w - 80, 30);
  TrackLabel->setGeometry(40, TrackBar1->geometry().bottom() + 2, w - 80, 18);
  RDCOLOR->setGeometry(40, TrackLabel->geometry().bottom() + 10, w - 80, 70);
  const int buttonsTop = RDCOLOR->geometry().bottom() + 10;
  OKBtn1->setGeometry(40, buttonsTop, 85, 28);
  CancelBtn->setGeometry(int(std::lround(w / 2.0)) - 50, buttonsTop, 85, 28);
  HelpBtn->setGeometry(w - 125, buttonsTop, 85, 28);
}

void TImagPrmpt1::FormShow() {
  // Setting the range and value of the track fires valueChanged. The flag makes TrackBar1Change()
  // return at once, so no effect is computed while the controls are half set.
  settingUp_ = true;
  resize(425, 425);
  Globals1.CANCEL_FLG = false;
  applyColours(this, promptColoring());
  // This copy stays unchanged while the dialog is open, and each preview starts from it.
  work_ = readWork(promptWorkPicture());
  Image2->setImage(work_);
  Label1->setText(Globals1.CURRENT_FILE);
  RDCOLOR->hide();
  struct Row {
    const char* name;
    const char* caption;
    int low, high, tick;
  };
  static const Row rows[] = {
      {"CONTRAST", "Adjust Picture Contrast", 0, 100, 10},
      {"HUE", "Adjust Picture Hue", -180, 180, 50},
      {"SATURATION", "Adjust Picture Saturation", -100, 100, 25},
      {"LUMINOSITY", "Adjust Picture Luminosity", 0, 100, 10},
      {"STRETCH INTENSITY", "Adjust Picture Color Intensites", 0, 255, 50},
      {"GAMMA CORRECT", "Gamma Correct Picture", 1, 50, 5},
      {"ROTATE", "Rotate Picture", 0, 360, 30},
  };
  for (const Row& row : rows) {
    // The names must match those tested in applyEffect(). A name without a row keeps the range and
    // title the controls had before.
    if (Globals1.EFFECT_NAME != QLatin1String(row.name)) continue;
    setWindowTitle(QString::fromLatin1(row.caption));
    // The range comes before the value, because a slider forces its value into the range it has at
    // that moment.
    TrackBar1->setRange(row.low, row.high);
    TrackBar1->setTickInterval(row.tick);
    // The track starts at 0 where the range allows it, else at the nearest end: hue starts at 0,
    // gamma with its range of 1 to 50 starts at 1.
    TrackBar1->setValue(std::clamp(0, row.low, row.high));
  }
  // The colour choice matters only to this effect, the only one that takes separate values for
  // red, green and blue.
  RDCOLOR->setVisible(Globals1.EFFECT_NAME == u"STRETCH INTENSITY");
  // The change handler is held off during set-up, so the label is filled in here.
  TrackLabel->setText(QStringLiteral("Pos - %1").arg(TrackBar1->value()));
  settingUp_ = false;
}

// Spreads the one track value over the chosen channels and gives the others 0: at 120, Red yields
// 120, 0, 0 and RBG yields 120, 120, 120.
void TImagPrmpt1::channelValues(int v, int* r, int* g, int* b) const {
  *r = RedItem->isChecked() || RbgItem->isChecked() ? v : 0;
  *g = GreenItem->isChecked() || RbgItem->isChecked() ? v : 0;
  *b = BlueItem->isChecked() || RbgItem->isChecked() ? v : 0;
}

// The effects with a single value take it from r and ignore g and b; the background is used by the
// rotation only. A name not listed returns the picture unchanged.
QImage TImagPrmpt1::applyEffect(const QString& name, const QImage& in, int r, int g, int b,
                                const QColor& background) {
  if (name == u"CONTRAST") return edit::contrast(in, r);
  if (name == u"HUE") return edit::hsl(in, r, 0, 0);
  if (name == u"SATURATION") return edit::hsl(in, 0, r, 0);
  if (name == u"LUMINOSITY") return edit::hsl(in, 0, 0, r);
  if (name == u"STRETCH INTENSITY") return edit::intensityRgb(in, r, g, b);
  if (name == u"GAMMA CORRECT") return edit::gamma(in, r);
  if (name == u"ROTATE") return edit::rotate(in, r, background);
  return in;
}

void TImagPrmpt1::TrackBar1Change() {
  if (settingUp_) return;
  const int v = TrackBar1->value();
  TrackLabel->setText(QStringLiteral("Pos - %1").arg(v));
  // For the other effects the value travels in r alone, which is where applyEffect() looks for it.
  int r = v, g = 0, b = 0;
  if (Globals1.EFFECT_NAME == u"STRETCH INTENSITY") channelValues(v, &r, &g, &b);
  // Always from the work picture, so two changes never stack.
  Image2->setImage(applyEffect(Globals1.EFFECT_NAME, work_, r, g, b, colorFromValue(Globals1.PICTURE_CLR)));
}

// This is the effect applied to the work picture, so it has that picture's reduced size and not
// the original's.
QImage TImagPrmpt1::preview() const { return Image2->image(); }

void TImagPrmpt1::OKBtn1Click() {
  Globals1.CANCEL_FLG = false;
  const int v = TrackBar1->value();
  // The same split as in the preview, so the stored values are those the user saw applied. Effects
  // with one value write only EFFECT_VALUE1 and leave the other two as they were.
  if (Globals1.EFFECT_NAME == u"STRETCH INTENSITY") {
    channelValues(v, &Globals1.EFFECT_VALUE1, &Globals1.EFFECT_VALUE2, &Globals1.EFFECT_VALUE3);
  } else {
    Globals1.EFFECT_VALUE1 = v;
  }
  accept();
}

void TImagPrmpt1::CancelBtnClick() {
  Globals1.CANCEL_FLG = true;
  reject();
}

// The dialog does not open the help itself; it names the page and leaves showing it to whoever is
// connected to the signal.
void TImagPrmpt1::HelpBtnClick() { emit helpRequested(QString::fromLatin1(kPromptHelp)); }

// ---- resize

TReSize1::TReSize1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TReSize1"));
  setWindowTitle(QStringLiteral("ReSize Picture or Image"));
  Frame1 = backgroundPanel(this);
  auto* layout = new QGridLayout(Frame1);
  SpinHeight1 = new QSpinBox(this);
  SpinHeight1->setObjectName(QStringLiteral("SpinHeight1"));
  SpinHeight1->setToolTip(QStringLiteral("Enter or Select Picture Height"));
  SpinWidth1 = new QSpinBox(this);
  SpinWidth1->setObjectName(QStringLiteral("SpinWidth1"));
  SpinWidth1->setToolTip(QStringLiteral("Enter or Select Picture Width"));
  // Both boxes share one range and one key filter, so height and width accept the same sizes and
  // react to Enter alike.
  for (QSpinBox* s : {SpinHeight1, SpinWidth1}) {
    // A size of 0 would leave no picture; the larger ones are checked against free memory when
    // the picture is resized.
    s->setRange(1, kMaxPictureSide);
    s->installEventFilter(this);
  }
  CHKASPECT = new QCheckBox(QStringLiteral("Maintain Picture Aspect Ratio (Width / Height) Relative Positions"), this);
  CHKASPECT->setObjectName(QStringLiteral("CHKASPECT"));
  CHKRESAMPLE = new QCheckBox(QStringLiteral("Resample Picture (Smooth Edges)"), this);
  CHKRESAMPLE->setObjectName(QStringLiteral("CHKRESAMPLE"));
  // Set before the signals are connected; from then on a change in one size box moves the other as
  // long as the box stays checked.
  CHKASPECT->setChecked(true);
  CHKRESAMPLE->setChecked(true);
  layout->addWidget(label(this, "HeightLabel", QStringLiteral("Picture Height:")), 0, 0);
  layout->addWidget(SpinHeight1, 0, 1);
  layout->addWidget(label(this, "WidthLabel", QStringLiteral("Picture Width:")), 1, 0);
  layout->addWidget(SpinWidth1, 1, 1);
  layout->addWidget(CHKASPECT, 2, 0, 1, 2);
  layout->addWidget(CHKRESAMPLE, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  OKBtn1 = button(this, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = button(this, "HelpBtn", QStringLiteral("Help"));
  buttons->addWidget(OKBtn1);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  layout->addLayout(buttons, 4, 0, 1, 2);
  connect(SpinHeight1, &QSpinBox::valueChanged, this, &TReSize1::SpinHeight1Change);
  connect(SpinWidth1, &QSpinBox::valueChanged, this, &TReSize1::SpinWidth1Change);
  connect(OKBtn1, &QPushButton::clicked, this, &TReSize1::OKBtn1_Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TReSize1::CancelBtn_Click);
  connect(HelpBtn, &QPushButton::clicked, this, &TReSize1::HelpBtn_Click);
}

void TReSize1::FormShow() {
  Globals1.RESAMPLE_FLG = true;
  // A height typed keeps the ratio of the picture as its window opened; a width typed keeps the
  // ratio of the size offered (the same unless the picture changed shape since).
  originalRatio_ = Globals1.PICTORG_HEIGHT > 0 && Globals1.PICTORG_WIDTH > 0
                       ? double(Globals1.PICTORG_WIDTH) / Globals1.PICTORG_HEIGHT
                       : 0;
  // A ratio of 0 stands for an unknown one. The change handlers then leave the other box alone,
  // and SpinWidth1Change() does not divide by zero.
  ratio_ = Globals1.PICT_HEIGHT > 0 ? double(Globals1.PICT_WIDTH) / Globals1.PICT_HEIGHT : 0;
  // Without the guard, filling in the height would recompute the width, and filling in the width
  // would recompute the height, so the size offered could differ from the one in the globals.
  guard_ = true;
  SpinHeight1->setValue(Globals1.PICT_HEIGHT);
  SpinWidth1->setValue(Globals1.PICT_WIDTH);
  guard_ = false;
  applyColours(this, resizeColoring());
  Globals1.CANCEL_FLG = false;
}

// For a picture of 800 x 600 the ratio is 1.333, so a height of 300 sets the width to 400. With
// the aspect box unchecked, or no known ratio, the width stays as it is.
void TReSize1::SpinHeight1Change() {
  if (guard_ || !CHKASPECT->isChecked() || originalRatio_ <= 0) return;
  // Setting the width fires SpinWidth1Change(), which would compute the height again from the
  // rounded width and could alter the number being typed.
  guard_ = true;
  SpinWidth1->setValue(int(std::lround(SpinHeight1->value() * originalRatio_)));
  guard_ = false;
}

void TReSize1::SpinWidth1Change() {
  if (guard_ || !CHKASPECT->isChecked() || ratio_ <= 0) return;
  guard_ = true;
  // The reverse step divides: at a ratio of 1.333 a width of 500 gives a height of 375. The box
  // limits the result to its range, so a very flat picture whose height rounds to 0 gets 1.
  SpinHeight1->setValue(int(std::lround(SpinWidth1->value() / ratio_)));
  guard_ = false;
}

bool TReSize1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The filter sits on the two size boxes. Since no button is auto-default, Enter would not
    // confirm the dialog without it; returning true ends the key's handling here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OKBtn1_Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TReSize1::OKBtn1_Click() {
  // The size reaches the caller through the same globals that offered it, so after OK the offered
  // values are gone.
  Globals1.PICT_HEIGHT = SpinHeight1->value();
  Globals1.PICT_WIDTH = SpinWidth1->value();
  Globals1.CANCEL_FLG = false;
  Globals1.RESAMPLE_FLG = CHKRESAMPLE->isChecked();
  accept();
}

void TReSize1::CancelBtn_Click() {
  Globals1.CANCEL_FLG = true;
  reject();
}

void TReSize1::HelpBtn_Click() { emit helpRequested(QString::fromLatin1(kPromptHelp)); }

// ---- motion blur

namespace {
// Serves both effect dialogs, which share no base class here: D must have members with these
// names, and all but Frame1, which is set here, must exist before the call.
template <typename D>
void effectLayout(D* d, QWidget* extra) {
  d->Frame1 = backgroundPanel(d);
  auto* layout = new QVBoxLayout(d->Frame1);
  // Adding a control to the panel's layout makes it a child of the panel, although it was created
  // with the dialog as its parent.
  layout->addWidget(d->TitleLabel);
  auto* views = new QHBoxLayout;
  views->addWidget(d->Image1);
  views->addWidget(d->Image2);
  // The stretch goes to the two views alone, so a larger dialog gives its extra height to the
  // pictures.
  layout->addLayout(views, 1);
  layout->addWidget(d->TrackBar1);
  layout->addWidget(d->TrackValue);
  if (extra) layout->addWidget(extra);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(d->OKBtn1);
  buttons->addWidget(d->CancelBtn);
  buttons->addWidget(d->HelpBtn);
  layout->addLayout(buttons);
  d->resize(560, 420);
}

// The track's end values, at its two ends under it.
QWidget* trackEnds(QWidget* parent, QLabel* low, QLabel* high) {
  auto* ends = new QWidget(parent);
  auto* row = new QHBoxLayout(ends);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(low);
  // The stretch between the labels pushes them apart to the two ends of the track.
  row->addStretch();
  row->addWidget(high);
  return ends;
}

PreviewLabel* preview(QWidget* parent, const char* name) {
  auto* p = new PreviewLabel(parent);
  p->setObjectName(QString::fromLatin1(name));
  return p;
}
}  // namespace

TADDBlur1::TADDBlur1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TADDBlur1"));
  setWindowTitle(QStringLiteral("Add Motion Blur"));
  // The dialog deletes itself when it closes, by OK as well as by Cancel. A caller must not use
  // the pointer afterwards and finds the results in Globals1.
  setAttribute(Qt::WA_DeleteOnClose);
  TitleLabel = label(this, "TitleLabel");
  Image1 = preview(this, "Image1");
  Image2 = preview(this, "Image2");
  TrackBar1 = track(this);
  TrackValue = label(this, "TrackValue");
  Gauge1 = new QDial(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setRange(-360, 360);
  Gauge1->setNotchesVisible(true);
  DialValue = label(this, "DialValue");
  OKBtn1 = button(this, "OKBtn1", QStringLiteral("OK"), QStringLiteral("Set Image Effect"));
  CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"),
                     QStringLiteral("Close Image Effect Window without setting Effect"));
  HelpBtn = button(this, "HelpBtn", QStringLiteral("Help"));
  MinLabel = label(this, "MinLabel");
  MaxLabel = label(this, "MaxLabel");
  auto* below = new QWidget(this);
  auto* column = new QVBoxLayout(below);
  column->setContentsMargins(0, 0, 0, 0);
  // The end values sit directly under the track and the dial below them; effectLayout() takes the
  // whole block as its one extra widget.
  column->addWidget(trackEnds(below, MinLabel, MaxLabel));
  auto* dialRow = new QHBoxLayout;
  dialRow->addWidget(Gauge1);
  dialRow->addWidget(DialValue);
  column->addLayout(dialRow);
  effectLayout(this, below);
  connect(TrackBar1, &QSlider::valueChanged, this, &TADDBlur1::TrackBar1Change);
  connect(Gauge1, &QDial::valueChanged, this, &TADDBlur1::Gauge1ValueChanged);
  connect(OKBtn1, &QPushButton::clicked, this, &TADDBlur1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TADDBlur1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TADDBlur1::HelpBtnClick);
}

void TADDBlur1::FormShow() {
  Globals1.CANCEL_FLG = false;
  applyColours(this, effectColoring());
  QFont bold = DialValue->font();
  bold.setBold(true);
  // The bold face is set after the colours, since the table leaves this label out of its bold
  // list.
  DialValue->setFont(bold);
  TitleLabel->setText(QStringLiteral("Add Motion Blur to Image"));
  // The blockers last until the end of the function, so setting the controls does not blur a
  // picture that is not loaded yet. The fields and labels the handlers would have updated are
  // therefore set by hand below.
  const QSignalBlocker b1(TrackBar1), b2(Gauge1);
  TrackBar1->setRange(3, 100);
  TrackBar1->setTickInterval(5);
  TrackBar1->setPageStep(5);
  MinLabel->setText(QStringLiteral("3"));
  MaxLabel->setText(QStringLiteral("100"));
  TrackBar1->setValue(3);
  Gauge1->setValue(0);
  // These must equal the values given to the track and the dial: OK stores the fields, not the
  // controls, and would otherwise return a stale radius or angle if the user moved nothing.
  radius_ = 3;
  angle_ = 0;
  DialValue->setText(QStringLiteral("0"));
  TrackValue->setText(QStringLiteral("3"));
  work_ = readWork(effectWorkPicture());
  Image1->setImage(work_);
  // The second view starts with the plain picture; the blur appears in it at the first move of a
  // control.
  Image2->setImage(work_);
}

// Blurs the untouched work picture with both current values, so moving the dial after the track
// does not blur an already blurred image.
void TADDBlur1::refresh() { Image2->setImage(edit::motionBlur(work_, angle_, radius_)); }

void TADDBlur1::TrackBar1Change() {
  radius_ = TrackBar1->value();
  refresh();
  TrackValue->setText(QString::number(radius_));
}

// The dial changes only the angle and reuses the last radius, as the track does the other way
// round.
void TADDBlur1::Gauge1ValueChanged() {
  angle_ = Gauge1->value();
  refresh();
  DialValue->setText(QString::number(angle_));
}

// CANCEL_FLG still holds the false that FormShow() gave it, so only the Cancel button has to write
// it.
void TADDBlur1::OKBtn1Click() {
  Globals1.BLUR_RADIUS = radius_;
  Globals1.BLUR_ANGLE = angle_;
  accept();
}

void TADDBlur1::CancelBtnClick() {
  Globals1.CANCEL_FLG = true;
  reject();
}

void TADDBlur1::HelpBtnClick() { emit helpRequested(QString::fromLatin1(kPromptHelp)); }

// ---- median, sharpen, wave

TAddEffect1::TAddEffect1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAddEffect1"));
  setWindowTitle(QStringLiteral("Add Image Effect"));
  // As with the blur window, closing deletes the dialog, and the chosen level remains in Globals1.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  TitleLabel = label(this, "TitleLabel");
  Image1 = preview(this, "Image1");
  Image2 = preview(this, "Image2");
  TrackBar1 = track(this);
  TrackValue = label(this, "TrackValue");
  MinLabel = label(this, "MinLabel");
  MaxLabel = label(this, "MaxLabel");
  OKBtn1 = button(this, "OKBtn1", QStringLiteral("OK"), QStringLiteral("Set Image Effect"));
  CancelBtn = button(this, "CancelBtn", QStringLiteral("Cancel"),
                     QStringLiteral("Close Image Effect Window without setting Effect"));
  HelpBtn = button(this, "HelpBtn", QStringLiteral("Help"));
  // This dialog has no dial, so the row of end values is all that goes between the track and the
  // buttons.
  effectLayout(this, trackEnds(this, MinLabel, MaxLabel));
  connect(TrackBar1, &QSlider::valueChanged, this, &TAddEffect1::TrackBar1Change);
  connect(OKBtn1, &QPushButton::clicked, this, &TAddEffect1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TAddEffect1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TAddEffect1::HelpBtnClick);
}

// A code not listed returns the picture as it came. The track gives a single value; the median
// takes a fixed 5 beside it.
QImage TAddEffect1::applyEffect(const QString& code, const QImage& in, int v) {
  if (code == u"N") return edit::wave(in, v, v, 0);
  if (code == u"M") return edit::median(in, v, 5);
  if (code == u"S") return edit::sharpen(in, v);
  return in;
}

void TAddEffect1::FormShow() {
  Globals1.CANCEL_FLG = false;
  struct Row {
    const char* code;
    const char* title;
    int low, high;
  };
  static const Row rows[] = {{"N", "Remove Noise from Image", 0, 100},
                             {"M", "Image Median", 1, 100},
                             {"S", "Image Sharpen", 0, 100}};
  // Keeps TrackBar1Change() from running on the picture of an earlier showing while the range is
  // set; the value label is filled in below for the same reason.
  const QSignalBlocker blocker(TrackBar1);
  for (const Row& row : rows) {
    // EFFECT_CODE picks the row and must be one of the codes applyEffect() knows. Without a match
    // the title, range and end labels stay as they were.
    if (Globals1.EFFECT_CODE != QLatin1String(row.code)) continue;
    TitleLabel->setText(QString::fromLatin1(row.title));
    TrackBar1->setRange(row.low, row.high);
    // The track starts at the low end, which is 1 for the median and 0 for the other two.
    TrackBar1->setValue(row.low);
    MinLabel->setText(QString::number(row.low));
    MaxLabel->setText(QString::number(row.high));
  }
  TrackBar1->setTickInterval(5);
  TrackBar1->setPageStep(5);
  applyColours(this, effectColoring());
  TrackValue->setText(QString::number(TrackBar1->value()));
  work_ = readWork(effectWorkPicture());
  Image1->setImage(work_);
  Image2->setImage(work_);
}

void TAddEffect1::TrackBar1Change() {
  const int v = TrackBar1->value();
  // If the work picture could not be read, the views stay empty and no filter is called, while the
  // number beside the track still follows it.
  if (!work_.isNull()) Image2->setImage(applyEffect(Globals1.EFFECT_CODE, work_, v));
  TrackValue->setText(QString::number(v));
}

void TAddEffect1::OKBtn1Click() {
  const int v = TrackBar1->value();
  // Each code has a level of its own in the globals, so setting one effect leaves the levels last
  // chosen for the others untouched.
  if (Globals1.EFFECT_CODE == u"N") Globals1.NOISE_LEVEL = v;
  if (Globals1.EFFECT_CODE == u"M") Globals1.MEDIAN_LEVEL = v;
  if (Globals1.EFFECT_CODE == u"S") Globals1.SHARPEN_LEVEL = v;
  accept();
}

void TAddEffect1::CancelBtnClick() {
  // The flag is set before the dialog closes, so it is already in place when the caller regains
  // control; the levels are not written.
  Globals1.CANCEL_FLG = true;
  reject();
}

void TAddEffect1::HelpBtnClick() { emit helpRequested(QStringLiteral("Viewing Pictures and Images.htm")); }

}  // namespace vardex
