#pragma once
#include <QString>
#include <QToolButton>

namespace vardex {

// A tool button named after its control, with its hint and a short caption.
inline QToolButton* makeButton(QWidget* parent, const char* name, const QString& hint,
                               const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setText(text);
  return b;
}

}  // namespace vardex
