// Files taken from the catalog view: the selected ones for the organizer editor, the pictures
// for a thumbnail window.
#include "vardex/catalog/CatalogSelection.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTreeView>

#include "common/paths.h"
#include "vardex/app/FileTypes.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/viewers/thumbs/ThumbnailRules.h"

namespace vardex::catalog {

namespace {

// Goes down the model recursively, with depth 0 for the top nodes, and never below the wanted
// level. For level 2 it passes through depths 0 and 1 and offers only the nodes at depth 2 to
// take. Nodes without a TCTRec add nothing, even when take accepts them.
void walk(const QAbstractItemModel& model, const QModelIndex& parent, int depth, int level,
          const std::function<bool(const QModelIndex&)>& take, QStringList* out) {
  const int rows = model.rowCount(parent);
  for (int r = 0; r < rows; ++r) {
    const QModelIndex at = model.index(r, 0, parent);
    if (depth == level) {
      // take first: the node's data may have to be read from the catalog.
      if (!take(at)) continue;
      const QVariant data = at.data(NodeDataRole);
      if (data.canConvert<TCTRec>()) out->append(data.value<TCTRec>().location);
    } else if (depth < level) {
      walk(model, at, depth + 1, level, take, out);
    }
  }
}

}  // namespace

// The flat list wins over the folder option: (true, true) gives 0, (true, false) gives 2 and
// (false, false) gives 1.
int fileLevel(bool withFolders, bool flat) { return flat ? 0 : withFolders ? 2 : 1; }

QStringList fileLocations(const QAbstractItemModel& model, int level,
                          const std::function<bool(const QModelIndex&)>& take) {
  QStringList out;
  walk(model, {}, 0, level, take, &out);
  return out;
}

void CatalogPage::CatBrowseBtnClick() {
  QAbstractItemModel* model = TreeView1->model();
  if (!model || model->rowCount() == 0) return;
  Globals1.THUMB_SOURCE = QStringLiteral("T");
  Globals1.THMBCHG_FLG = false;
  host_.setPictureList({});
  QStringList pictures;
  const auto isPicture = [](const QString& path) {
    const QString ext = common::upperExtension(path);
    return !ext.isEmpty() && classifyExtension(ext).IMAGEFILE_FLG;
  };
  // The tree model answers from its full list of row numbers, so pictures in groups the view does
  // not show yet are included; a walk over its nodes would miss them.
  if (model == tree_) {
    for (const QString& path : tree_->fileLocationsInOrder())
      if (isPicture(path)) pictures << path;
  } else {
    // Any other model is walked as a flat list, so the level is 0 whatever CATLFOLDER_FLG says.
    pictures = fileLocations(*model, fileLevel(Globals1.CATLFOLDER_FLG, true),
                             [&](const QModelIndex& at) {
                               return isPicture(at.data(NodeDataRole).value<TCTRec>().location);
                             });
  }
  // The host has the new list before the window opens; with no pictures the list stays empty and
  // no window opens.
  host_.setPictureList(pictures);
  if (pictures.isEmpty()) return;
  if (QWidget* window = host_.openChild(ChildKind::Thumbnail))
    window->setWindowTitle(thumbnails::organizerListCaption(QDateTime::currentDateTime()));
}

}  // namespace vardex::catalog
