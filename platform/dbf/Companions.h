#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The files that belong to a dBase or FoxPro table and must travel with it: its memo file
// (".dbt", ".fpt") and its index (".mdx", ".cdx"). A table copied, moved, renamed or packed
// without them loses its memos or its index.
namespace dbf {

// The companion extensions, upper case, without the dot.
QStringList companionExtensions();

// True when the file name's extension is ".dbf" in any case.
bool isTablePath(const QString& path);

// The companions of a table that exist beside it, as full paths spelt as on disk: the files of
// the table's folder whose name is the table's name up to its last dot followed by a companion
// extension, compared ignoring case (as a memo file is found). Empty for a path that is not a table or has none.
QStringList companionsOf(const QString& tablePath);

// Where each companion of a table goes when the table is copied to `target`: pairs of the
// companion's path and its copy's path (the target's name up to its last dot, the companion's
// extension in the case of the target's own). Empty when the table has none.
QList<QPair<QString, QString>> companionCopies(const QString& tablePath, const QString& target);

// The paths with each table's companions right after it; a path already taken (exact text) is
// not repeated. The order of the given paths is kept.
QStringList withCompanions(const QStringList& paths);

}  // namespace dbf
