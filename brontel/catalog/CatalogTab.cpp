/*
 * Builds the catalog tab and runs it: a tool bar with the catalog box and the sort buttons, a tree
 * of entries, and a panel that shows and edits one entry. openCatalog opens the detail dataset and
 * LoadCatlTree fills the tree model from it in the order kept in order_. A tree click carries the
 * entry's ID to showEntry, which locates the record and fills the boxes; finishing an edit sends
 * the text back through writeField. shownId_ names the record the boxes belong to and
 * pictureGeneration_ the preview still wanted, and clearEntry ends both. Opening, reloading and
 * editing are refused while building() holds.
 */
#include "brontel/catalog/CatalogTab.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/catalog/CatalogFiles.h"
#include "brontel/catalog/CatalogTree.h"
#include "common/paths.h"
#include "platform/cds/Dataset.h"
#include "platform/picture/Scaled.h"
#include "platform/thumbs/TileProvider.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString TITLE = QStringLiteral("Brontel Express");
constexpr int kTreeWidth = 200;
// A freshly loaded tree folds to a strip beside the entry's details; a tap on the splitter
// opens it again.
constexpr int kFoldedTreeWidth = 15;
constexpr int kGroupRowHeight = 25;
constexpr int kEntryRowHeight = 29;

// Group rows and entry rows have heights of their own.
class CatalogRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the height is replaced; the width stays what the base class works out from the row's
  // contents.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(index.data(CatalogTreeModel::IsGroupRole).toBool() ? kGroupRowHeight : kEntryRowHeight);
    return size;
  }
};
constexpr QSize kIconBox(16, 16);
constexpr QSize kPreviewBox(260, 200);

thumbs::TileProvider::Options iconOptions() {
  thumbs::TileProvider::Options o;
  o.program = QStringLiteral("brontel");
  o.software = QStringLiteral("Brontel");
  // 4 shifted by 20 is 4,194,304 bytes, or 4 MiB.
  o.memoryBytes = qint64(4) << 20;
  o.threads = 2;
  // Icons are tiny; the shared cache's entries are for tile sizes.
  o.diskCache = false;
  return o;
}

// Looked at read-only, so that a file named by mistake is left exactly as it is.
bool holdsCatalogEntries(const QString& path, const QString& typed, QString* error) {
  // Writes *error without a test, so unlike the name helpers in CatalogFiles this function must
  // not be given a null error.
  const auto refuse = [&](const QString& why) {
    *error = QStringLiteral("The catalog \"%1\" cannot be opened: %2.").arg(typed, why);
    return false;
  };
  if (!QFileInfo(path).isFile()) return refuse(QStringLiteral("there is no file %1").arg(path));
  // A dataset of its own, so the catalog on show stays open while the candidate is checked.
  cds::Dataset probe;
  // fields() counts only after a successful open. A header file may open well but has other
  // fields, so "Trip.cds" typed into the box is refused and "TripDTL.cds" accepted.
  if (!probe.open(path, true) || probe.fields() != catalogEntryFields())
    return refuse(QStringLiteral("%1 is not the entry file of a catalog").arg(path));
  return true;
}

}  // namespace

CatalogTab::CatalogTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabCatlg"));
  buildControls();
}

// Widgets and model are made first and signals connected after them. clearEntry() has to come
// last, because it writes to the boxes, the value labels and Image7_.
void CatalogTab::buildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // A tool bar folds what does not fit behind its extension button, so the tab never makes the
  // window wider than the user wants it.
  auto* bar = new QToolBar(this);
  bar->setMovable(false);
  column->addWidget(bar);
  CTNewBtn_ = makeButton(this, "CTNewBtn", QStringLiteral("New"), QStringLiteral("Create New Catalog"));
  CTOpenBtn_ = makeButton(this, "CTOpenBtn", QStringLiteral("Open"), QStringLiteral("Open Catalog File"));
  CCMBCATLG_ = makeNamed<QComboBox>(this, "CCMBCATLG");
  CCMBCATLG_->setEditable(true);
  // The box does not add typed text to its list by itself; nameCatalog() adds an entry once a
  // catalog is open.
  CCMBCATLG_->setInsertPolicy(QComboBox::NoInsert);
  CCMBCATLG_->setMinimumContentsLength(18);
  bar->addWidget(CTNewBtn_);
  bar->addWidget(CTOpenBtn_);
  bar->addWidget(CCMBCATLG_);
  // Buttons are made in the order of catalogOrders(), so a button's place in sortButtons_ is the
  // sortIndex that LoadCatlTree looks up.
  for (const CatalogOrder& o : catalogOrders()) {
    auto* b = makeButton(this, o.button, QString::fromLatin1(o.caption), QString::fromLatin1(o.hint));
    sortButtons_ << b;
    bar->addWidget(b);
  }
  CTPrintBtn_ = makeButton(this, "CTPrintBtn", QStringLiteral("Print"), QStringLiteral("Print Catalog"));
  CTStopBtn_ = makeButton(this, "CTStopBtn", QStringLiteral("Stop"), QStringLiteral("Stop adding Files to Catalog"));
  CAddFavBtn_ = makeButton(this, "CAddFavBtn", QStringLiteral("Add Favorites"),
                           QStringLiteral("Add Selected Files to Favorites"));
  auto* help = makeButton(this, "HelpBtn8", QStringLiteral("Help"));
  bar->addWidget(CTPrintBtn_);
  bar->addWidget(CTStopBtn_);
  bar->addWidget(CAddFavBtn_);
  // QToolBar has no stretch of its own, so an empty expanding widget pushes Help to the far end.
  auto* gap = new QWidget(bar);
  gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(gap);
  bar->addWidget(help);

  Splitter4_ = makeNamed<QSplitter>(this, "Splitter4", Qt::Horizontal);
  column->addWidget(Splitter4_, 1);
  TreeView2_ = makeNamed<QTreeView>(Splitter4_, "TreeView2");
  TreeView2_->setHeaderHidden(true);
  TreeView2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeView2_->setItemDelegate(new CatalogRowDelegate(TreeView2_));
  // A larger minimum would keep setTreeWidth() from folding the tree to its strip.
  TreeView2_->setMinimumWidth(kFoldedTreeWidth);
  TreeView2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView2_->setIndentation(10);
  TreeView2_->setIconSize(kIconBox);
  model_ = new CatalogTreeModel(this);
  // setModel() gives the view a new selection model, so it must come before selectionModel() is
  // connected further down.
  TreeView2_->setModel(model_);
  icons_ = new thumbs::TileProvider(iconOptions(), this);
  // Does not wait for a picture: a cached tile is returned at once, otherwise it is requested and
  // an empty icon stands in until ready passes the path to iconReady().
  model_->iconFor = [this](const QString& path) {
    const QImage tile = icons_->cached(path, kIconBox);
    if (!tile.isNull()) return QIcon(QPixmap::fromImage(tile));
    icons_->request(path, kIconBox, icons_->visiblePriority());
    return QIcon();
  };
  connect(icons_, &thumbs::TileProvider::ready, this,
          [this](const QString& path, const QSize&, const QImage&) { model_->iconReady(path); });

  Panel6_ = makeNamed<QWidget>(Splitter4_, "Panel6");
  auto* panel = new QVBoxLayout(Panel6_);
  auto* form = new QFormLayout;
  panel->addLayout(form);
  auto box = [&](const char* name, const char* label, const QString& caption, const QString& hint) {
    auto* e = makeNamed<QLineEdit>(Panel6_, name);
    e->setToolTip(hint);
    form->addRow(makeNamed<QLabel>(Panel6_, label, caption), e);
    return e;
  };
  Edit8_ = box("Edit8", "Label8", QStringLiteral("File Name"), QStringLiteral("File Name"));
  Edit9_ = box("Edit9", "Label9", QStringLiteral("File Path"), QStringLiteral("File path"));
  Edit10_ = box("Edit10", "Label10", QStringLiteral("File Description"), QStringLiteral("Enter File Description"));
  Edit11_ = box("Edit11", "Label11", QStringLiteral("File Icon Path"),
                QStringLiteral("File Icon Path - Double Click to Locate"));
  Edit12_ = box("Edit12", "Label12", QStringLiteral("Search Word"), QStringLiteral("Enter Search Word"));
  form->addRow(QString(), makeNamed<QLabel>(Panel6_, "Label18", QStringLiteral("Double Click Icon Path Field for Open Dialog")));
  // QLineEdit has no signal for a double click, so eventFilter() looks for the event.
  Edit11_->installEventFilter(this);
  auto* labels = new QHBoxLayout;
  panel->addLayout(labels);
  const char* names[] = {"Label13", "Label14", "Label15", "Label16", "Label17"};
  const char* texts[] = {"Ext", "Size", "Folder", "Date Created", "Last Updated"};
  // The order here must match shown[] in showEntry and texts[] in clearEntry, which address these
  // labels by position. Position 2, the folder, gets twice the stretch of the others.
  for (int i = 0; i < 5; ++i) {
    auto* l = makeNamed<QLabel>(Panel6_, names[i], QString::fromLatin1(texts[i]));
    l->setFrameShape(QFrame::StyledPanel);
    valueLabels_ << l;
    labels->addWidget(l, i == 2 ? 2 : 1);
  }
  Image7_ = makeNamed<QLabel>(Panel6_, "Image7");
  // The same size showPicture() has the preview read at.
  Image7_->setFixedSize(kPreviewBox);
  Image7_->setAlignment(Qt::AlignCenter);
  Image7_->hide();
  panel->addWidget(Image7_, 0, Qt::AlignLeft);
  panel->addStretch(1);
  // The panel at index 1 takes the extra width when the window grows, while the tree keeps its
  // own.
  Splitter4_->setStretchFactor(1, 1);
  // 400 and 600 act as a ratio, since the splitter shares out whatever width it really has.
  Splitter4_->setSizes({kTreeWidth * 2, 600});
  // Handle 0 lies before the first widget and stays hidden; the one between tree and panel is
  // handle 1.
  Splitter4_->handle(1)->installEventFilter(this);

  connect(CTNewBtn_, &QPushButton::clicked, this, ui::guard(this, [this](bool) { CTNewBtnClick(); }));
  connect(CTOpenBtn_, &QPushButton::clicked, this, ui::guard(this, [this](bool) { CTOpenBtnClick(); }));
  connect(CTStopBtn_, &QPushButton::clicked, this, [this] { CTStopBtnClick(); });
  connect(CTPrintBtn_, &QPushButton::clicked, this, [this] { CTPrintBtnClick(); });
  connect(CAddFavBtn_, &QPushButton::clicked, this, ui::guard(this, [this](bool) { CAddFavBtnClick(); }));
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  for (int i = 0; i < sortButtons_.size(); ++i)
    connect(sortButtons_[i], &QPushButton::clicked, this, ui::guard(this, [this, i](bool) {
              // LoadCatlTree takes over the order of button i only with this flag up, and lowers
              // it once used. Loads that follow an open have it down and keep order_.
              state_.CATLCHGINDX_FLG = true;
              LoadCatlTree(i);
            }));
  // textActivated comes from the user's choice and not from setCurrentIndex(), so nameCatalog()
  // can move the box without opening a catalog again.
  connect(CCMBCATLG_, &QComboBox::textActivated, this,
          ui::guard(this, [this](const QString& text) { CCMBCATLGChange(text); }));
  // Enter after a typed name: the box alone would hand over nothing, or the entry chosen before.
  CCMBCATLG_->installEventFilter(this);
  // In an editable box the typing happens in the line edit, so the key press has to be caught
  // there as well.
  CCMBCATLG_->lineEdit()->installEventFilter(this);
  // One mouse click can raise both clicked and currentChanged and show the entry twice, which is
  // harmless as showEntry starts from an empty panel. currentChanged covers the arrow keys,
  // clicked a click on the row that is already current.
  connect(TreeView2_, &QTreeView::clicked, this, ui::guard(this, [this](const QModelIndex& i) { TreeView2Click(i); }));
  connect(TreeView2_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          ui::guard(this, [this](const QModelIndex& i, const QModelIndex&) { TreeView2Click(i); }));
  connect(TreeView2_, &QTreeView::doubleClicked, this,
          ui::guard(this, [this](const QModelIndex& i) { TreeView2DblClick(i); }));
  const std::pair<QLineEdit*, EntryField> bound[] = {
      {Edit8_, EntryField::FileName}, {Edit9_, EntryField::FilePath}, {Edit10_, EntryField::FileDescription},
      {Edit11_, EntryField::FileIconPath}, {Edit12_, EntryField::SearchWord}};
  // editingFinished also comes when the focus leaves an untouched box, which is why writeField
  // compares before it posts. The captures are spelled out as edit = edit because C++17 lambdas
  // cannot capture structured bindings directly.
  for (const auto& [edit, field] : bound)
    connect(edit, &QLineEdit::editingFinished, this,
            ui::guard(this, [this, edit = edit, field = field] { writeField(field, edit); }));
  connect(&picture_, &QFutureWatcher<QImage>::finished, this, [this] {
    // A cancelled future finishes without a result, and there would be nothing for result() to
    // return.
    if (picture_.future().resultCount() == 0) return;
    const QImage image = picture_.result();
    // If a read was stamped 7 and clearEntry() has since moved the counter to 8, its picture
    // belongs to an entry no longer shown and is dropped. A null image leaves the preview hidden.
    if (picture_.property("generation").toULongLong() != pictureGeneration_ || image.isNull()) return;
    Image7_->setPixmap(QPixmap::fromImage(image));
    Image7_->show();
  });
  clearEntry();
}

// Made on first use and again when CATALOG_FPATH has changed, which closes the catalog that was
// open. A reference kept across such a change would dangle, so callers ask for it anew.
CatalogFiles& CatalogTab::files() {
  if (!files_ || files_->folder() != state_.CATALOG_FPATH) {
    if (files_) files_->close();
    files_ = std::make_unique<CatalogFiles>(state_.CATALOG_FPATH);
  }
  return *files_;
}

cds::Dataset& CatalogTab::ClientDataSet5() { return files().ClientDataSet5(); }

void CatalogTab::LoadCatalogList(const QString& folder) {
  CCMBCATLG_->clear();
  CCMBCATLG_->addItems(catalogList(folder));
  // Filling an empty box makes its first entry current. Index and text are taken back, so that no
  // catalog looks chosen before one is opened.
  CCMBCATLG_->setCurrentIndex(-1);
  CCMBCATLG_->setEditText(QString());
}

// The detail panel's form layout gives its edits the panel's width.
void CatalogTab::LayoutCatalogDetail() {}

void CatalogTab::setTreeWidth(int width) {
  const QList<int> sizes = Splitter4_->sizes();
  // The sum is kept and only the border moves: 400 and 600 with a width of 15 become 15 and 985. A
  // total below the width gives the panel 0 rather than a negative size.
  const int total = sizes.value(0) + sizes.value(1);
  Splitter4_->setSizes({width, std::max(0, total - width)});
}

void CatalogTab::Splitter4Tap() { setTreeWidth(kTreeWidth); }

bool CatalogTab::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == CCMBCATLG_ || watched == CCMBCATLG_->lineEdit()) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ui::guarded(this, [this] { CCMBCATLGChange(CCMBCATLG_->currentText()); });
      // Ends the event here, so the box does not act on Enter as well.
      return true;
    }
  }
  if (watched == Edit11_ && event->type() == QEvent::MouseButtonDblClick) {
    ui::guarded(this, [this] { Edit11DblClick(); });
    return true;
  }
  // Global positions are compared because the handle moves along with the pointer: in its own
  // coordinates a drag would seem to end about where it began.
  if (watched == Splitter4_->handle(1)) {
    // A tap is a press and release in one place; a drag moves the handle as usual.
    if (event->type() == QEvent::MouseButtonPress)
      handlePressedAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->globalPosition().toPoint() == handlePressedAt_)
      Splitter4Tap();
  }
  // The splitter's events get here too. They are only observed, and the base filter lets them
  // through, so dragging still works.
  return QWidget::eventFilter(watched, event);
}

// --- Opening and the tree ------------------------------------------------------------------

bool CatalogTab::openCatalog(const QString& path) {
  // Comes before the dataset changes, so an edit finished late cannot reach a record of the new
  // file that happens to have the old ID.
  clearEntry();
  if (!files().OpenCatalogDtlFile(path)) {
    // The earlier catalog is closed by now, even though the new one failed, so tree and box are
    // emptied rather than left showing entries that can no longer be read.
    model_->clear();
    nameCatalog(QString());
    ui::warning(this, TITLE, files().errorString());
    return false;
  }
  // Matches the index OpenCatalogDtlFile has just set, whichever sort button was used for the
  // catalog before.
  order_ = CATALOG_ENTRY_SORT;
  nameCatalog(path);
  return true;
}

QString CatalogTab::shownCatalog() {
  const cds::Dataset& data = ClientDataSet5();
  return data.isOpen() ? data.path() : QString();
}

// An empty path stands for no catalog and empties the box. Folders are compared as QDir values,
// not as text, so a trailing slash makes no difference.
void CatalogTab::nameCatalog(const QString& detailPath) {
  const QFileInfo file(detailPath);
  // A catalog of the catalogs folder by its entry in the list; one from elsewhere by its path.
  const bool listed = !detailPath.isEmpty() && QDir(file.absolutePath()) == QDir(state_.CATALOG_FPATH);
  int at = listed ? CCMBCATLG_->findText(file.fileName()) : -1;
  // A file in the folder but not yet in the box, such as one made after the list was loaded, is
  // added so that it can be selected.
  if (listed && at < 0) {
    CCMBCATLG_->addItem(file.fileName());
    at = CCMBCATLG_->count() - 1;
  }
  CCMBCATLG_->setCurrentIndex(at);
  if (at < 0) CCMBCATLG_->setEditText(detailPath);
}

void CatalogTab::CCMBCATLGChange(const QString& text) {
  if (building()) return;
  if (text.trimmed().isEmpty()) {
    // Emptying the box does not close anything; the name of the open catalog is put back.
    nameCatalog(shownCatalog());
    return;
  }
  // A name of no catalog is refused before the shown one is closed for it: the tree, its width
  // and the box stay with the catalog they show.
  QString error;
  // The name is checked before it is joined to the folder, so the probe only looks at a file
  // directly in the catalogs folder.
  if (!isOpenableCatalogName(text, &error) ||
      !holdsCatalogEntries(QDir(state_.CATALOG_FPATH).filePath(text), text, &error)) {
    ui::warning(this, TITLE, error);
    nameCatalog(shownCatalog());
    CCMBCATLG_->setFocus();
    return;
  }
  setCursor(Qt::WaitCursor);
  // Down, so that LoadCatlTree keeps the file name order openCatalog sets.
  state_.CATLCHGINDX_FLG = false;
  if (openCatalog(QDir(state_.CATALOG_FPATH).filePath(text))) LoadCatlTree(0);
  host_.showStatus(text);
  unsetCursor();
}

void CatalogTab::CTOpenBtnClick() {
  if (building()) return;
  const QString chosen = ui::prompter().openFileName(this, QStringLiteral("Open"), state_.CATALOG_FPATH,
                                                     QStringLiteral("Catalog Files (*.cds)"));
  if (chosen.isEmpty()) {
    state_.CANCEL_FLG = true;
  } else {
    // Keeps the file as chosen, which may be the header, while the detail file belonging to it is
    // the one opened.
    state_.CATALOG_PATH = chosen;
    const QString path = detailPathForChosen(chosen);
    CTOpenBtn_->setEnabled(false);
    setCursor(Qt::WaitCursor);
    state_.CATLCHGINDX_FLG = false;
    if (openCatalog(path)) LoadCatlTree(0);
    host_.showStatus(path);
    CTOpenBtn_->setEnabled(true);
    CTNewBtn_->setEnabled(true);
    unsetCursor();
  }
  state_.CANCEL_FLG = false;
}

void CatalogTab::LoadCatlTree(int sortIndex) {
  if (building()) return;
  clearEntry();
  cds::Dataset& data = ClientDataSet5();
  if (!data.isOpen()) {
    model_->clear();
    return;
  }
  if (state_.CATLCHGINDX_FLG) {
    // The clamp keeps at() within the table: -1 becomes 0, and an index past the end becomes the
    // last order.
    order_ = QString::fromLatin1(catalogOrders().at(std::clamp(sortIndex, 0, CATALOG_ORDER_COUNT - 1)).indexNames);
    state_.CATLCHGINDX_FLG = false;
  }
  // Painting is off until the groups are expanded, so the tree appears once and already open.
  TreeView2_->setUpdatesEnabled(false);
  // A failed load does not return early: the lines after it must still run, or the tree would stay
  // without updates.
  if (!model_->load(data, order_, sortIndex, state_, state_.CATLICON_ARR))
    host_.showStatus(QStringLiteral("The catalog's entries cannot be read: %1").arg(data.errorString()));
  TreeView2_->expandAll();
  TreeView2_->setUpdatesEnabled(true);
  setTreeWidth(kFoldedTreeWidth);
}

// --- The entry clicked ---------------------------------------------------------------------

void CatalogTab::clearEntry() {
  // Must come before the boxes are touched. Disabling a box that has the focus can end its
  // editing, and writeField would then store the emptied text in the record; with -1 it returns at
  // once.
  shownId_ = -1;
  // Makes a preview still being read count as outdated when it arrives.
  ++pictureGeneration_;
  for (QLineEdit* e : {Edit8_, Edit9_, Edit10_, Edit11_, Edit12_}) {
    e->clear();
    e->setEnabled(false);
  }
  const char* texts[] = {"Ext", "Size", "Folder", "Date Created", "Last Updated"};
  for (int i = 0; i < valueLabels_.size(); ++i) valueLabels_[i]->setText(QString::fromLatin1(texts[i]));
  Image7_->hide();
}

void CatalogTab::TreeView2Click(const QModelIndex& index) {
  // currentChanged can hand over an invalid index when no row is current, and such calls end here.
  if (!index.isValid() || model_->rowCount() == 0 || !ClientDataSet5().isOpen()) return;
  if (index.data(CatalogTreeModel::IsGroupRole).toBool()) {
    TreeView2_->expandAll();
    return;
  }
  showEntry(index.data(CatalogTreeModel::IdRole).toInt());
}

void CatalogTab::showEntry(int id) {
  cds::Dataset& data = ClientDataSet5();
  clearEntry();
  // The panel is already cleared, so an ID that is not found leaves it empty and disabled instead
  // of showing the entry before.
  if (!data.locate({fieldName(EntryField::ID)}, {id})) return;
  // From here on writeField may write. Filling the boxes does not trigger it, since setText() does
  // not emit editingFinished.
  shownId_ = id;
  const std::pair<QLineEdit*, EntryField> boxes[] = {
      {Edit8_, EntryField::FileName}, {Edit9_, EntryField::FilePath}, {Edit10_, EntryField::FileDescription},
      {Edit11_, EntryField::FileIconPath}, {Edit12_, EntryField::SearchWord}};
  for (const auto& [edit, field] : boxes) {
    // pos needs its namespace here, because inside a widget the plain name finds QWidget::pos().
    edit->setText(data.asString(brontel::pos(field)));
    edit->setEnabled(true);
    // setText() leaves the cursor at the end, which would show the tail of a long path instead of
    // its beginning.
    edit->setCursorPosition(0);
  }
  const EntryField shown[] = {EntryField::FileExt, EntryField::FileSize, EntryField::Folder,
                              EntryField::DateCreated, EntryField::LastUpdated};
  for (int i = 0; i < valueLabels_.size(); ++i) {
    // LastUpdated is a DateTime field and is written in the user's locale; DateCreated is a String
    // field and appears as stored.
    const QVariant v = data.value(brontel::pos(shown[i]));
    valueLabels_[i]->setText(v.metaType().id() == QMetaType::QDateTime
                                 ? QLocale().toString(v.toDateTime(), QLocale::ShortFormat)
                                 : data.asString(brontel::pos(shown[i])));
  }
  const QString path = data.asString(brontel::pos(EntryField::FilePath));
  const QString ext = common::upperExtension(path);
  // A catalogued file may have gone since, and then there is no preview. Whether it is a picture
  // is judged by its extension, not its contents.
  if (QFileInfo(path).isFile() && ext.size() > 1 && DetermineMedia(state_, ext).IMAGEFILE_FLG) showPicture(path);
}

void CatalogTab::showPicture(const QString& path) {
  const quint64 generation = pictureGeneration_;
  // Stamped before setFuture(), because the finished handler compares this number. The watcher
  // lets go of an earlier future, whose read runs on unused.
  picture_.setProperty("generation", QVariant::fromValue(generation));
  // The worker gets a copy of the path and touches no member or widget. It returns a QImage, as
  // QPixmap belongs to the GUI thread and is made in the finished handler.
  picture_.setFuture(QtConcurrent::run([path] { return picture::readScaled(path, kPreviewBox); }));
}

void CatalogTab::writeField(EntryField field, QLineEdit* box) {
  if (shownId_ < 0 || building()) return;
  cds::Dataset& data = ClientDataSet5();
  // The dataset may stand on another record, for instance after a double click in the tree, so the
  // shown one is located again before writing.
  if (!data.isOpen() || !data.locate({fieldName(EntryField::ID)}, {shownId_})) return;
  if (data.asString(brontel::pos(field)) == box->text()) return;
  data.setValue(brontel::pos(field), box->text());
  if (!data.post()) ui::warning(this, TITLE, QStringLiteral("Cannot save the entry: %1").arg(data.errorString()));
}

void CatalogTab::Edit11DblClick() {
  if (shownId_ < 0 || building() || !ClientDataSet5().isOpen()) return;
  QStringList filters;
  // Qt's file dialogs take several filters as one string, separated by ";;".
  for (int i = 0; i < 9; ++i) filters << qtFilterText(state_, i);
  const QString chosen = ui::prompter().openFileName(this, QStringLiteral("Open"), state_.SETFOLDER,
                                                     filters.join(QStringLiteral(";;")));
  if (chosen.isEmpty()) return;
  Edit11_->setText(chosen);
  // Called by hand, because setText() does not emit editingFinished.
  writeField(EntryField::FileIconPath, Edit11_);
}

void CatalogTab::TreeView2DblClick(const QModelIndex& index) {
  if (!index.isValid() || !ClientDataSet5().isOpen()) return;
  cds::Dataset& data = ClientDataSet5();
  if (!data.locate({fieldName(EntryField::ID)}, {index.data(CatalogTreeModel::IdRole).toInt()})) return;
  // Read from the record rather than the tree, so a path edited in the panel is the one used. A
  // path that no longer exists is passed over without a message.
  const QString path = data.asString(brontel::pos(EntryField::FilePath));
  if (QFileInfo::exists(path)) host_.ProcessFile(path);
}

// --- Add Favorites and Print ---------------------------------------------------------------

void CatalogTab::CAddFavBtnClick() {
  if (model_->rowCount() == 0 || building()) return;
  if (state_.CURRENTGRP_NAME.trimmed().isEmpty()) {
    ui::warning(this, TITLE, QStringLiteral("You must Select a List or Album to Add Files."));
    return;
  }
  // The organizer is in front when the question is asked, and answering No does not switch back.
  host_.showTab(TabHost::Tab::Organize);
  const auto answer = ui::question(
      this, TITLE, QStringLiteral("Do you want to Add the Selected Files to - %1 ?").arg(state_.CURRENTGRP_NAME));
  if (answer == QMessageBox::No) return;
  QModelIndexList chosen;
  for (const QModelIndex& i : TreeView2_->selectionModel()->selectedIndexes())
    if (!i.data(CatalogTreeModel::IsGroupRole).toBool()) chosen << i;
  // selectedIndexes() follows the order of selecting, so the entries are put in tree order: by
  // group row first, then by row, with (0, 5) before (1, 2).
  std::sort(chosen.begin(), chosen.end(), [](const QModelIndex& a, const QModelIndex& b) {
    return std::pair(a.parent().row(), a.row()) < std::pair(b.parent().row(), b.row());
  });
  for (const QModelIndex& i : chosen) {
    const QString path = i.data(CatalogTreeModel::TagStringRole).toString();
    const qsizetype slash = path.lastIndexOf(u'/');
    host_.AddFileToGroup(slash < 0 ? path : path.mid(slash + 1).trimmed(), path);
  }
  // One reload after the loop serves all the files added.
  host_.OrganizerReload(true);
}

void CatalogTab::CTPrintBtnClick() {
  // Without a receiver the signal would go nowhere and the button would seem dead, so the status
  // line answers instead.
  if (isSignalConnected(QMetaMethod::fromSignal(&CatalogTab::printRequested)))
    emit printRequested();
  else
    host_.showStatus(QStringLiteral("Printing is not available yet"));
}

}  // namespace brontel
