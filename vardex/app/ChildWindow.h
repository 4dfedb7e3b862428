#pragma once
// What the frame asks of a child window beyond its being a widget: the file it shows, where its
// caption says more than the file's path, and work not yet written, settled before the program
// closes. A window that has neither implements neither.
#include <QObject>
#include <QString>

class QWidget;

namespace vardex {

// A child whose caption is not only the path of the file it shows.
class ShownFile {
 public:
  virtual ~ShownFile() = default;
  virtual QString shownFile() const = 0;
};

// The file or address a child window shows: what its entry in the window box, its item in the
// window list and the organizer take. A window that does not say otherwise shows its caption.
QString shownFileOf(const QWidget* child);

// Closes a child that shows nothing (its file could not be shown) once the dispatch that opened
// it has listed it, so its tab and its window-box entry go with it.
void closeOnceListed(QWidget* child);

// A child that can hold work not yet written to its file.
class UnsavedWork {
 public:
  virtual ~UnsavedWork() = default;
  virtual bool hasUnsavedWork() const = 0;
  // Asks once (Yes, No or Cancel) and saves or drops as answered. False when the user cancelled
  // or the save did not go through: the work stays as it was and the program stays open.
  virtual bool settleUnsavedWork() = 0;
  // The window goes after the user answered No: what it holds goes with it, and its own closing
  // asks nothing more.
  virtual void dropUnsavedWork() {}
};

// Settles the work of a child whose window closes on its own (its close box, Ctrl+F4, its tab):
// the one question Exit asks. True when the window may go.
bool settleBeforeClosing(QWidget* child);

// Watches the frames of the child windows in the multi-document area: a frame closed on its
// own settles its child's work first, and stays, with the work, when that is cancelled or the
// save fails.
class ClosingGuard : public QObject {
 public:
  using QObject::QObject;
  void watch(QWidget* frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// While the program's closing pass asks each window in turn, a window that loses its place as
// the active one leaves its work to the pass instead of saving on its own.
class SettlingPass {
 public:
  SettlingPass();
  ~SettlingPass();
  SettlingPass(const SettlingPass&) = delete;
  SettlingPass& operator=(const SettlingPass&) = delete;
  static bool running();
};

}  // namespace vardex
