#pragma once

class QWidget;

namespace vardex {
class FrameHost;
}

namespace vardex::mail {

// Makes the e-mail window and ties it to the program: help, files, the account window, the
// address book (whose Select fills this window's To field while it is open), the tips, the
// main window's chosen files and the private certificate authority of "Secrets.ini".
QWidget* createEMailWindow(FrameHost& host);

}  // namespace vardex::mail
