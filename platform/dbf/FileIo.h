#pragma once
#include <QtGlobal>

// Whole reads and writes at an offset, going on after short transfers and interruptions.
namespace dbf {

bool readFully(int fd, qint64 offset, char* into, qint64 size);
bool writeFully(int fd, qint64 offset, const char* from, qint64 size);

}  // namespace dbf
