#pragma once
// What a batch of the distribution window does to each file, apart from any window: the modes,
// the icon a file is listed with, the files that come along with a table, the targets of a run,
// its log lines and the name of the zip it makes.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "vardex/browse/KindImages.h"

namespace vardex::distribute {


enum class Mode { None, Copy, Move, Rename, Delete, Zip };

Mode modeOfLetter(const QString& letter);
QString letterOf(Mode mode);

// What each mode shows and keeps: the window's heading, the batch log's file name ("" for zip),
// the verb of its log lines (" Copied "; "" for delete), the status line's word ("Copied ") and
// its help page.
struct ModeTexts {
  QString heading;
  QString logName;
  QString verb;
  QString word;
  QString helpPage;
};
ModeTexts textsOf(Mode mode);

// One file of the list: its full path and the index of its kind image.
struct Entry {
  QString path;
  int image = 1;
  bool operator==(const Entry&) const = default;
};

// The kind image of a file by its extension (any case).
int imageForPath(const QString& path);

// The entries that adding path to the list brings, in order: none when the list already holds
// it (listed, exact text), when its name has no extension, or when something other than a
// regular file is there (a missing path is taken). A dBase table brings its memo file and index
// (dbf::companionsOf) and a Paradox table every file of its name when one is a ".PX"; what
// comes along is marked with the companion image.
QList<Entry> entriesToAdd(const QString& path, const std::function<bool(const QString&)>& listed);

// The target of each source in a copy, move, rename or delete run (same order). Rename numbers
// the files after the name part of the location; a run of files with the same name before the
// first dot shares one number.
QStringList batchTargets(Mode mode, const QStringList& sources, const QString& location);

// The folder a copy, move or rename run writes into, as the checks before a run test it: the
// location, or in rename mode its part up to the last "/".
QString checkedFolder(Mode mode, const QString& location);

// The date and time of a log line: the short date, a blank, the long time without its zone.
QString logTime(const QDateTime& when);
// "File: <source>--><target> at <when> -<verb>", with " - NOT" for a file not done.
QString logLine(Mode mode, const QString& source, const QString& target, const QString& when,
                bool done);
// "Copy Unsuccessful": a run refused by its checks or its question.
QString unsuccessfulText(Mode mode);
// "Successfully Copied 3 Files".
QString successText(Mode mode, int count);

// How a run ended, file by file.
struct RunTally {
  int done = 0;      // copied, moved, renamed or trashed
  int replaced = 0;  // of those done, copies that replaced a file of the same name
  int skipped = 0;   // left alone because the target's name was taken
  int failed = 0;    // not done for any other reason
};
// The status line at the end of a run: successText, followed by what was replaced, skipped or
// failed and, on a second line, where the log of every file is, when there is any of that to
// tell (or that the log could not be written, when logSaved is false).
QString endText(Mode mode, const RunTally& tally, const QString& logPath, bool logSaved = true);

// The targets of a copy, move or rename run whose name is already taken by another file (a
// file that is its own target is passed over by the run, so it is not counted).
QStringList takenTargets(Mode mode, const QStringList& sources, const QString& location);

// What stands at the name a zip or cabinet file is to get.
enum class ArchiveSpot {
  Free,       // nothing: the archive is made
  Archive,    // an archive of the same kind, which may be replaced after a question
  OtherFile,  // anything else (other data, a folder, a link to nowhere): never replaced
};
ArchiveSpot archiveSpot(const QString& name, bool cabinet);

// The zip file a zip run writes: the location as typed; blank, the first entry up to the first
// dot of its file name + ".Zip"; without a ".ZIP" extension, the folder last chosen in the
// folder dialog + the first entry's name + ".ZIP" when the location still is that folder, else
// the location + ".ZIP".
QString zipFileName(const QString& location, const QString& firstEntry,
                    const QString& chosenFolder);
// The cabinet a cabinet run writes.
QString cabFileName(const QString& location);

}  // namespace vardex::distribute
