/*
 * Lists the files that match a request into a work file and prints that file. listingFolders
 * supplies the folder list, writeListingFile tests each file in those folders and writes the
 * matching paths, and printFolderListing runs both and then prints the lines it reads back. All
 * steps share one ListingResult, which keeps what was reached even when a later step stops or
 * fails. A stop request is looked at during each step.
 */
#include "brontel/print/FolderListing.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include "brontel/browse/FolderRules.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "platform/finder/FolderFiles.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintJob.h"
#include "platform/print/UnitPage.h"
#include "platform/safefile/Replace.h"

namespace brontel {

using print::Outcome;

bool listingFolders(const ListingRequest& request, print::RunContext& context, ListingResult* result) {
  // A reused list is taken as it stands, neither sorted nor checked, and the walk flags in the
  // result keep their values.
  if (request.reuse) {
    result->folders = request.folders;
    return true;
  }
  QElapsedTimer clock;
  clock.start();
  finder::FolderWalk walk(request.capacity);
  walk.setLimit(request.limit);
  walk.isCancelled = [&] { return context.stopped(); };
  walk.onAdded = [&](const QString&, int slot, int) {
    // Reports one slot in 256, so that progress messages do not slow the walk.
    if (slot % 256 == 0) context.report(QStringLiteral("Listing folders - %1").arg(slot));
  };
  // Set before the walk starts, so a cancelled walk shows as walked but not complete, with
  // result->folders left untouched.
  result->walked = true;
  // The second look at the stop flag discards the list when the request came just as the walk
  // ended.
  const bool done = walk.walk(request.root, true) && !context.stopped();
  result->walkMs = clock.elapsed();
  if (!done) return false;
  result->complete = true;
  // Reaching the limit exactly also counts, even if the volume holds no further folder.
  result->limitReached = walk.count() >= request.limit;
  QStringList folders;
  folders.reserve(walk.count());
  for (int i = 0; i < walk.count(); ++i) folders << walk.at(i);
  // Ordinal (code-unit) order, as the shared folder list has always been kept.
  std::sort(folders.begin(), folders.end());
  result->folders = std::move(folders);
  return true;
}

bool listingMatches(const ListingRequest& request, const QString& name, const QString& path) {
  // Applies to both kinds of listing and comes before either test: a path of 254 characters can
  // match, one of 255 cannot.
  if (path.size() >= kListingPathLimit) return false;
  if (request.singleFile) return name.compare(request.selectedFile, Qt::CaseInsensitive) == 0;
  return FilterFiles(request.tables, path, request.filterIndex);
}

// A stop returns false without setting *error, so the caller must ask the context to tell a stop
// from a failure.
bool writeListingFile(const ListingRequest& request, print::RunContext& context, ListingResult* result,
                      QString* error) {
  safefile::Replacement out(request.workFile);
  if (!out.open()) {
    *error = out.failure();
    return false;
  }
  // Lines are gathered into blocks: the file takes each write as it comes.
  constexpr qsizetype kBlock = 1 << 16;
  QByteArray block;
  result->matches = 0;
  int seen = 0;
  for (const QString& folder : result->folders) {
    if (folder.isEmpty()) continue;
    if (context.stopped()) {
      out.cancel();
      return false;
    }
    if (++seen % 256 == 0) context.report(QStringLiteral("Listing files - folder %1").arg(seen));
    for (const QString& name : finder::filesIn(folder)) {
      const QString path = common::joinPath(folder, name);
      if (!listingMatches(request, name, path)) continue;
      block += path.toUtf8();
      block += "\r\n";
      ++result->matches;
    }
    // Tested once per folder, so a block can grow past 65536 bytes by the paths of the folder just
    // read.
    if (block.size() >= kBlock) {
      if (out.write(block) != block.size()) break;  // the failure is kept; commit refuses
      block.clear();
    }
  }
  // Writes what is left below a full block; a short listing is written here in one piece.
  if (!block.isEmpty()) out.write(block);
  if (!out.commit()) {
    *error = out.failure();
    return false;
  }
  return true;
}

print::Outcome printFolderListing(print::PrintJob& job, print::RunContext& context, const ListingRequest& request,
                                  ListingResult* result) {
  if (!listingFolders(request, context, result)) return {Outcome::Status::Stopped, {}};
  QString error;
  // The stop is tested first, because in that case error is still empty.
  if (!writeListingFile(request, context, result, &error))
    return context.stopped() ? Outcome{Outcome::Status::Stopped, {}} : Outcome{Outcome::Status::Failed, error};
  // The note goes with both the empty and the printed outcome, so the user learns in either case
  // that folders may have been left out.
  const QString limitNote =
      result->limitReached ? QStringLiteral(" The folder walk stopped at the limit of %1 folders.").arg(request.limit)
                           : QString();
  if (result->matches == 0) {
    return {Outcome::Status::Empty,
            QStringLiteral("No file matched; no document was sent to the printer.") + limitNote};
  }
  QElapsedTimer clock;
  clock.start();
  // Opened before job.begin, so an unreadable work file ends the run before a document is started.
  QFile in(request.workFile);
  if (!in.open(QIODevice::ReadOnly))
    return {Outcome::Status::Failed,
            QStringLiteral("The listing file %1 cannot be read: %2").arg(request.workFile, in.errorString())};
  if (!job.begin(request.title)) return {Outcome::Status::Failed, job.errorString()};
  print::UnitPage page(job);
  const auto header = [&] {
    print::listingHeader(page, request.factor);
    context.report(QStringLiteral("Printing page %1").arg(job.pages()));
  };
  while (!in.atEnd()) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    QByteArray raw = in.readLine();
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    if (!page.breakIfDue(print::UnitPage::kLineMargin, header)) return {Outcome::Status::Failed, job.errorString()};
    page.Y += 2000;
    page.textAt(2700, page.Y, common::decodeLine(raw));
  }
  result->printMs = clock.elapsed();
  // The note starts with a blank to follow another sentence; here it stands alone, so the blank is
  // trimmed. It is empty when the limit was not reached.
  return {Outcome::Status::Printed, limitNote.trimmed()};
}

}  // namespace brontel
