#pragma once
// A picture of a window with one of its menus open where the screen shows it: a menu may reach
// past the window's edge, so the picture grows to hold it, grey where neither is.
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

namespace testing_support {

inline QImage windowWithOpenMenu(QWidget& window, QMenu& menu) {
  const QImage whole = window.grab().toImage();
  const QPoint at = window.mapFromGlobal(menu.pos());
  QImage shot(qMax(whole.width(), at.x() + menu.width()), qMax(whole.height(), at.y() + menu.height()),
              QImage::Format_RGB32);
  shot.fill(Qt::darkGray);
  QPainter p(&shot);
  p.drawImage(0, 0, whole);
  p.drawImage(at, menu.grab().toImage());
  p.end();
  return shot;
}

}  // namespace testing_support
