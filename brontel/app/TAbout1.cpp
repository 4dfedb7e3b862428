/*
 * Runs a small frameless dialog in which an endlessly looping animation turns a picture cube.
 * Showing the dialog sets a flag in the main window's shared state and starts the animation after
 * a short delay; hiding it clears the flag and stops the animation, so nothing is animated out of
 * sight. The cube starts with a picture painted in code, which Open replaces with an image file.
 */
#include "brontel/app/TAbout1.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QtMath>

#include "brontel/app/Controls.h"
#include "brontel/app/FileTypes.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/TTamsel1.h"
#include "platform/ui/Prompter.h"

namespace brontel {

// Painting the picture here means the cube needs no file to start with. The gradient must cover
// the whole image first, because a new QImage holds uninitialised pixels.
QImage builtInAboutPicture() {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 256);
  sky.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
  sky.setColorAt(1, QColor(0xf0, 0xc0, 0x70));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(40);
  f.setBold(true);
  p.setFont(f);
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Brontel\nExpress"));
  return image;
}

TAbout1::TAbout1(TTamsel1& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("TAbout1"));
  setWindowTitle(QStringLiteral("About Brontel Express"));
  setFixedSize(286, 468);
  setWindowFlag(Qt::FramelessWindowHint);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* column = new QVBoxLayout(this);
  auto* welcome = makeNamed<QLabel>(this, "WelcomeLabel");
  welcome->setText(QStringLiteral(
      "Welcome to Brontel Express 4.2. This File Manager/Explorer will Find, Organize, Calalog, "
      "View, Play, Print, EMail, and Share Files."));
  welcome->setWordWrap(true);
  welcome->setAlignment(Qt::AlignCenter);
  welcome->setFixedHeight(85);
  column->addWidget(welcome);
  cube_ = new CubeView(this);
  cube_->setPicture(builtInAboutPicture());
  column->addWidget(cube_, 1);
  auto* bottom = new QHBoxLayout;
  auto* open = makeButton(this, "OpenBtn", QStringLiteral("Open"),
                          QStringLiteral("Get a different Photo"));
  auto* cancel = makeButton(this, "CancelBtn", QStringLiteral("Cancel"),
                            QStringLiteral("Close About Window"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"),
                          QStringLiteral("More Information on Brontel Express"));
  for (QPushButton* b : {open, cancel, help}) {
    b->setFixedHeight(30);
    bottom->addWidget(b);
  }
  column->addLayout(bottom);

  // One turn takes 3000 ms at an even speed, so the angle is 90 after 750 ms. 360 is the same
  // position as 0, so the loop joins without a jump; -1 repeats it until stop().
  turn_ = new QVariantAnimation(this);
  turn_->setStartValue(0.0);
  turn_->setEndValue(360.0);
  turn_->setDuration(3000);
  turn_->setLoopCount(-1);
  connect(turn_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { cube_->setAngle(v.toDouble()); });

  connect(open, &QPushButton::clicked, this, &TAbout1::OpenBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TAbout1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TAbout1::HelpBtnClick);
}

void TAbout1::Form3DShow() {
  main_.ABOUTWIN_FLG = true;
  // The dialog may be hidden again before the 200 ms are over, hence the visibility test. If it is
  // hidden and shown again within that time, two timers are pending and the second finds the
  // animation running.
  QTimer::singleShot(200, this, [this] {
    if (isVisible() && turn_->state() != QAbstractAnimation::Running) turn_->start();
  });
}

void TAbout1::Form3DClose() {
  main_.ABOUTWIN_FLG = false;
  turn_->stop();
}

// Hooking the show and hide events keeps the flag and the animation right however the dialog is
// closed, by Cancel or by Escape.
void TAbout1::showEvent(QShowEvent* event) {
  Form3DShow();
  QDialog::showEvent(event);
}

void TAbout1::hideEvent(QHideEvent* event) {
  Form3DClose();
  QDialog::hideEvent(event);
}

void TAbout1::OpenBtnClick() {
  const QString path = ui::prompter().openFileName(this, QStringLiteral("Open"), QString(),
                                                   qtFilterText(main_, 8));
  if (path.isEmpty()) return;
  QImageReader reader(path);
  // Must precede read(): it applies the orientation stored in the file, so photos taken sideways
  // appear upright.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  // On failure the cube keeps the picture it had.
  if (image.isNull()) {
    ui::warning(this, QStringLiteral("About Brontel Express"),
                QStringLiteral("The picture \"%1\" cannot be shown: %2")
                    .arg(path, reader.errorString()));
    return;
  }
  cube_->setPicture(image);
}

void TAbout1::CancelBtnClick() { close(); }

void TAbout1::HelpBtnClick() {
  // showHelp picks its topic at once from the main window's state, so the flag has to be set
  // before the call.
  main_.ABOUTWIN_FLG = true;
  main_.HelpWin1()->showHelp(true);
}

}  // namespace brontel
