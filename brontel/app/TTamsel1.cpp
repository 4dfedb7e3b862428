#include "brontel/app/TTamsel1.h"

namespace brontel {

TTamsel1::TTamsel1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TTamsel1"));
  setWindowTitle(QStringLiteral("Brontel Express for Windows"));
  resize(1200, 800);
}

}  // namespace brontel
