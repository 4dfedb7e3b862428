/*
 * Three hand-painted widgets choose a colour by hue, by saturation and value, and by swatch. On
 * the first two, a press or left-button drag turns the pointer's position into colour components,
 * stores them, repaints and emits a signal. The setters store and repaint but emit nothing, so a
 * listener can call them without starting a signal loop. Nothing here links the strip to the
 * square: their owner passes the hue on.
 */
#include "brontel/app/ColorControls.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace brontel {

HueStrip::HueStrip(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(14);
  setCursor(Qt::CrossCursor);
}

void HueStrip::setHue(int hue) {
  hue_ = std::clamp(hue, 0, 359);
  update();
}

void HueStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, width(), 0);
  // Seven stops 60 degrees apart; the last is held at 359 because QColor takes no hue of 360.
  for (int h = 0; h <= 6; ++h) g.setColorAt(h / 6.0, QColor::fromHsv(std::min(h * 60, 359), 255, 255));
  p.fillRect(rect(), g);
  const int x = width() > 1 ? hue_ * (width() - 1) / 359 : 0;
  p.setPen(Qt::black);
  p.drawRect(x - 1, 0, 2, height() - 1);
}

void HueStrip::pickAt(int x) {
  const int w = std::max(1, width() - 1);
  // A drag can run past the edges, hence the clamp. At width 181, x = 60 gives 60 * 359 / 180 =
  // 119, rounded down.
  setHue(std::clamp(x, 0, w) * 359 / w);
  emit huePicked(hue_);
}

void HueStrip::mousePressEvent(QMouseEvent* e) { pickAt(e->position().toPoint().x()); }
void HueStrip::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) pickAt(e->position().toPoint().x());
}

SaturationSquare::SaturationSquare(QWidget* parent) : QWidget(parent) {
  setMinimumSize(120, 60);
  setCursor(Qt::CrossCursor);
}

void SaturationSquare::setHue(int hue) {
  hue_ = std::clamp(hue, 0, 359);
  update();
}

void SaturationSquare::setColor(const QColor& c) {
  const QColor hsv = c.toHsv();
  hue_ = std::max(0, hsv.hsvHue());  // a grey has no hue: keep red's
  saturation_ = hsv.hsvSaturation();
  value_ = hsv.value();
  update();
}

void SaturationSquare::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient across(0, 0, width(), 0);
  across.setColorAt(0, Qt::white);
  across.setColorAt(1, QColor::fromHsv(hue_, 255, 255));
  p.fillRect(rect(), across);
  // Black fading in downwards turns height into value. It must follow the opaque ramp, which would
  // otherwise cover it.
  QLinearGradient down(0, 0, 0, height());
  down.setColorAt(0, QColor(0, 0, 0, 0));
  down.setColorAt(1, Qt::black);
  p.fillRect(rect(), down);
  const int x = saturation_ * (width() - 1) / 255;
  const int y = (255 - value_) * (height() - 1) / 255;
  p.setPen(value_ > 128 ? Qt::black : Qt::white);
  p.drawEllipse(QPoint(x, y), 4, 4);
}

void SaturationSquare::pickAt(const QPoint& at) {
  const int w = std::max(1, width() - 1), h = std::max(1, height() - 1);
  saturation_ = std::clamp(at.x(), 0, w) * 255 / w;
  // Value falls as y grows: at height 101, y = 25 gives 255 - 63 = 192.
  value_ = 255 - std::clamp(at.y(), 0, h) * 255 / h;
  update();
  emit colorPicked(color());
}

void SaturationSquare::mousePressEvent(QMouseEvent* e) { pickAt(e->position().toPoint()); }
void SaturationSquare::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) pickAt(e->position().toPoint());
}

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) { setMinimumSize(40, 20); }

void ColorSwatch::setColor(const QColor& c) {
  color_ = c;
  update();
}

// Emits even when the colour is unchanged.
void ColorSwatch::pick(const QColor& c) {
  setColor(c);
  emit colorPicked(color_);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect().adjusted(0, 0, -1, -1), color_);
  p.setPen(palette().color(QPalette::WindowText));
  // The one-pixel pen reaches past the right and bottom edges, so the rectangle is shrunk to keep
  // the frame visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A click on the swatch takes its colour again (as the dialog's other two choosers do).
void ColorSwatch::mousePressEvent(QMouseEvent*) { emit colorPicked(color_); }

}  // namespace brontel
