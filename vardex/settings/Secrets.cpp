/*
 * Loads Secrets.ini from a folder, with built-in defaults for its keys, and hands a web page
 * address to the prompter to open.
 */
#include "vardex/settings/Secrets.h"

#include <QDir>
#include <QUrl>

#include "platform/ui/Prompter.h"

namespace vardex {

safefile::SecretsFile loadSecrets(const QString& folder) {
  safefile::SecretsFile file({{kExtraCAFile, ""}, {kServerListPage, ""}, {kMessageLimitMiB, "64"}, {kProductPage, ""}});
  file.load(QDir(folder).filePath(QStringLiteral("Secrets.ini")), true);
  return file;
}

bool openServerListPage(const QString& page) {
  const QUrl url(page.trimmed(), QUrl::StrictMode);
  // A bare name such as list.html is a valid relative URL, so the host is tested too.
  if (page.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
    return false;
  return ui::prompter().openUrl(url);
}

}  // namespace vardex
