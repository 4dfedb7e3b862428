#pragma once
#include <QList>
#include <QRect>

namespace brontel {

// Where a window with the stored rectangle `wanted` goes: where it was when a screen still
// shows enough of it to grab; otherwise onto the primary screen, shrunk to fit when needed.
QRect placeOnScreens(const QRect& wanted, const QList<QRect>& screens, const QRect& primary);

}  // namespace brontel
