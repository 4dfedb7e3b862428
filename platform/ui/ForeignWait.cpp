#include "platform/ui/ForeignWait.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

#include "platform/foreign/Reader.h"

namespace ui {

namespace {

class ProgressWaitScreen : public foreign::WaitScreen {
 public:
  void show(const QString& text, const std::function<void()>& stop) override {
    // A program without windows (a command-line tool or a test of the readers) links this too:
    // it has nothing to show the wait on.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    dialog_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
    dialog_->setObjectName(QStringLiteral("ForeignWait"));
    dialog_->setWindowTitle(QApplication::applicationName());
    dialog_->setLabelText(text.isEmpty() ? QApplication::translate("ui", "Reading the file...") : text);
    dialog_->setCancelButtonText(QApplication::translate("ui", "Stop"));
    dialog_->setRange(0, 0);  // how long a foreign file takes is not known in advance
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [stop] { stop(); });
    dialog_->show();
  }

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

void installForeignWaitScreen() {
  foreign::setWaitScreenFactory([] { return std::make_unique<ProgressWaitScreen>(); });
}

}  // namespace ui
