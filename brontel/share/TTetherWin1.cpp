/*
 * Shows received pictures in a modeless window, with a large preview beside a list of thumbnails.
 * showReceived puts a picture in the preview, and AddThmbBtnClick then copies it from there into
 * pictures_ and the list. Row n of the list must stay item n of pictures_, because clicking and
 * saving look pictures up by row number. Save writes the current row, while Select hands on
 * whatever the preview holds. Both save commands share one set of dialog settings, which FormShow
 * resets at each fresh showing.
 */
#include "brontel/share/TTetherWin1.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "common/paths.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

constexpr int kItemWidth = 230;  // room for the caption at x + 42

// One list item: the picture centred, the name under it.
QWidget* itemWidget(const QImage& picture, const QString& name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setFixedSize(kItemWidth, TTetherWin1::kItemHeight);
  auto* image = new QLabel(w);
  image->setObjectName(QStringLiteral("ItemImage"));
  image->setFixedSize(TTetherWin1::kPictureSize, TTetherWin1::kPictureSize);
  // With a width of 230 and a picture of 85 the left edge is (230 - 85) / 2 = 72, rounded down.
  image->move((kItemWidth - TTetherWin1::kPictureSize) / 2, 0);
  image->setAlignment(Qt::AlignCenter);
  // An empty picture leaves the label blank but still gets its item, which keeps rows and pictures
  // in step.
  if (picture.height() > 0)
    image->setPixmap(QPixmap::fromImage(picture.scaled(TTetherWin1::kPictureSize,
                                                       TTetherWin1::kPictureSize,
                                                       Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
  auto* caption = new QLabel(name, w);
  caption->setObjectName(QStringLiteral("ItemCaption"));
  caption->setProperty("TagString", name);
  caption->setWordWrap(false);
  caption->setFixedSize(TTetherWin1::kCaptionWidth, TTetherWin1::kCaptionHeight);
  // The caption spans x from 42 to 222, which fits the item's width of 230.
  caption->move(42, TTetherWin1::kPictureSize + 2);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Clicks on the picture or its name reach the list as clicks on the item.
  for (QWidget* part : {static_cast<QWidget*>(w), static_cast<QWidget*>(image),
                        static_cast<QWidget*>(caption)})
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  return w;
}

}  // namespace

// Each kind becomes an entry such as "Jpg (*.jpg *.JPG)", and the last entry joins all the
// patterns. The entries are parted by ";;", which runSaveDialog splits again to turn an index into
// an entry. Their order matters, because FormShow picks one by its number.
QString TTetherWin1::pictureFilter() {
  const std::pair<const char*, const char*> kinds[] = {
      {"Bitmap", "bmp"}, {"Icon", "ico"}, {"Jpg", "jpg"}, {"Jpeg", "jpeg"},
      {"Png", "png"},    {"Gif", "gif"},  {"Tif", "tif"}, {"Wmf", "wmf"}};
  QStringList filters, all;
  for (const auto& [label, ext] : kinds) {
    const QString lower = QStringLiteral("*.") + QLatin1String(ext);
    const QString both = lower + u' ' + lower.toUpper();
    filters << QLatin1String(label) + QStringLiteral(" (") + both + u')';
    all << both;
  }
  filters << QStringLiteral("All Files (") + all.join(u' ') + u')';
  return filters.join(QStringLiteral(";;"));
}

TTetherWin1::TTetherWin1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TTetherWin1"));
  setWindowTitle(tr("Photos Sent from another Computer or Device"));
  setModal(false);
  resize(760, 460);

  auto* bar = makeNamed<QToolBar>(this, "ToolBar1");
  SaveBtn_ = makeButton(bar, "SaveBtn", tr("Save"), tr("Permanently Save Edits to Photo"));
  SaveAllBtn_ = makeButton(bar, "SaveAllBtn", tr("Save All"), tr("Permanently Save Edits to Photo"));
  SelctBtn_ = makeButton(bar, "SelctBtn", tr("Select"), tr("Select Photo here to Edit"));
  HelpBtn_ = makeButton(bar, "HelpBtn", tr("Help"));
  AddThmbBtn_ = makeButton(this, "AddThmbBtn", tr("ThumbNail"));
  // The button stays hidden, but its slot is in use: showReceived calls it directly.
  AddThmbBtn_->hide();
  for (QPushButton* b : {SaveBtn_, SaveAllBtn_, SelctBtn_, HelpBtn_}) bar->addWidget(b);

  // Kept for its place in the window; nothing chooses a camera here.
  cameraGroup_ = makeNamed<QGroupBox>(this, "GroupBox1", tr(" Front or Back Camera "));
  auto* cameras = new QHBoxLayout(cameraGroup_);
  cameras->addWidget(makeNamed<QRadioButton>(cameraGroup_, "RadioButton1", tr("Front")));
  cameras->addWidget(makeNamed<QRadioButton>(cameraGroup_, "RadioButton2", tr("Back")));
  cameraGroup_->hide();

  Image1_ = makeNamed<QLabel>(this, "Image1");
  Image1_->setAlignment(Qt::AlignCenter);
  Image1_->setMinimumSize(200, 200);
  // A label's size hint follows its pixmap. Ignoring the hint keeps a large picture from pushing
  // the window wider, and lets the preview shrink again when the window does.
  Image1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  ListBox1_ = makeNamed<QListWidget>(this, "ListBox1");
  ListBox1_->setViewMode(QListView::IconMode);
  ListBox1_->setFlow(QListView::LeftToRight);
  ListBox1_->setWrapping(true);
  ListBox1_->setResizeMode(QListView::Adjust);
  ListBox1_->setMovement(QListView::Static);
  ListBox1_->setGridSize(QSize(kItemWidth, kItemHeight));
  ListBox1_->setUniformItemSizes(true);
  // Two columns and the scroll bar.
  ListBox1_->setFixedWidth(2 * kItemWidth + 2 * ListBox1_->frameWidth() + 24);

  Label1_ = makeNamed<QLabel>(this, "Label1");

  auto* body = new QHBoxLayout;
  body->addWidget(Image1_, 1);
  body->addWidget(ListBox1_);
  auto* column = new QVBoxLayout(this);
  column->addWidget(bar);
  column->addLayout(body, 1);
  column->addWidget(Label1_);

  connect(SaveBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { SaveBtnClick(); }));
  connect(SaveAllBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { SaveAllBtnClick(); }));
  connect(SelctBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { SelctBtnClick(); }));
  connect(HelpBtn_, &QPushButton::clicked, this, &TTetherWin1::HelpBtnClick);
  connect(AddThmbBtn_, &QPushButton::clicked, this, &TTetherWin1::AddThmbBtnClick);
  connect(ListBox1_, &QListWidget::itemClicked, this, &TTetherWin1::ListBox1Click);
  connect(ListBox1_, &QListWidget::itemDoubleClicked, this,
          ui::guard(this, [this](auto&&...) { ListBox1DblClick(); }));
  // FormCreate already asks the clock for a name. The member's initializer has run by then, so
  // this first name uses the current time even if setClock is called later.
  FormCreate();
}

void TTetherWin1::FormCreate() {
  WKTHMBNAME = MakeThumbName(QStringLiteral("CAM"));
  WKFILTER = pictureFilter();
}

void TTetherWin1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. They must not reset the save dialog's settings.
  if (!event->spontaneous()) FormShow();
}

void TTetherWin1::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  setImage1(image1_);  // the picture follows the room it has
}

// Runs at each fresh showing and puts title, filter, folder and file name back to their starting
// values. What the user chose in the dialog therefore lasts only until the window is closed and
// shown again.
void TTetherWin1::FormShow() {
  saveDialog1_.filter = WKFILTER;
  saveDialog1_.title = QStringLiteral("Save Photo in ThumbNail to Folder");
  // Counted from 1, this is the third entry of pictureFilter, "Jpg (*.jpg *.JPG)"; adding a kind
  // before it would change the default.
  saveDialog1_.filterIndex = 3;
  dialogFolder_ = state_.SAVETOFLDR;
  saveDialog1_.fileName = common::joinPath(state_.SAVETOFLDR, QStringLiteral("any name"));
}

QString TTetherWin1::MakeThumbName(const QString& prefix) const {
  return ReceivedPictures::thumbName(prefix, clock_());
}

void TTetherWin1::setImage1(const QImage& picture) {
  // The full-size picture is kept and only the pixmap is scaled, so repeated resizing loses no
  // quality and Select passes on the original.
  image1_ = picture;
  // Bounding the room by the picture's own size prevents enlarging. In a room of 400 x 400, a 4000
  // x 3000 picture is shown at 400 x 300, and one of 100 x 50 stays as it is.
  const QSize room = Image1_->contentsRect().size().boundedTo(picture.size());
  Image1_->setPixmap(picture.isNull() ? QPixmap()
                                      : QPixmap::fromImage(picture.scaled(
                                            room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TTetherWin1::showReceived(const QImage& picture) {
  show();
  raise();
  // This must come before AddThmbBtnClick, which takes its picture from image1_ and not from an
  // argument.
  setImage1(picture);
  AddThmbBtnClick();
}

void TTetherWin1::AddThmbBtnClick() {
  WKTHMBNAME = MakeThumbName(QStringLiteral("LAN"));
  AddThumbItem(image1_, WKTHMBNAME);
}

void TTetherWin1::AddThumbItem(const QImage& picture, const QString& name) {
  // Two pictures in one second would share a name, and saving one would replace the other.
  const QString unique = pictures_.add(picture, name);
  // The name may have gained a number, so the field takes the one really given. The row must carry
  // that same name, since saveAll writes the file under it.
  WKTHMBNAME = unique;
  ListBox1_->setUpdatesEnabled(false);
  // Constructing the item with the list as parent appends it at the end, just as add appended the
  // picture. Sorting the list or removing a row without doing the same to pictures_ would make
  // clicks and saves hit the wrong picture.
  auto* item = new QListWidgetItem(ListBox1_);
  item->setData(Qt::UserRole, unique);
  item->setSizeHint(QSize(kItemWidth, kItemHeight));
  ListBox1_->setItemWidget(item, itemWidget(picture, unique, ListBox1_));
  ListBox1_->setUpdatesEnabled(true);
}

void TTetherWin1::ListBox1Click() {
  const int row = ListBox1_->currentRow();
  // currentRow is -1 when no row is current.
  if (pictures_.isEmpty() || row < 0 || row >= pictures_.items().size()) return;
  setImage1(pictures_.items().at(row).picture);
}

void TTetherWin1::ListBox1DblClick() { SelctBtnClick(); }

// Passes on the previewed picture, which need not be the current row: a newly received picture
// replaces the preview without selecting its row. On a double click, the click before it has
// already put the item in the preview.
void TTetherWin1::SelctBtnClick() {
  if (pictures_.isEmpty()) return;
  WKTHMBNAME = MakeThumbName(QStringLiteral("LAN"));
  const QString path = common::joinPath(
      state_.TEMP_PATH, QStringLiteral("Picture") +
                           QString::number(QRandomGenerator::global()->bounded(350)) +
                           QStringLiteral(".jpg"));
  // An edited picture is offered for saving first; when that save fails it stays.
  if (!host_.ChkSaveEdits()) return;
  host_.showPictureWithoutFile(image1_, path);
  // This is a bare file name made from the present time, neither the path passed above nor the
  // name the picture has in the list.
  state_.CURRENT_PATH = WKTHMBNAME;
}

QString TTetherWin1::runSaveDialog() {
  const QStringList filters = saveDialog1_.filter.split(QStringLiteral(";;"));
  // filterIndex counts from 1 and the list from 0. value gives an empty string when the index is
  // out of range, where at would stop the program.
  QString selected = filters.value(saveDialog1_.filterIndex - 1);
  QString start = saveDialog1_.fileName;
  // SaveBtnClick supplies a bare name, which would otherwise be resolved against the program's
  // working directory. It is placed in the folder used last.
  if (!start.isEmpty() && QFileInfo(start).isRelative()) start = common::joinPath(dialogFolder_, start);
  const QString chosen =
      ui::prompter().saveFileName(this, saveDialog1_.title, start, saveDialog1_.filter, &selected);
  if (chosen.isEmpty()) return {};
  // selected went in as the preset filter and comes back as the user's choice. If it matches no
  // entry, the old index stays.
  if (const qsizetype index = filters.indexOf(selected); index >= 0)
    saveDialog1_.filterIndex = int(index) + 1;
  // Reached only when a path was chosen, so cancelling leaves the folder and filter alone; the
  // title and file name set by the caller remain.
  saveDialog1_.fileName = chosen;
  dialogFolder_ = QFileInfo(chosen).path();
  return chosen;
}

void TTetherWin1::SaveBtnClick() {
  const int row = ListBox1_->currentRow();
  if (pictures_.isEmpty() || row < 0 || row >= pictures_.items().size()) return;
  const ReceivedPictures::Item& item = pictures_.items().at(row);
  saveDialog1_.title = QStringLiteral("Save Photo in ThumbNail to a Folder");
  saveDialog1_.fileName = item.name;
  const QString path = runSaveDialog();
  if (path.isEmpty()) return;
  QString error;
  // The format follows the extension of the chosen path, and the picture written is the stored one
  // at full size, not the thumbnail.
  if (!ReceivedPictures::save(item.picture, path, &error)) {
    ui::warning(this, windowTitle(), tr("%1 could not be saved: %2").arg(path, error));
    return;
  }
  Label1_->setText(path + QStringLiteral(" Successfully Saved."));
}

void TTetherWin1::SaveAllBtnClick() {
  if (pictures_.isEmpty()) return;
  saveDialog1_.title = QStringLiteral("Save All Photos in ThumbNails to Selected Folder");
  const QString chosen = runSaveDialog();
  if (chosen.isEmpty()) return;
  // The dialog asks for a file, but only its folder counts. With "/" as the delimiter,
  // "/home/pics/any.jpg" gives "/home/pics/", and the items are written there under their own
  // names. Keeping the delimiter lets "/any.jpg" give "/" instead of an empty string; a path
  // without one means the current folder.
  const qsizetype slash = chosen.lastIndexOf(state_.FILE_DELIM2);
  const QString folder = slash < 0 ? QString(QLatin1Char('.')) : chosen.left(slash + 1);
  const ReceivedPictures::SaveAllResult result = pictures_.saveAll(folder);
  Label1_->setText(saveAllText(result));
  if (!result.failures.isEmpty())
    ui::warning(this, windowTitle(), result.failures.join(u'\n'));
}

void TTetherWin1::HelpBtnClick() {
  // Set before the call, so that the flag is already in place when the help handler runs.
  state_.FRMTETH_FLG = true;
  host_.mnuHelpContClick();
}

}  // namespace brontel
