#include "rasteldbf/TRastel1.h"

namespace rasteldbf {

TRastel1::TRastel1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TRastel1"));
  setWindowTitle(QStringLiteral("RastelDBF"));
  resize(900, 600);
}

}  // namespace rasteldbf
