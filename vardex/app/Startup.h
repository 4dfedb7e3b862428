#pragma once
#include <QStringList>

class QApplication;

namespace vardex {

// The program entry after the application object exists: shows the loading window, creates the main window and its tool windows, shows the main window and runs
// the event loop. Returns the process's exit status.
int runVardex(QApplication& app);

// The command-line arguments as the start-up opens them (web addresses unchanged, paths made
// absolute against startFolder).
QStringList startupArguments(const QStringList& arguments, const QString& startFolder);

}  // namespace vardex
