/*
 * Paints a picture scaled to the widget with its proportions kept.
 */
#include "brontel/viewers/SlideView.h"

#include <QPainter>

namespace brontel {

SlideView::SlideView(QWidget* parent) : QWidget(parent) {
  // Tells Qt that paintEvent covers the whole widget, so the black fill has to come before the
  // early return for a null picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SlideView::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void SlideView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, fitted != picture_.size());
  painter.drawImage(target, picture_);
}

}  // namespace brontel
