#pragma once
#include <QString>

namespace brontel {

class TabHost;

// Opens a file with the program the desktop associates with it (the desktop's "open", never a
// shell), after the one launch check: programs, scripts and launchers are refused. Returns why
// the file was not handed over; empty when it was.
QString handToDesktop(const QString& path);

// The same, with the reason put in the status label. The Documents tab and the mail reader both
// hand files over through these.
bool ShellOpenFile(TabHost& host, const QString& path);

}  // namespace brontel
