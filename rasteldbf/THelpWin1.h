#pragma once
#include <QWidget>

class QPlainTextEdit;
class QStackedWidget;

namespace rasteldbf {

// The viewer's help window: a fixed text, shown modeless; it has no code of its own.
class THelpWin1 : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWin1(QWidget* parent = nullptr);

 private:
  QStackedWidget* Notebook1;
  QPlainTextEdit* Memo1;
};

}  // namespace rasteldbf
