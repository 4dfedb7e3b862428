/*
 * Repeats pread and pwrite until the whole size is done, without moving the descriptor's own file
 * position. On false, part of the bytes may already have been transferred.
 */
#include "platform/dbf/FileIo.h"

#include <unistd.h>

#include <cerrno>

namespace dbf {

bool readFully(int fd, qint64 offset, char* into, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file ended before size bytes were read.
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool writeFully(int fd, qint64 offset, const char* from, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, from + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace dbf
