#include "vardex/settings/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace vardex {

namespace {

bool mirrored(const Gradient& g) { return g.mirrorFrom.isValid() && g.mirrorTo.isValid(); }

}  // namespace

QBrush gradientBrush(const Gradient& g) {
  QLinearGradient linear(0, 0, 0, 1);
  linear.setCoordinateMode(QGradient::ObjectMode);
  linear.setColorAt(0, g.from);
  if (mirrored(g)) {
    linear.setColorAt(0.4999, g.to);
    linear.setColorAt(0.5, g.mirrorFrom);
    linear.setColorAt(1, g.mirrorTo);
  } else {
    linear.setColorAt(1, g.to);
  }
  return QBrush(linear);
}

QString gradientStyle(const Gradient& g) {
  if (mirrored(g)) {
    return QStringLiteral(
               "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.4999 %2, stop:0.5 %3, "
               "stop:1 %4)")
        .arg(g.from.name(), g.to.name(), g.mirrorFrom.name(), g.mirrorTo.name());
  }
  return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
      .arg(g.from.name(), g.to.name());
}

GradientPanel::GradientPanel(QWidget* parent) : QFrame(parent) {
  setMinimumHeight(24);
}

void GradientPanel::setGradient(const Gradient& gradient) {
  gradient_ = gradient;
  update();
}

void GradientPanel::setCaption(const QString& caption) {
  caption_ = caption;
  updateGeometry();
  update();
}

void GradientPanel::setCaptionColor(const QColor& color) {
  captionColor_ = color;
  update();
}

QSize GradientPanel::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(caption_) + 24, metrics.height() + 12};
}

void GradientPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect(), gradientBrush(gradient_));
  if (!caption_.isEmpty()) {
    painter.setPen(captionColor_);
    painter.setFont(font());
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, caption_);
  }
  QFrame::paintEvent(event);
}

}  // namespace vardex
