#pragma once
#include <QString>
#include <QToolButton>

namespace vardex {

// A tool button as the forms make them: its documented name, its hint and a short caption.
inline QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& hint,
                                   const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setText(text);
  return b;
}

}  // namespace vardex
