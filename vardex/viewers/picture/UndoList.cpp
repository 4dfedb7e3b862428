/*
 * Keeps numbered picture snapshots on disk and steps back through them. push fixes the number and
 * file name at once on the calling thread and leaves the disk work to a pool of one thread; the
 * future kept for each slot lets undo wait for just the files it touches. pos_ is the number of
 * the newest snapshot, and slot 0 stays unused.
 */
#include "vardex/viewers/picture/UndoList.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>

#include "platform/archive/SafeName.h"
#include "platform/picture/Picture.h"

namespace vardex {

UndoList::UndoList(QString folder, QString token, const QString& shortName)
    : folder_(std::move(folder)), token_(std::move(token)), shortName_(shortName) {
  writer_.setMaxThreadCount(1);  // one writer: the files land in the order they were taken
}

UndoList::~UndoList() { waitForWrites(); }

void UndoList::setFailureReport(QObject* context, std::function<void(const QString&)> report) {
  reportContext_ = context;
  report_ = std::move(report);
}

QString UndoList::pathOf(int n) const { return QDir(folder_).filePath(names_[size_t(n)]); }

void UndoList::waitFor(int n) {
  if (n >= 0 && n <= kMax) writes_[size_t(n)].waitForFinished();
}

void UndoList::waitForWrites() const { writer_.waitForDone(); }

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
  names_[size_t(pos_)] = snapshotName(token_, shortName_, pos_);
  const QString path = pathOf(pos_), folder = folder_;
  const QString copyFrom = pos_ == 1 ? source : QString();
  QPointer<QObject> context = reportContext_;
  const auto report = report_;
  // The task captures copies, not the list itself. QImage shares its pixels until one side
  // changes, so a later edit detaches and the snapshot keeps the old picture.
  writes_[size_t(pos_)] = QtConcurrent::run(&writer_, [=] {
    QDir().mkpath(folder);
    // QFile::copy refuses to overwrite, so a leftover file must go first.
    QFile::remove(path);
    if (!copyFrom.isEmpty() && QFile::copy(copyFrom, path)) return;
    // PNG whatever the extension: lossless, and every picture can be written so.
    QString failure;
    if (picture::write(image, path, &failure, QStringLiteral("png")) || !report) return;
    if (context)
      QMetaObject::invokeMethod(context.data(), [report, failure] { report(failure); },
                                Qt::QueuedConnection);
  });
  return true;
}

QImage UndoList::undo(QString* error) {
  if (pos_ <= 0) pos_ = 1;
  if (names_[size_t(pos_)].isEmpty()) return {};
  if (pos_ > 1) {
    waitFor(pos_);  // removed only once written, or the write would bring it back
    QFile::remove(pathOf(pos_));
    names_[size_t(pos_)].clear();
  }
  // From 3, file 3 is removed and 2 is read; at 1 nothing is removed and 1 is read again.
  pos_ = std::max(pos_ - 1, 1);
  waitFor(pos_);
  return picture::read(pathOf(pos_), error);
}

void UndoList::removeAll() {
  // A write still queued could recreate a file after its removal.
  waitForWrites();
  for (int n = 1; n <= kMax; ++n)
    if (!names_[size_t(n)].isEmpty()) QFile::remove(QDir(folder_).filePath(names_[size_t(n)]));
}

}  // namespace vardex
