#pragma once

class QWidget;

namespace vardex {

class FrameHost;

// Puts the web download window in place of its stand-in among the tool windows.
void installTransferWindows(FrameHost& host);

// The FTP window, for the child factory.
QWidget* createFtpWindow(FrameHost& host);

}  // namespace vardex
