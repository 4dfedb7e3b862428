#pragma once
#include <QString>

namespace vardex {

class FrameHost;

// Hands a file the user selected in the main window (file list, catalog tree or organizer tree)
// to the windows in automatic mode: the organizer editor while ORGNAUTO_FLG is set and it is
// visible, else the distribution window while DISTAUTO_FLG is set and it is visible. Failures
// are ignored there. True when a window in automatic mode took the selection (whether or not
// it added the file), so the caller does not treat it as a plain selection.
bool handToAutomaticWindows(FrameHost& host, const QString& path);

// The two hand-overs on their own, for a caller that feeds both windows (the catalog tree):
// each does nothing unless its flag is set and its window is visible.
void handToAutomaticOrganizer(FrameHost& host, const QString& path);
void handToAutomaticDistribution(FrameHost& host, const QString& path);

}  // namespace vardex
