#pragma once
#include <QIcon>

namespace vardex::distribute {

// The picture of a kind image (1 to 13) of the main window's table.
QIcon kindIcon(int image);

}  // namespace vardex::distribute
