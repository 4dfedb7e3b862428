#include "platform/ui/ForeignWait.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "platform/foreign/Reader.h"
#include "platform/foreign/TempFolder.h"

namespace ui {

namespace {

// Where the last wait window gave the keyboard back. The window system hands it over a moment
// later, so a wait that begins before it has (the read that follows a save) finds no window
// with the keyboard; it gives it back to the same place, or nobody would have it.
struct KeyboardGivenBack {
  QPointer<QWidget> window;
  QPointer<QWidget> focus;
};
KeyboardGivenBack& keyboardGivenBack() {
  static KeyboardGivenBack place;
  return place;
}

class ProgressWaitScreen : public foreign::WaitScreen {
 public:
  ~ProgressWaitScreen() override {
    if (!dialog_) return;
    dialog_.reset();
    // The user goes on where they were before the wait: the window and the control that had
    // the keyboard get it back.
    if (active_) {
      active_->activateWindow();
      keyboardGivenBack() = {active_, focus_};
    }
    if (focus_) focus_->setFocus(Qt::OtherFocusReason);
  }

  void show(const QString& text, const std::function<void()>& stop, bool takeFocus) override {
    // A program without windows (a command-line tool or a test of the readers) links this too:
    // it has nothing to show the wait on.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    active_ = QApplication::activeWindow();
    focus_ = QApplication::focusWidget();
    KeyboardGivenBack& givenBack = keyboardGivenBack();
    if (active_) {
      givenBack = {};
    } else if (takeFocus && givenBack.window && givenBack.window->isVisible()) {
      active_ = givenBack.window;
      focus_ = givenBack.focus;
    }
    dialog_ = std::make_unique<QProgressDialog>(active_.data());
    dialog_->setObjectName(QStringLiteral("ForeignWait"));
    dialog_->setWindowTitle(QApplication::applicationName());
    dialog_->setLabelText(text.isEmpty() ? QApplication::translate("ui", "Reading the file...") : text);
    dialog_->setCancelButtonText(QApplication::translate("ui", "Stop"));
    dialog_->setRange(0, 0);  // how long a foreign file takes is not known in advance
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    if (!takeFocus) {
      // The wait runs inside a handler (a grid's editor committing an edit): the editor keeps
      // the keyboard, so it is not closed under its own handler; Stop still takes a click.
      dialog_->setAttribute(Qt::WA_ShowWithoutActivating);
      dialog_->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [stop] { stop(); });
    dialog_->show();
  }

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  QPointer<QWidget> active_;
  QPointer<QWidget> focus_;
};

}  // namespace

void installForeignWaitScreen() {
  foreign::setWaitScreenFactory([] { return std::make_unique<ProgressWaitScreen>(); });
  // Once the program has its name (set after its application object is made), the temporary
  // folders a killed run of it left behind go.
  qAddPreRoutine([] { QTimer::singleShot(0, [] { foreign::removeStaleTempFolders(); }); });
}

}  // namespace ui
