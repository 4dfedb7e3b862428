/*
 * Paints the player's current picture centred on black. The frameChanged signal merely schedules a
 * repaint; paintEvent then fetches the image and aspect afresh, so several signals before one
 * paint cost one draw.
 */
#include "platform/media/VideoView.h"

#include <QPainter>
#include <cmath>

#include "platform/media/Player.h"

namespace media {

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole widget, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(64, 48);
}

void VideoView::setPlayer(Player* player) {
  disconnect(connection_);
  player_ = player;
  if (player) connection_ = connect(player, &Player::frameChanged, this, qOverload<>(&QWidget::update));
  update();
}

void VideoView::setFit(bool fit) {
  fit_ = fit;
  update();
}

QRect VideoView::fitRect(const QSize& area, double aspect) {
  if (area.isEmpty() || !(aspect > 0) || !std::isfinite(aspect)) return {};
  int w = area.width();
  // Full width is tried first: 800x400 at aspect 1.6 would need height 500, so it becomes 640x400
  // at x = 80.
  int h = int(std::lround(w / aspect));
  if (h > area.height()) {
    h = area.height();
    w = int(std::lround(h * aspect));
  }
  return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

void VideoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!player_) return;
  const QImage image = player_->currentImage();
  if (image.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
  QRect target = fitRect(size(), player_->displayAspect());
  if (!fit_) {
    const double aspect = player_->displayAspect() > 0 ? player_->displayAspect() : 1.0;
    // Keeps the image's pixel height and may exceed the widget; the offsets then turn negative and
    // the edges are cut evenly.
    const QSize natural(int(std::lround(image.height() * aspect)), image.height());
    target = QRect(QPoint((width() - natural.width()) / 2, (height() - natural.height()) / 2), natural);
  }
  painter.drawImage(target, image);
}

}  // namespace media
