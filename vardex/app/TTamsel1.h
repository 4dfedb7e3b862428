#pragma once
#include <QMainWindow>

namespace vardex {

// The classic edition's main window: child windows live in its multi-document area.
class TTamsel1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TTamsel1(QWidget* parent = nullptr);
};

}  // namespace vardex
