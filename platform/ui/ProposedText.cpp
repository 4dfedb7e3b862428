#include "platform/ui/ProposedText.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

class SelectOnEntry : public QObject {
 public:
  explicit SelectOnEntry(QLineEdit* edit) : QObject(edit) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // After the event: a click places the cursor once it has given the focus.
      QPointer<QLineEdit> edit = static_cast<QLineEdit*>(watched);
      QTimer::singleShot(0, edit, [edit] {
        // A text the user changed is edited where it is clicked, as in any box.
        if (edit && edit->hasFocus() && !edit->isModified()) edit->selectAll();
      });
    }
    return false;
  }
};

}  // namespace

void selectProposalOnEntry(QLineEdit* edit) { edit->installEventFilter(new SelectOnEntry(edit)); }

}  // namespace ui
