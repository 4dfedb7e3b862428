#pragma once
#include <QString>

namespace ui {

// Why a file may not be handed to the desktop's "open"; empty when it may. Only an existing
// regular file that is neither executable nor a launcher (".desktop", programs and scripts by
// content) is handed over. Both programs ask this before every hand-over.
QString launchRefusal(const QString& path);

}  // namespace ui
