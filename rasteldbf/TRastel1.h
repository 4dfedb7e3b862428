#pragma once
#include <QMainWindow>

namespace rasteldbf {

// The table viewer's one window.
class TRastel1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TRastel1(QWidget* parent = nullptr);
};

}  // namespace rasteldbf
