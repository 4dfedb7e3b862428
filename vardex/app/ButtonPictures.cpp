/*
 * Looks up tool button pictures on disk and puts them on the buttons; the name kept on each button
 * lets applyPictures repeat the lookup once Globals1.ROOTPATH has changed.
 */
#include "vardex/app/ButtonPictures.h"

#include <QDir>
#include <QToolButton>

#include "common/paths.h"
#include "vardex/app/Globals.h"

namespace vardex::pictures {

QString pathOf(const QString& rootPath, const QString& name) {
  if (rootPath.isEmpty() || name.isEmpty()) return {};
  const QDir folder(common::joinPath(rootPath, QStringLiteral("Bmps")));
  // If two names differ only in case, the first one listed wins.
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Readable))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
  return {};
}

void setPicture(QToolButton* button, const QString& name) {
  button->setProperty("picture", name);
  const QString path = pathOf(Globals1.ROOTPATH, name);
  // No path gives a null icon, which clears any earlier picture and selects the text style below.
  const QIcon icon = path.isEmpty() ? QIcon() : QIcon(path);
  button->setIcon(icon);
  button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

void applyPictures(QWidget* window) {
  for (QToolButton* button : window->findChildren<QToolButton*>()) {
    const QString name = button->property("picture").toString();
    if (!name.isEmpty()) setPicture(button, name);
  }
}

}  // namespace vardex::pictures
