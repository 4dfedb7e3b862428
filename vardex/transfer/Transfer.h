#pragma once

class QWidget;

namespace vardex {

class TTamsel1;

// Puts the web download window in place of its stand-in among the tool windows.
void installTransferWindows(TTamsel1& main);

// The FTP window, for the child factory.
QWidget* createFtpWindow(TTamsel1& main);

}  // namespace vardex
