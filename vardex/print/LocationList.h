#pragma once
#include <QString>
#include <QStringList>

#include "platform/print/PrintRun.h"

namespace vardex::printfile {

// What the location report lists: every file of one name (single-file mode) or every file whose
// name fits a ";"-separated list of wildcard masks (type mode), found under a root folder on its
// volume. Copies only: the worker reads nothing else.
struct LocationRequest {
  bool singleFile = false;
  QString fileName;  // single-file mode: the name, compared ignoring case
  QString mask;      // type mode: "*.JPG;*.JPEG", "*.*", or what the user typed
  QString root;
  QString workFile;  // "PrntFile.Txt" in the data folder
};

struct LocationResult {
  int files = 0;
  QString firstPath;  // the first path listed ("" when none)
  qint64 walkMs = 0;
};

// The masks of a pattern: its pieces between semicolons, empty pieces left out.
QStringList maskPieces(const QString& mask);
// Whether a file of that name belongs to the list; names are compared ignoring case, masks by
// the desktop's wildcard rule. An empty mask takes no file.
bool locationMatches(const LocationRequest& request, const QStringList& masks, const QString& name);

// Walks the root (one volume, no symbolic-linked folders, regular files only) and writes each
// matching path once, as a UTF-8 line ending in CR LF, to the work file, which replaces the old
// one only when complete. False with *error when it cannot be written, or when stopped (no error
// then; the old file stays).
bool buildLocationList(const LocationRequest& request, const print::RunContext& context, LocationResult* result,
                       QString* error);

}  // namespace vardex::printfile
