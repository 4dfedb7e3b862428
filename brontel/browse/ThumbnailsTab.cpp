#include "brontel/browse/ThumbnailsTab.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/browse/ThumbnailRules.h"
#include "brontel/browse/TileGrid.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "platform/finder/FolderFiles.h"
#include "platform/thumbs/TileModel.h"
#include "platform/thumbs/TileProvider.h"

namespace brontel {
namespace {

// The busy cursor for the life of a step, restored on every path out of it.
struct BusyCursor {
  explicit BusyCursor(QWidget* on) : widget(on) { widget->setCursor(Qt::WaitCursor); }
  ~BusyCursor() { widget->unsetCursor(); }
  QWidget* widget;
};

QString nameOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.mid(slash + 1);
}

thumbs::TileProvider::Options providerOptions() {
  thumbs::TileProvider::Options o;
  o.program = QStringLiteral("brontel");
  o.software = QStringLiteral("Brontel");
  return o;
}

}  // namespace

ThumbnailsTab::ThumbnailsTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabThmbs"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = makeNamed<QToolBar>(this, "ToolBar12");
  column->addWidget(bar);
  CMBALBUM2_ = makeNamed<QComboBox>(bar, "CMBALBUM2");
  CMBALBUM2_->setToolTip(QStringLiteral("View Photo Albums as ThumbNails"));
  CMBALBUM2_->setMinimumContentsLength(16);
  CMBFILTER2_ = makeNamed<QComboBox>(bar, "CMBFILTER2");
  CMBFILTER2_->setToolTip(QStringLiteral("Set File Filter for THumbNails"));
  CMBFILTER2_->setMaxVisibleItems(20);
  auto* current = makeButton(bar, "THFoldrBtn", tr("Current Folder"));
  auto* help = makeButton(bar, "HelpBtn2", tr("Help"));
  bar->addWidget(CMBALBUM2_);
  bar->addWidget(CMBFILTER2_);
  bar->addWidget(current);
  bar->addWidget(help);

  provider_ = new thumbs::TileProvider(providerOptions(), this);
  model_ = new thumbs::TileModel(*provider_, QSize(TileDelegate::kPicture, TileDelegate::kPicture), this);
  ListBox3_ = makeNamed<TileGrid>(this, "ListBox3");
  delegate_ = new TileDelegate(ListBox3_);
  ListBox3_->setItemDelegate(delegate_);
  ListBox3_->setModel(model_);
  column->addWidget(ListBox3_, 1);

  // activated: the user's choice, also of the entry already shown; filling the boxes is silent.
  connect(CMBALBUM2_, &QComboBox::activated, this, &ThumbnailsTab::CMBALBUM2Change);
  connect(CMBFILTER2_, &QComboBox::activated, this, &ThumbnailsTab::CMBFILTER2Change);
  connect(current, &QPushButton::clicked, this, &ThumbnailsTab::THFoldrBtnClick);
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(ListBox3_, &QListView::clicked, this, &ThumbnailsTab::ListBox3Click);
  connect(ListBox3_, &QListView::doubleClicked, this, &ThumbnailsTab::ListBox3DblClick);
  connect(ListBox3_, &TileGrid::openRequested, this, &ThumbnailsTab::ListBox3DblClick);
}

ThumbnailsTab::~ThumbnailsTab() {
  // The model reads the provider to the end; the provider waits for its workers.
  ListBox3_->setModel(nullptr);
  delete model_;
  delete provider_;
}

void ThumbnailsTab::fillPictureFilter() {
  state_.SKIP_FLG = true;
  CMBFILTER2_->clear();
  CMBFILTER2_->addItems(state_.THUMBFILTER_ITEMS);
  CMBFILTER2_->setCurrentIndex(int(state_.THUMBFILTER_ITEMS.size()) - 1);
  state_.SKIP_FLG = false;
}

bool ThumbnailsTab::IsThumbnailType(const QString& ext) const { return brontel::IsThumbnailType(state_, ext); }

void ThumbnailsTab::LoadThumbnails() {
  const std::optional<QString> folder = thumbnailFolder(state_.SETFOLDER);
  if (!folder) return;
  BusyCursor busy(this);
  state_.SETFOLDER = *folder;
  // Every name the folder holds gets its tile, a device or a dangling link included (marked).
  const std::vector<QString> files = finder::entriesIn(*folder);
  if (files.empty()) return;  // an empty folder leaves the tiles as they were
  QList<thumbs::TileModel::Tile> tiles;
  for (const QString& name : files)
    if (IsThumbnailType(thumbnailExtension(name))) tiles.append({name, *folder + name});
  ListBox3_->setUpdatesEnabled(false);
  delegate_->setWrapNames(false);
  // A picture that cannot be read keeps its tile, marked, so the folder's count and order hold.
  model_->setTiles(tiles, false);
  ListBox3_->scrollToTop();
  state_.CURRENT_THUMBS = state_.SETFOLDER;
  host_.showStatus(state_.CURRENT_THUMBS);
  ListBox3_->setUpdatesEnabled(true);
  state_.RELOADTHMBS_FLG = false;
}

void ThumbnailsTab::AddAlbumThumbnail(const QString& path) { model_->append({nameOf(path), path}); }

void ThumbnailsTab::CMBALBUM2Change(int index) {
  if (state_.SKIP_FLG || index < 0) return;
  const QString album = CMBALBUM2_->itemText(index);
  state_.CURRENT_PHOTOALBUM = album;
  ListBox3_->setUpdatesEnabled(false);
  delegate_->setWrapNames(true);
  model_->clear();
  // A structured read in file-name order: no filter is built from the name, none is left behind.
  for (const ItemRecord& item : host_.organizer().itemsOf(topGroupText(PHOTO_ALBUMS), album))
    AddAlbumThumbnail(item.filePath);
  ListBox3_->scrollToTop();
  state_.CURRENT_THUMBS = album;
  host_.showStatus(album);
  ListBox3_->setUpdatesEnabled(true);
}

void ThumbnailsTab::CMBFILTER2Change(int index) {
  if (state_.SKIP_FLG || index < 0) return;
  BusyCursor busy(CMBFILTER2_);
  applyThumbnailFilter(state_, index);
  // The status label names the folder shown, or an album: only a real file or folder is loaded,
  // so an album's name never becomes the current folder. The choice applies to the next load.
  const QString named = host_.statusText();
  if (!named.startsWith(u'/') || !QFileInfo::exists(named)) return;
  state_.SETFOLDER = named;
  LoadThumbnails();
}

void ThumbnailsTab::THFoldrBtnClick() {
  if (host_.statusText().isEmpty()) host_.showStatus(QString(state_.FILE_DELIM2));
  LoadThumbnails();
}

void ThumbnailsTab::ListBox3Click() {
  // The list selects the tile under the pointer itself; nothing is left to choose.
}

void ThumbnailsTab::ListBox3DblClick() {
  const QModelIndex current = ListBox3_->currentIndex();
  if (!current.isValid()) return;
  const QString path = current.data(thumbs::TileModel::PathRole).toString();
  state_.HLDPATH = state_.CURRENT_PATH;
  state_.CURRENT_PATH = path;
  host_.ProcessFile(path);
  // An album may list any file: it opens by its kind, and the Photos tab comes forward after,
  // as for a picture.
  host_.showTab(TabHost::Tab::Photos);
}

}  // namespace brontel
