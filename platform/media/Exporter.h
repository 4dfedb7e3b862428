#pragma once
#include <QString>
#include <atomic>
#include <functional>

namespace media {

// A stretch of a local media file written as an AVI file: FFmpeg's own MPEG-4 encoder ("mpeg4") for the
// picture and 16-bit PCM for the sound, both kept at the source's size, rate and channels (at
// most two). The file is written beside the target under a temporary name and renamed into place
// only when it is complete, so a failure or a stop never leaves a half file or spoils an old one.
struct ExportRequest {
  QString source;
  QString target;
  double start = 0.0;  // seconds
  double end = -1.0;   // seconds; below 0: to the end of the source
  // Tests make the output fail as a full disk would: called before each write with the offset
  // and size; false makes that write fail.
  std::function<bool(long long offset, int size)> writeCheck;
};

struct ExportResult {
  bool ok = false;
  bool stopped = false;
  QString error;  // for the user, when neither ok nor stopped
};

// Runs on the calling thread (a worker: it takes as long as decoding and encoding the stretch).
// `progress` gets the share done, 0..1; `stop` (may be null) ends the work early.
ExportResult exportAvi(const ExportRequest& request, const std::function<void(double)>& progress = {},
                       const std::atomic<bool>* stop = nullptr);

}  // namespace media
