#pragma once
#include <QMainWindow>

namespace brontel {

// The main window and the program's shared state.
class TTamsel1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TTamsel1(QWidget* parent = nullptr);
};

}  // namespace brontel
