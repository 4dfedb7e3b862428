#pragma once
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace brontel {

// Every documented control is made through these, so its objectName is always its name.
template <typename W, typename... Args>
W* makeNamed(QWidget* parent, const char* name, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline QPushButton* makeButton(QWidget* parent, const char* name, const QString& text,
                               const QString& hint = {}) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

}  // namespace brontel
