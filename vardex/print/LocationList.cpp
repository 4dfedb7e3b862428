/*
 * Searches a folder tree for files by name or mask and writes their paths to the work file. Each
 * file the finder returns passes through locationMatches, and the matches go into a replacement
 * that takes the old file's place only on commit. A stop or a write failure therefore leaves the
 * previous list in place.
 */
#include "vardex/print/LocationList.h"

#include <QElapsedTimer>

#include "platform/finder/WildFileFinder.h"
#include "platform/finder/Wildcard.h"
#include "platform/safefile/Replace.h"

namespace vardex::printfile {

QStringList maskPieces(const QString& mask) { return mask.split(u';', Qt::SkipEmptyParts); }

// In single-file mode the masks are not looked at. Otherwise the first mask that fits decides, so
// a file fitting two masks is still listed once.
bool locationMatches(const LocationRequest& request, const QStringList& masks, const QString& name) {
  if (request.singleFile) return !request.fileName.isEmpty() && name.compare(request.fileName, Qt::CaseInsensitive) == 0;
  for (const QString& m : masks)
    if (finder::wildcardMatch(m, name)) return true;
  return false;
}

bool buildLocationList(const LocationRequest& request, const print::RunContext& context, LocationResult* result,
                       QString* error) {
  QElapsedTimer clock;
  clock.start();
  safefile::Replacement out(request.workFile);
  if (!out.open()) {
    *error = out.failure();
    return false;
  }
  const QStringList masks = maskPieces(request.mask);
  *result = {};
  // An empty mask lists nothing: the walk is not worth making.
  const bool nothingToFind = request.singleFile ? request.fileName.isEmpty() : masks.isEmpty();
  // Skipping the walk still reaches the commit, so an empty request replaces an older list with an
  // empty one.
  if (!nothingToFind) {
    finder::WildFileFinder finder;
    finder.setStartFolder(request.root);
    finder.setRecurse(true);
    finder.isCancelled = [&context] { return context.stopped(); };
    QByteArray line;
    for (;;) {
      const finder::WildFileFinder::Step step = finder.next();
      if (step == finder::WildFileFinder::Step::Cancelled) {
        out.cancel();
        return false;
      }
      if (step == finder::WildFileFinder::Step::End) break;
      if (!locationMatches(request, masks, finder.fileName())) continue;
      const QString path = finder.fullPath();
      if (result->files == 0) result->firstPath = path;
      line = path.toUtf8();
      line += "\r\n";
      if (out.write(line) != line.size()) break;  // the commit refuses and says why
      ++result->files;
    }
  }
  result->walkMs = clock.elapsed();
  // Catches a stop made after the finder's last step, while the old file can still be kept. *error
  // is left untouched, so the caller must ask the context to tell a stop from a failure.
  if (context.stopped()) {
    out.cancel();
    return false;
  }
  if (!out.commit()) {
    *error = out.failure();
    return false;
  }
  return true;
}

}  // namespace vardex::printfile
