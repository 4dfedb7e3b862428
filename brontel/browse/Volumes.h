#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace brontel {

// Where the drive box gets its volumes; tests put a fixed list in its place.
class VolumeSource {
 public:
  virtual ~VolumeSource() = default;
  // Root paths of the mounted volumes that hold real file systems, "/" first.
  virtual QStringList rootPaths() const = 0;
};

// The mounted volumes as the system reports them, pseudo file systems left out.
class SystemVolumes : public VolumeSource {
 public:
  QStringList rootPaths() const override;
};

// A fixed list, for tests and for callers that already know the volumes.
class FixedVolumes : public VolumeSource {
 public:
  explicit FixedVolumes(QStringList roots) : roots_(std::move(roots)) {}
  QStringList rootPaths() const override { return roots_; }

 private:
  QStringList roots_;
};

// True for file system types that hold no user files (proc, sysfs, tmpfs, ...).
bool isPseudoFileSystem(const QString& type, const QString& rootPath);

// The drive box: at most the first two volumes; "/" alone when there is none.
struct DriveList {
  QStringList items;
  QString WKDRV;  // the first root without its trailing "/" ("" for "/")
};
DriveList driveList(const QStringList& roots);

// Puts WKDRV before a bare "/" or a relative path; absolute paths stay as they are.
QString withDrive(const QString& wkdrv, const QString& path);

}  // namespace brontel
