#pragma once
#include <QImage>
#include <QString>
#include <array>

namespace vardex {

// The picture window's numbered snapshots: entries 1..301 hold file names in one folder;
// entry 1 is the picture as opened and is never removed by Undo. Names are
// "<token><stem>@<n><ext>", the token keeping two windows' namesakes apart.
class UndoList {
 public:
  static constexpr int kMax = 301;

  UndoList(QString folder, QString token, const QString& shortName);

  // "<stem>@<n><ext>" after the token; the stem is replaced by "picture" when it is no
  // harmless file name.
  static QString snapshotName(const QString& token, const QString& shortName, int n);

  // Writes the next snapshot: snapshot 1 as a byte copy of `source` when given, later ones
  // as PNG. Returns false when the list is full or the write failed (the error says why);
  // a failed write leaves its name recorded, as a full list leaves the edit applied.
  bool push(const QImage& image, const QString& source = {}, QString* error = nullptr);
  // Steps back: removes the newest file (never snapshot 1) and returns the picture now newest;
  // a null image when there is nothing to go back to.
  QImage undo(QString* error = nullptr);
  // Deletes every snapshot file of this list.
  void removeAll();

  int position() const { return pos_; }
  QString entry(int n) const { return (n >= 0 && n <= kMax) ? names_[size_t(n)] : QString(); }
  QString folder() const { return folder_; }

 private:
  QString folder_, token_, shortName_;
  std::array<QString, kMax + 1> names_;
  int pos_ = 0;
};

}  // namespace vardex
