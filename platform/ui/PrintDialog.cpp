/*
 * Hands the prompter a captureless lambda, usable as a plain function pointer, that returns true
 * only for an accepted dialog.
 */
#include "platform/ui/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/Prompter.h"

namespace ui {

void installPrintDialog() {
  setPrinterChooser([](QWidget* parent, QPrinter* printer) {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace ui
