#pragma once
#include <QString>
#include <QStringList>

#include "brontel/app/FileTypes.h"
#include "platform/finder/FolderWalk.h"
#include "platform/print/PrintRun.h"

namespace brontel {

// A printed list of every location of one file name, or of every file of one type, on the
// current volume. The worker lists the volume's folders with a walk of its own (or reuses the
// complete list of an earlier listing), writes every matching path as one line of the work file
// and prints that file, 47 lines to a page.
struct ListingRequest {
  bool singleFile = false;  // one file name (selectedFile), else one file type (filterIndex)
  QString selectedFile;
  int filterIndex = 0;
  QString title;            // "Print - " + the file name or the type's label
  FileTypeTables tables;    // for the type test
  QString root;             // the current volume's root, "/"-terminated
  int limit = finder::FolderWalk::kDefaultLimit;  // TOTFINDARR
  int capacity = finder::FolderWalk::kSlots;
  bool reuse = false;       // folders holds a complete list to use as it is
  QStringList folders;
  QString workFile;         // "PrntFile.Txt" in the data root
  double factor = 4;
};

struct ListingResult {
  bool walked = false;        // the folders were listed afresh
  bool complete = false;      // ... and the walk ran to its end, uncancelled
  bool limitReached = false;  // ... and it stopped at the folder limit
  QStringList folders;        // the list used, in ordinal order
  int matches = 0;
  qint64 walkMs = 0, printMs = 0;
};

// Paths of 255 characters or more are passed over.
inline constexpr int kListingPathLimit = 255;

// The folders of a listing: the given ones when reused, else a fresh walk from the root (the
// root at slot 0), sorted ordinally. False when stopped.
bool listingFolders(const ListingRequest& request, print::RunContext& context, ListingResult* result);
// Whether one file of a folder belongs to the listing.
bool listingMatches(const ListingRequest& request, const QString& name, const QString& path);
// Writes the matching paths of the folders to the work file (UTF-8, CR LF); the count in
// result->matches. False with *error when the file cannot be written, or when stopped.
bool writeListingFile(const ListingRequest& request, print::RunContext& context, ListingResult* result,
                      QString* error);
// The whole job: folders, work file, print.
print::Outcome printFolderListing(print::PrintJob& job, print::RunContext& context, const ListingRequest& request,
                                  ListingResult* result);

}  // namespace brontel
