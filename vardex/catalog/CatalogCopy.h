#pragma once
#include <QString>
#include <functional>

namespace vardex::catalog {

// Copies a whole catalog file to another path: the source must be one of our catalogs and pass
// SQLite's quick check; its pages go through SQLite's backup into a temporary file beside the
// target, which is synced to disk and renamed over the target only once complete. Any failure
// leaves the target as it was and no temporary file behind.
class CatalogCopier {
 public:
  // A test seam: called with the finished staged copy before it is put in place; false makes
  // the copy fail there.
  std::function<bool(const QString& temporary)> beforeRename;

  bool copy(const QString& source, const QString& target, QString* error);
};

}  // namespace vardex::catalog
