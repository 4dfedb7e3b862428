/*
 * Collects the facts about the current file and shows them in a dialog of nine fixed rows.
 * SetupImageProperties takes the path from Globals1, has describeFile turn it, the kind flags and
 * the decoded picture into plain texts, and copies those into the labels. The rows are tied
 * together by index alone, so captions, value labels and FileFacts::values must keep one order.
 * The colouring table refers to the widgets by object name, so the constructor has to give them
 * the names listed there.
 */
#include "vardex/viewers/picture/TProperties1.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/paths.h"
#include "platform/filters/Edits.h"
#include "vardex/app/FileTypes.h"
#include "vardex/app/Globals.h"
#include "vardex/catalog/CatalogTypes.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace {
const char* const kCaptions[] = {"Number of Bits per Bitmap:", "Color Count:", "Image Orientation:",
                                 "Image Height:", "Image Width:", "Minimum Image Bitmap Size:",
                                 "Image Design Information:", "Image X Resolution (DPI):",
                                 "Image Y Resolution (DPI):"};

const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table = [] {
    QStringList filled{"Label19", "Label20"}, captions;
    // These numbers must match the i + 1 the constructor puts into the object names.
    for (int i = 1; i <= 9; ++i) {
      filled << QStringLiteral("Value%1").arg(i);
      captions << QStringLiteral("Caption%1").arg(i);
    }
    const QStringList buttons{"OKBtn1", "CancelBtn", "HelpBtn"};
    colors::WindowColoring t{colors::Row::SelectWindow, true, {}, {}};
    t.controls = {{colors::Kind::HeaderPanel, {"Frame1"}},
                  {colors::Kind::GlowButton, buttons},
                  {colors::Kind::SmoothLabel, filled},
                  {colors::Kind::PlainLabel, captions}};
    t.boldList = buttons + filled + captions;
    return t;
  }();
  return table;
}

// An inch is 0.0254 metre: 3780 dots per metre give 96.012, so 96. Rounding matters: 2834 gives
// 71.98, which truncation would show as 71 instead of 72.
int dpi(int dotsPerMetre) { return int(std::lround(dotsPerMetre * 0.0254)); }
}  // namespace

int fileDepth(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8: return 8;
    // RGB32 takes 32 bits in memory, but its fourth byte carries no alpha, so it counts as 24.
    default: return image.hasAlphaChannel() ? 32 : 24;
  }
}

int orientationOf(const QString& path) {
  QImageReader reader(path);
  // Qt builds Rotate270 from mirror, flip and Rotate90, so a turn of 270 also gives 90, while 180
  // lacks that bit and gives 0.
  return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? 90 : 0;
}

FileFacts describeFile(const QString& path, const KindFlags& kind, const QImage& picture) {
  FileFacts f;
  f.title = path;
  // Without an extension only the title is filled.
  if (common::upperExtension(path).trimmed().isEmpty()) return f;
  const QFileInfo info(path);
  const qint64 size = info.exists() ? info.size() : 0;
  if (info.exists()) f.date = catalog::dateTextsOf(info.lastModified(), QLocale()).dateTimeCreated;
  if (!kind.IMAGEFILE_FLG) {
    if (kind.TEXTFILE_FLG || kind.DATABASE_FLG) {
      f.sizeCaption = QStringLiteral("File Disk Size:");
      // Row 5 has two uses: the bytes on disk here, under a changed caption, and the fixed minimum
      // size for pictures. A missing file shows 0.
      f.values[5] = QString::number(size);
    }
    return f;
  }
  // A null picture keeps its title and date, with all nine rows empty.
  if (picture.isNull()) return f;
  f.values = {QString::number(fileDepth(picture)),
              QString::number(filters::edit::countColours(picture)),
              QString::number(orientationOf(path)),
              QString::number(picture.height()),
              QString::number(picture.width()),
              QString::number(kMinimumBitmapSize),
              QStringLiteral("0"),
              QString::number(dpi(picture.dotsPerMeterX())),
              QString::number(dpi(picture.dotsPerMeterY()))};
  return f;
}

TProperties1::TProperties1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TProperties1"));
  setWindowTitle(QStringLiteral("File Properties"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  outer->addWidget(Frame1);
  auto* layout = new QGridLayout(Frame1);
  // The labels start as children of the dialog; adding them to Frame1's layout moves them onto the
  // panel.
  Label19 = new QLabel(this);
  Label19->setObjectName(QStringLiteral("Label19"));
  Label19->setWordWrap(true);
  layout->addWidget(Label19, 0, 0, 1, 2);
  // Grid row 0 holds the title, so value i sits in row i + 1; the date follows in row 10 and the
  // buttons in row 11.
  for (int i = 0; i < 9; ++i) {
    auto* c = new QLabel(QString::fromLatin1(kCaptions[i]), this);
    c->setObjectName(QStringLiteral("Caption%1").arg(i + 1));
    auto* v = new QLabel(this);
    v->setObjectName(QStringLiteral("Value%1").arg(i + 1));
    v->hide();
    layout->addWidget(c, i + 1, 0);
    layout->addWidget(v, i + 1, 1);
    captions << c;
    values << v;
  }
  Label20 = new QLabel(this);
  Label20->setObjectName(QStringLiteral("Label20"));
  layout->addWidget(Label20, 10, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  OKBtn1 = new QPushButton(QStringLiteral("OK"), this);
  OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
  OKBtn1->setToolTip(QStringLiteral("Close File Properties Window"));
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn = new QPushButton(QStringLiteral("Help"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  buttons->addWidget(OKBtn1);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  layout->addLayout(buttons, 11, 0, 1, 2);
  connect(OKBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(QStringLiteral("File Properties.htm")); });
}

void TProperties1::SetupImageProperties(const KindFlags& kind, const QImage& picture) {
  colors::applySchemeColoring(this, coloring(), Globals1);
  const FileFacts f = describeFile(Globals1.CURRENT_FILE, kind, picture);
  Label19->setText(f.title);
  Label20->setText(f.date);
  // Set on every fill, so a picture shown after a text file gets the default caption back.
  captions[5]->setText(f.sizeCaption);
  for (int i = 0; i < 9; ++i) {
    values[i]->setText(f.values[i]);
    values[i]->setVisible(!f.values[i].isEmpty());
  }
}

}  // namespace vardex
