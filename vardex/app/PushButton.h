#pragma once
#include <QBoxLayout>
#include <QPushButton>
#include <QString>

namespace vardex {

// A push button of a dialog's button row, under its documented name, added to the row.
inline QPushButton* addPushButton(QWidget* parent, QBoxLayout* row, const char* name,
                                  const QString& caption, const QString& hint = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) b->setToolTip(hint);
  row->addWidget(b);
  return b;
}

}  // namespace vardex
