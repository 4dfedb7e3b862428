#pragma once
#include <QString>
#include <atomic>

namespace finder {
class WildFileFinder;
}

namespace vardex {

// What a find run is given, copied when the run is made.
struct FindRequest {
  QString mask;        // ";"-separated wildcard mask (FIND_MASK)
  int typeIndex = 0;   // filter entry (FINDTYPE_INDEX); nameEntry for a typed name
  int nameEntry = 37;  // TOTAL_FILTERS
};

struct FindOutcome {
  bool stopped = false;  // the stop flag ended the run: nothing is to be shown
  QString path;          // the file found ("" when nothing matches anywhere)
};

// The kind of search a mask makes.
enum class FindKind { Type, Prefix, Name };
FindKind findKindOf(const FindRequest& request);

// One find run on the finder, from where it stands: walks to the next folder that holds a match
// and leaves that folder, so the next run goes on in the folder after it. A run that finds
// nothing more walks the rest of the tree and one more full pass (so a match before the old
// position is found again), then ends with no path. A name search (a typed name without a
// star) ends at the next file so named.
// Plain code: the caller runs it on a worker thread; stop is read before each entry.
FindOutcome runFind(finder::WildFileFinder& finder, const FindRequest& request,
                    const std::atomic<bool>& stop);

}  // namespace vardex
