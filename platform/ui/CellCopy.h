#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace ui {

// Ctrl+C on a grid copies the current cell's whole value, its edit text, where the view's own
// copy would take what the cell shows: a long memo's head and "…", which pasted into another
// cell and saved would stand for the whole. A cell not held whole (it gives no edit text while
// it shows one, or refusal names why) copies nothing and refused() says why.
class CellCopy : public QObject {
  Q_OBJECT
 public:
  using Refusal = std::function<QString(const QModelIndex&)>;
  explicit CellCopy(QAbstractItemView* view, Refusal refusal = {});

  // Copies the view's current cell; false (after refused()) when it is not held whole.
  bool copyCurrent();

 signals:
  void refused(const QString& reason);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractItemView* view_;
  Refusal refusal_;
};

}  // namespace ui
