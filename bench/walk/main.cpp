// bench-walk ROOT         walks ROOT as the catalog build does (ROOT at slot 0, no limit on
//                         folders, no progress) and prints "folders N" and "files M".
// bench-walk --list ROOT  prints every folder ("d PATH") and regular file ("f PATH") the walk
//                         saw, for comparing the sets with find's.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <climits>

#include "common/paths.h"
#include "platform/finder/Folder.h"
#include "platform/finder/FolderWalk.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool list = !args.isEmpty() && args.first() == QLatin1String("--list");
  if (list) args.removeFirst();
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 1) {
    err << "usage: bench-walk [--list] ROOT\n";
    return 2;
  }
  QString root = args.first();
  while (root.size() > 1 && root.endsWith(u'/')) root.chop(1);

  finder::FolderWalk walk;
  walk.setLimit(INT_MAX);
  if (!walk.walk(root, true) || walk.count() == 0) {
    err << "cannot walk " << root << "\n";
    return 1;
  }
  if (!list) {
    out << "folders " << walk.count() << "\nfiles " << walk.filesSeen() << "\n";
    return 0;
  }
  for (int i = 0; i < walk.count(); ++i) {
    const QString folder = walk.at(i);
    out << "d " << folder << "\n";
    finder::Folder(folder).forEach([&](const char* name, finder::EntryKind kind) {
      if (kind == finder::EntryKind::File)
        out << "f " << common::joinPath(folder, finder::decodeName(name)) << "\n";
      return true;
    });
  }
  return 0;
}
