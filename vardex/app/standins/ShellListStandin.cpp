/*
 * Lists a folder's sub-folders first, then its files that match the mask. Setting the folder or
 * the mask rebuilds the list from disk; a change on disk shows only after the next refresh().
 */
#include "vardex/app/standins/ShellListStandin.h"

#include <QDir>
#include <QRegularExpression>

namespace vardex {

ShellListStandin::ShellListStandin(QWidget* parent) : QListWidget(parent) {}

void ShellListStandin::setFolder(const QString& folder) {
  folder_ = folder;
  refresh();
}

void ShellListStandin::setMask(const QString& mask) {
  mask_ = mask;
  refresh();
}

void ShellListStandin::refresh() {
  clear();
  if (folder_.isEmpty()) return;
  QList<QRegularExpression> patterns;
  for (const QString& part : mask_.split(u';', Qt::SkipEmptyParts)) {
    // Spaces around a part are dropped, so "*.jpg; *.png" gives two usable patterns.
    const QString p = part.trimmed();
    // "*.*" is every file, also one without a dot.
    patterns << QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(p == u"*.*" ? QStringLiteral("*") : p),
        QRegularExpression::CaseInsensitiveOption);
  }
  const QDir dir(folder_);
  const auto order = QDir::Name | QDir::IgnoreCase;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, order))
    addItem(name + u'/');
  for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden, order)) {
    // With no patterns every file matches; a mask of just ";" splits into none as well.
    bool match = patterns.isEmpty();
    for (const QRegularExpression& re : patterns) match = match || re.match(name).hasMatch();
    if (match) addItem(name);
  }
}

}  // namespace vardex
