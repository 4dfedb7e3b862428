/*
 * Turns a gradient into a brush or a style-sheet value, and paints a frame with one behind a
 * caption. Setters store their value and schedule a repaint; those that can change the wanted size
 * also notify the layout. With word wrap on, measuring and painting share one line-breaking
 * helper, so the height asked for matches the lines drawn at that width.
 */
#include "vardex/settings/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace vardex {

namespace {

// Both mirror colours must be valid; with just one set, the gradient stays a plain run over the
// whole height.
bool mirrored(const Gradient& g) { return g.mirrorFrom.isValid() && g.mirrorTo.isValid(); }

constexpr int kSideMargin = 8;
constexpr int kVerticalMargin = 12;

// Lays the caption out in lines of a width; draws them from a top left when a painter is given.
// Returns the height of the lines.
qreal layCaption(const QString& caption, const QFont& font, qreal width, QPainter* painter = nullptr,
                 QPointF at = {}) {
  QString text = caption;
  // QTextLayout does not break at a newline character, only at the Unicode line separator.
  text.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // A panel narrower than its two margins gives a zero or negative width, so at least 1 is used.
    line.setLineWidth(qMax<qreal>(1, width));
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  if (painter) layout.draw(painter, at);
  return height;
}

}  // namespace

QBrush gradientBrush(const Gradient& g) {
  QLinearGradient linear(0, 0, 0, 1);
  // Coordinates are fractions of the filled shape, so one brush fits a panel of any height.
  linear.setCoordinateMode(QGradient::ObjectMode);
  linear.setColorAt(0, g.from);
  if (mirrored(g)) {
    // Two stops this close make a sharp edge at the middle; a second colour set at exactly 0.5
    // would replace the first.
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

void GradientPanel::setWordWrap(bool on) {
  wordWrap_ = on;
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(on);
  setSizePolicy(policy);
  updateGeometry();
  update();
}

QSize GradientPanel::sizeHint() const {
  const QFontMetrics metrics(font());
  if (wordWrap_) {
    // Asks for no more width than a short line; the height follows the width it gets.
    const int width = qMin(metrics.horizontalAdvance(caption_), metrics.averageCharWidth() * 30) + 24;
    // The hint adds 24 but wrapping takes off 16, so a short caption keeps 8 spare pixels: 100
    // wide asks for 124 and is laid out in 108, on one line.
    return {width, heightForWidth(width)};
  }
  return {metrics.horizontalAdvance(caption_) + 24, metrics.height() + 12};
}

QSize GradientPanel::minimumSizeHint() const {
  if (!wordWrap_) return QFrame::minimumSizeHint();
  const QFontMetrics metrics(font());
  return {metrics.averageCharWidth() * 4 + 24, metrics.height() + kVerticalMargin};
}

int GradientPanel::heightForWidth(int width) const {
  if (!wordWrap_) return QFrame::heightForWidth(width);
  const QFontMetrics metrics(font());
  const qreal lines = caption_.isEmpty() ? metrics.height()
                                         : layCaption(caption_, font(), width - 2 * kSideMargin);
  // Three lines of 15 give 45 + 12 = 57; an empty caption still counts as one line.
  return qMax(minimumHeight(), qCeil(lines) + kVerticalMargin);
}

void GradientPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect(), gradientBrush(gradient_));
  if (!caption_.isEmpty()) {
    painter.setPen(captionColor_);
    painter.setFont(font());
    if (wordWrap_) {
      const qreal width = this->width() - 2 * kSideMargin;
      const qreal height = layCaption(caption_, font(), width);
      // Centres the lines vertically; text taller than the panel starts at the top, so its
      // beginning stays visible.
      layCaption(caption_, font(), width, &painter,
                 QPointF(kSideMargin, qMax<qreal>(0, (this->height() - height) / 2)));
    } else {
      painter.drawText(rect().adjusted(kSideMargin, 0, -kSideMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       caption_);
    }
  }
  // The base class paints last, so that the gradient does not cover the frame.
  QFrame::paintEvent(event);
}

}  // namespace vardex
