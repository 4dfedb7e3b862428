#pragma once
#include <QString>

namespace vardex {

// Why a file may not be handed to the desktop; empty when it may.
QString launchRefusal(const QString& path);

// The one way the program hands a file to the program the desktop associates with it (the
// classic "open with its server"). Only an existing regular file that is neither executable nor a
// launcher (".desktop", programs and scripts by content) is handed over, through the desktop's
// open (never a shell). Returns true when it was handed over. Failures are silent, as the menu
// command asks; callers that want to tell the user check launchRefusal first.
bool OpenWithOleServer(const QString& path);

}  // namespace vardex
