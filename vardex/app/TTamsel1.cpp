#include "vardex/app/TTamsel1.h"

#include <QMdiArea>

namespace vardex {

TTamsel1::TTamsel1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TTamsel1"));
  setWindowTitle(QStringLiteral("Vardex"));
  setCentralWidget(new QMdiArea(this));
  resize(1200, 800);
}

}  // namespace vardex
