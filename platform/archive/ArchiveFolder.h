#pragma once
#include <QString>

namespace archive {

// The folder an archive is extracted into: beside it, named like it without its final
// extension ("/d/a.b.zip" gives "/d/a.b"). Empty when nothing would be left of the name
// ("/d/.zip") or the name has no extension.
QString extractionFolderFor(const QString& archivePath);

}  // namespace archive
