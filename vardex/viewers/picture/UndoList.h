#pragma once
#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <array>
#include <functional>

namespace vardex {

// The picture window's numbered snapshots: entries 1..301 hold file names in one folder;
// entry 1 is the picture as opened and is never removed by Undo. Names are
// "<token><stem>@<n><ext>", the token keeping two windows' namesakes apart.
// The files are written in order by one background writer, so an edit never waits for the
// disk; Undo waits only for the writes it reads or removes.
class UndoList {
 public:
  static constexpr int kMax = 301;

  UndoList(QString folder, QString token, const QString& shortName);
  ~UndoList();
  UndoList(const UndoList&) = delete;
  UndoList& operator=(const UndoList&) = delete;

  // A failed background write is reported here, on `context`'s thread (nothing once it is gone).
  void setFailureReport(QObject* context, std::function<void(const QString&)> report);

  // "<stem>@<n><ext>" after the token; the stem is replaced by "picture" when it is no
  // harmless file name.
  static QString snapshotName(const QString& token, const QString& shortName, int n);

  // Queues the next snapshot: snapshot 1 as a byte copy of `source` when given, later ones
  // as PNG. Returns false when the list is full (the error says so); a failed write leaves
  // its name recorded and goes to the failure report.
  bool push(const QImage& image, const QString& source = {}, QString* error = nullptr);
  // Steps back: removes the newest file (never snapshot 1) and returns the picture now newest;
  // a null image when there is nothing to go back to.
  QImage undo(QString* error = nullptr);
  // Deletes every snapshot file of this list.
  void removeAll();
  // Returns once every queued snapshot is on disk (or failed).
  void waitForWrites() const;

  int position() const { return pos_; }
  QString entry(int n) const { return (n >= 0 && n <= kMax) ? names_[size_t(n)] : QString(); }
  QString folder() const { return folder_; }

 private:
  QString folder_, token_, shortName_;
  std::array<QString, kMax + 1> names_;
  std::array<QFuture<void>, kMax + 1> writes_;
  int pos_ = 0;
  mutable QThreadPool writer_;
  QPointer<QObject> reportContext_;
  std::function<void(const QString&)> report_;

  QString pathOf(int n) const;
  void waitFor(int n);
};

}  // namespace vardex
