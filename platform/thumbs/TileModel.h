#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

namespace thumbs {

class TileProvider;

// A list of tiles over file paths for a thumbnail grid: the name is the display text, the full
// path is in Qt::UserRole (PathRole), and the picture (DecorationRole, a QImage) comes from the
// provider. Rows the view asks pictures for are requested at visible priority, newest first;
// every row is also requested in the background when the list is set, so failures are known and
// the disk cache filled for the rest. Until its picture is known a row is Pending (the view shows
// a placeholder). A row whose file cannot be read is removed when dropFailed was asked,
// otherwise it stays Failed with no picture.
//
// The model starts a new provider generation on each setTiles, so one provider serves one model.
class TileModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { PathRole = Qt::UserRole, StateRole = Qt::UserRole + 1 };
  enum State { Pending, Ready, Failed };
  struct Tile {
    QString name;
    QString path;
  };

  TileModel(TileProvider& provider, const QSize& box, QObject* parent = nullptr);

  // Replaces every row.
  void setTiles(const QList<Tile>& tiles, bool dropFailed);
  void clear() { setTiles({}, false); }
  // Adds one row at the end (its picture requested in the background).
  void append(const Tile& tile);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  QSize box() const { return box_; }
  QString pathAt(int row) const;
  State stateAt(int row) const;
  // No row is pending any more.
  bool isSettled() const { return pending_ == 0; }
  TileProvider& provider() const { return provider_; }

 signals:
  // Every row's picture is known (also right after setting an empty list).
  void settled();

 private:
  struct Row {
    Tile tile;
    State state = Pending;
  };
  void onReady(const QString& path, const QSize& box);
  void onFailed(const QString& path, const QSize& box);
  void reindex();
  void feed();
  void settle(int row, State state);

  TileProvider& provider_;
  QSize box_;
  QList<Row> rows_;
  QHash<QString, QList<int>> rowsOf_;
  bool dropFailed_ = false;
  int pending_ = 0;
  int nextBackground_ = 0;  // the next row to ask for in the background
};

}  // namespace thumbs
