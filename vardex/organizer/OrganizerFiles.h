#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace safefile {
class Replacement;
}

namespace vardex::organizer {

// The lines of both organizer files in the data folder. Returns false when "Organizer.Ini"
// cannot be read; a missing detail file reads as no lines.
bool readOrganizerFiles(const QString& root, QStringList* listLines, QStringList* detailLines);

// Puts a written file in place (Replacement::commit). Tests give one that fails, since a commit
// after a whole write seldom does.
using CommitStep = std::function<bool(safefile::Replacement&)>;

// Writes two files as a pair, each through a temporary file, and puts them in place only when
// both were written whole; when the first cannot be put in place the second is given its old
// contents back. False (old files kept) with the reason, naming the file, in error.
bool writeFilePair(const QString& firstPath, const QByteArray& firstBytes,
                   const QString& secondPath, const QByteArray& secondBytes, QString* error,
                   const CommitStep& commit = {});

// Writes both files, each through a temporary file, and puts them in place only when both were
// written whole; when the second cannot be put in place the first is given its old contents
// back. Returns false (old files kept) with the reason in error.
bool writeOrganizerFiles(const QString& root, const QStringList& listLines,
                         const QStringList& detailLines, QString* error,
                         const CommitStep& commit = {});

}  // namespace vardex::organizer
