#pragma once
#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <initializer_list>

#include "vardex/app/ToolButton.h"

namespace vardex {

// A dialog's push button: its control name, caption, hint and handler.
template <class Dialog>
struct DialogButton {
  const char* name;
  const char* text;
  const char* hint;
  void (Dialog::*slot)();
};

// Adds the buttons to a row; none takes Enter by default (the edits have their own handling).
template <class Dialog>
void addDialogButtons(Dialog* dialog, QBoxLayout* row,
                      std::initializer_list<DialogButton<Dialog>> buttons) {
  for (const DialogButton<Dialog>& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), dialog);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(QString::fromLatin1(b.hint));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, b.slot);
    row->addWidget(button);
  }
}

}  // namespace vardex
