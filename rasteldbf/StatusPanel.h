#pragma once
#include <QLabel>

namespace rasteldbf {

// A status-bar panel that takes the room the bar gives it, never its text's width: a long path
// or damage reason is elided where it does not fit (the whole text is in the tooltip the window
// sets), so the window keeps its size.
class StatusPanel : public QLabel {
  Q_OBJECT
 public:
  StatusPanel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {}
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_;
};

}  // namespace rasteldbf
