/*
 * Holds the rows of a thumbnail grid and keeps their states in step with a tile provider.
 * setTiles() and append() add rows, feed() asks for the pending ones a few at a time, and the
 * provider's signals find their rows through rowsOf_, settle or remove them and feed again.
 * pending_ has to equal the number of Pending rows, since settled() goes out when a result or a
 * new list leaves it at zero.
 */
#include "platform/thumbs/TileModel.h"

#include <algorithm>

#include "platform/thumbs/TileProvider.h"

namespace thumbs {

TileModel::TileModel(TileProvider& provider, const QSize& box, QObject* parent)
    : QAbstractListModel(parent), provider_(provider), box_(box) {
  connect(&provider_, &TileProvider::ready, this,
          [this](const QString& path, const QSize& box, const QImage&) { onReady(path, box); });
  connect(&provider_, &TileProvider::failed, this,
          [this](const QString& path, const QSize& box, const QString&) { onFailed(path, box); });
}

void TileModel::setTiles(const QList<Tile>& tiles, bool dropFailed) {
  // Comes first so that the old list's requests leave the provider: outstanding() falls to zero
  // and feed() has its full room for the new rows.
  provider_.newGeneration();
  beginResetModel();
  rows_.clear();
  rows_.reserve(tiles.size());
  pending_ = 0;
  // A tile still in memory is ready at once; the rest are asked for in list order, so once the
  // visible rows are served the grid fills from the top.
  for (const Tile& t : tiles) {
    // A stale tile is taken out of memory by this check, so the later request() does not return
    // early and leave the row Pending.
    const bool known = provider_.cachedCurrent(t.path, box_);
    rows_.append(Row{t, known ? Ready : Pending});
    if (!known) ++pending_;
  }
  dropFailed_ = dropFailed;
  nextBackground_ = 0;
  reindex();
  endResetModel();
  feed();
  if (pending_ == 0) emit settled();
}

void TileModel::append(const Tile& tile) {
  const int row = int(rows_.size());
  const bool known = provider_.cachedCurrent(tile.path, box_);
  beginInsertRows({}, row, row);
  rows_.append(Row{tile, known ? Ready : Pending});
  rowsOf_[tile.path].append(row);
  if (!known) ++pending_;
  endInsertRows();
  if (!known) feed();
}

void TileModel::feed() {
  // A few requests ahead of the workers, not the whole list: a large folder opens without
  // queueing thousands of requests, and what the view asks for meets a short queue.
  constexpr int kAhead = 64;
  // With 1000 pending rows and nothing else asked for, the first call requests rows 0 to 63, and
  // each result makes room for one more.
  while (nextBackground_ < rows_.size() && provider_.outstanding() < kAhead) {
    const Row& r = rows_[nextBackground_++];
    if (r.state == Pending) provider_.request(r.tile.path, box_, TileProvider::kBackground);
  }
}

void TileModel::reindex() {
  rowsOf_.clear();
  for (int i = 0; i < rows_.size(); ++i) rowsOf_[rows_[i].tile.path].append(i);
}

int TileModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QString TileModel::pathAt(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].tile.path : QString(); }

TileModel::State TileModel::stateAt(int row) const {
  return row >= 0 && row < rows_.size() ? rows_[row].state : Failed;
}

QVariant TileModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const Row& r = rows_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return role == Qt::DisplayRole ? r.tile.name : r.tile.path;
    case PathRole:
      return r.tile.path;
    case StateRole:
      return int(r.state);
    case Qt::DecorationRole: {
      // Not asked for again: another failure would emit dataChanged, the repaint would ask once
      // more, and so on.
      if (r.state == Failed) return {};
      const QImage tile = provider_.cached(r.tile.path, box_);
      if (!tile.isNull()) return tile;
      // Asked for by the view: the row is on screen, so it goes before everything else.
      provider_.request(r.tile.path, box_, provider_.visiblePriority());
      return {};
    }
    default:
      return {};
  }
}

// A Ready row comes here again when its tile left memory and was remade, so only a Pending one
// lowers the count.
void TileModel::settle(int row, State state) {
  if (rows_[row].state == Pending) --pending_;
  rows_[row].state = state;
}

void TileModel::onReady(const QString& path, const QSize& box) {
  if (box != box_) return;
  const auto at = rowsOf_.constFind(path);
  if (at == rowsOf_.constEnd()) return;
  // Keeps settled() from being emitted again when a remade tile arrives with nothing pending.
  const bool wasPending = pending_ > 0;
  for (int row : *at) {
    settle(row, Ready);
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DecorationRole, StateRole});
  }
  feed();
  if (wasPending && pending_ == 0) emit settled();
}

void TileModel::onFailed(const QString& path, const QSize& box) {
  if (box != box_) return;
  const auto at = rowsOf_.constFind(path);
  if (at == rowsOf_.constEnd()) return;
  const bool wasPending = pending_ > 0;
  QList<int> rows = *at;
  if (dropFailed_) {
    // Highest first, so a removal does not shift the rows still to go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
      if (rows_[row].state == Pending) --pending_;
      // Keeps the mark on the same row: with it at 6, removing rows 5 and 2 brings it to 4, where
      // the old row 6 now is.
      if (row < nextBackground_) --nextBackground_;
      beginRemoveRows({}, row, row);
      rows_.removeAt(row);
      endRemoveRows();
    }
    reindex();
  } else {
    for (int row : rows) {
      settle(row, Failed);
      const QModelIndex i = index(row);
      emit dataChanged(i, i, {Qt::DecorationRole, StateRole});
    }
  }
  feed();
  if (wasPending && pending_ == 0) emit settled();
}

}  // namespace thumbs
