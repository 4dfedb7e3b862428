#pragma once
#include <QPointer>
#include <QWidget>

namespace media {

class Player;

// Paints the player's newest picture, as large as fits while keeping its shape, on black.
class VideoView : public QWidget {
  Q_OBJECT
 public:
  explicit VideoView(QWidget* parent = nullptr);
  void setPlayer(Player* player);
  Player* player() const { return player_; }
  // Where the picture lands inside a widget of the given size.
  static QRect fitRect(const QSize& area, double aspect);
  // Smooth scaling is off by default: sharp pixels and less work per frame.
  void setSmooth(bool smooth) { smooth_ = smooth; }
  // Fitting the widget (the default), or at its own size (100 %) in the middle.
  void setFit(bool fit);
  bool fit() const { return fit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<Player> player_;
  QMetaObject::Connection connection_;
  bool smooth_ = false;
  bool fit_ = true;
};

}  // namespace media
