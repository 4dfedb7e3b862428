#pragma once
#include <QWidget>

namespace vardex {

// The loading window: borderless, on top, centred, from the start of the program to the end
// of the main window's first showing. No behaviour of its own.
class TLoadForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TLoadForm1(const QString& programFolder, QWidget* parent = nullptr);

 protected:
  // Steps aside for any dialog or message that start-up shows: on top of everything, it
  // would cover a question the user must answer.
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vardex
