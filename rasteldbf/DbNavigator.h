#pragma once
#include <QWidget>

class QToolButton;

namespace rasteldbf {

// The ten-button record navigator; each button carries its usual name (nbFirst ... nbRefresh)
// as objectName. It only says which button was pressed: the window does the work.
class DbNavigator : public QWidget {
  Q_OBJECT
 public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, Count };

  explicit DbNavigator(QWidget* parent = nullptr);
  QToolButton* button(Button b) const { return buttons_[b]; }
  void setEnabled(Button b, bool enabled);

 signals:
  void clicked(rasteldbf::DbNavigator::Button button);

 private:
  QToolButton* buttons_[Count] = {};
};

}  // namespace rasteldbf
