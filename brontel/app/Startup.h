#pragma once

class QApplication;

namespace brontel {

// The program entry after the application object exists: creates the main window in the data
// root (the folder the program is started in), shows it and runs the event loop. Returns the
// process's exit status.
int runBrontel(QApplication& app);

}  // namespace brontel
