/*
 * Turns the system's mounted volumes into the short list for the drive box and builds paths from
 * the chosen drive. SystemVolumes gathers the roots, driveList cuts them down and derives WKDRV,
 * and withDrive puts that prefix before a path. WKDRV carries no trailing "/", because withDrive
 * adds the separator itself.
 */
#include "brontel/browse/Volumes.h"

#include <QStorageInfo>

namespace brontel {

bool isPseudoFileSystem(const QString& type, const QString& rootPath) {
  static const QStringList pseudo = {
      "proc",     "sysfs",     "tmpfs",    "devtmpfs", "devpts",   "cgroup",  "cgroup2",
      "squashfs", "securityfs", "pstore",  "debugfs",  "tracefs",  "configfs", "fusectl",
      "mqueue",   "hugetlbfs", "bpf",      "autofs",   "binfmt_misc", "efivarfs", "nsfs",
      "ramfs",    "rpc_pipefs", "nfsd",    "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
  // An overlay counts as real only as the root file system, as in a container; mounted elsewhere
  // it is left out.
  if (type == QLatin1String("overlay")) return rootPath != QLatin1String("/");
  return pseudo.contains(type);
}

QStringList SystemVolumes::rootPaths() const {
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady()) continue;
    const QString root = v.rootPath();
    if (isPseudoFileSystem(QString::fromLatin1(v.fileSystemType()), root)) continue;
    // Several mounts can share one path, and only the first gets an entry.
    if (roots.contains(root)) continue;
    if (root == QLatin1String("/"))
      roots.prepend(root);
    else
      roots << root;
  }
  if (!roots.isEmpty() && roots.first() != QLatin1String("/") && roots.contains("/")) {
    roots.removeAll(QStringLiteral("/"));
    roots.prepend(QStringLiteral("/"));
  }
  return roots;
}

DriveList driveList(const QStringList& roots) {
  DriveList out;
  out.items = roots.mid(0, 2);
  if (out.items.isEmpty()) out.items << QStringLiteral("/");
  QString first = out.items.first();
  while (first.endsWith(u'/')) first.chop(1);
  // "/media/usb/" becomes "/media/usb", and "/" becomes "".
  out.WKDRV = first;
  return out;
}

QString withDrive(const QString& wkdrv, const QString& path) {
  if (path.startsWith(u'/') && path != QLatin1String("/")) return path;
  // With "/media/usb" a bare "/" gives "/media/usb/" and "docs" gives "/media/usb/docs"; with an
  // empty drive they give "/" and "/docs".
  if (path == QLatin1String("/")) return wkdrv.isEmpty() ? path : wkdrv + path;
  return wkdrv + u'/' + path;
}

}  // namespace brontel
