#pragma once
#include <QString>

namespace vardex {

// The one way the program hands a file to the program the desktop associates with it (the
// classic "open with its server"). Only an existing regular file that is neither executable nor a
// launcher (".desktop", programs and scripts by content) is handed over, through the desktop's
// open (never a shell). Returns true when it was handed over. Failures are silent, as the menu
// command asks; callers that want to tell the user check ui::launchRefusal first.
bool OpenWithOleServer(const QString& path);

}  // namespace vardex
