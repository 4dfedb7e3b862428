#pragma once

namespace ui {

// Makes DesktopPrompter::choosePrinter show Qt's print dialog. The programs that print call it
// at start; it lives in platform_ui_print so that RastelDBF, which never prints, does not load
// Qt's printing library.
void installPrintDialog();

}  // namespace ui
