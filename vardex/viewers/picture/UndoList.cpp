#include "vardex/viewers/picture/UndoList.h"

#include <QDir>
#include <QFile>

#include "platform/archive/SafeName.h"
#include "platform/picture/Picture.h"

namespace vardex {

UndoList::UndoList(QString folder, QString token, const QString& shortName)
    : folder_(std::move(folder)), token_(std::move(token)), shortName_(shortName) {}

QString UndoList::snapshotName(const QString& token, const QString& shortName, int n) {
  QString name = shortName;
  const qsizetype slash = name.lastIndexOf(u'/');
  if (slash >= 0) name = name.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  QString stem = dot >= 0 ? name.left(dot) : name;
  QString ext = dot >= 0 ? name.mid(dot) : QString();
  if (!archive::isSafeFileName(stem + ext) || stem.isEmpty()) stem = QStringLiteral("picture");
  if (!ext.isEmpty() && !archive::isSafeFileName(ext)) ext.clear();
  return token + stem + u'@' + QString::number(n) + ext;
}

bool UndoList::push(const QImage& image, const QString& source, QString* error) {
  if (pos_ >= kMax) {
    if (error) *error = QStringLiteral("The undo list is full");
    return false;
  }
  ++pos_;
  const QString name = snapshotName(token_, shortName_, pos_);
  names_[size_t(pos_)] = name;
  const QString path = QDir(folder_).filePath(name);
  QDir().mkpath(folder_);
  QFile::remove(path);
  if (!source.isEmpty() && pos_ == 1) {
    if (QFile::copy(source, path)) return true;
  }
  // PNG whatever the extension: lossless, and every picture can be written so.
  return picture::write(image, path, error, QStringLiteral("png"));
}

QImage UndoList::undo(QString* error) {
  if (pos_ <= 0) pos_ = 1;
  if (names_[size_t(pos_)].isEmpty()) return {};
  const QString newest = QDir(folder_).filePath(names_[size_t(pos_)]);
  if (pos_ > 1 && QFile::exists(newest)) {
    QFile::remove(newest);
    names_[size_t(pos_)].clear();
  }
  pos_ = std::max(pos_ - 1, 1);
  return picture::read(QDir(folder_).filePath(names_[size_t(pos_)]), error);
}

void UndoList::removeAll() {
  for (int n = 1; n <= kMax; ++n)
    if (!names_[size_t(n)].isEmpty()) QFile::remove(QDir(folder_).filePath(names_[size_t(n)]));
}

}  // namespace vardex
