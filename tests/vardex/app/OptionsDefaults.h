#pragma once
#include <QStringList>

// The 42 lines of "Options.INI" as a first start writes them.
inline const QStringList kDefaultOptionLines = {
    "", "", "0", "0", "0", "0", "0", " 2.20000000000000E+0000", " 2.20000000000000E+0000", "8",
    "500", "100", "400", "600", "9", "-600", "10", "10", "8388608", "8388608", "",
    "", "", "", "", "", "", "", "", "", "",  // TOEMAIL1..10
    "", "Arial", "Arial", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "TRUE"};
