#pragma once
#include <QColor>
#include <QWidget>

namespace brontel {

// The options dialog's colour choosers, chained: the hue strip gives the square its hue, the
// square (saturation across, brightness down) gives the swatch its colour, and the swatch holds
// the colour the dialog reads.

// A strip of every hue; a press or drag picks one.
class HueStrip : public QWidget {
  Q_OBJECT
 public:
  explicit HueStrip(QWidget* parent = nullptr);
  int hue() const { return hue_; }
  void setHue(int hue);  // 0..359; emits nothing
  QSize sizeHint() const override { return {220, 18}; }

 signals:
  void huePicked(int hue);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void pickAt(int x);
  int hue_ = 0;
};

// Saturation and brightness of one hue; a press or drag picks a colour.
class SaturationSquare : public QWidget {
  Q_OBJECT
 public:
  explicit SaturationSquare(QWidget* parent = nullptr);
  QColor color() const { return QColor::fromHsv(hue_, saturation_, value_); }
  void setHue(int hue);            // keeps saturation and brightness; emits nothing
  void setColor(const QColor& c);  // emits nothing
  QSize sizeHint() const override { return {220, 120}; }

 signals:
  void colorPicked(const QColor& color);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void pickAt(const QPoint& p);
  int hue_ = 0;
  int saturation_ = 0;
  int value_ = 0;
};

// The swatch holding the chosen colour.
class ColorSwatch : public QWidget {
  Q_OBJECT
 public:
  explicit ColorSwatch(QWidget* parent = nullptr);
  QColor color() const { return color_; }
  // A colour chosen (by the square, or by a test): shown and announced.
  void pick(const QColor& c);
  // A colour shown without announcing it (the dialog filling itself).
  void setColor(const QColor& c);
  QSize sizeHint() const override { return {60, 24}; }

 signals:
  void colorPicked(const QColor& color);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QColor color_ = Qt::black;
};

}  // namespace brontel
