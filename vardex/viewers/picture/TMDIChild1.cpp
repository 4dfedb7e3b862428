/*
 * Runs one picture window: it loads a file or a fetched web picture, shows it, and handles its
 * menus, buttons, saving and closing. The first show event starts FormShow, which takes its input
 * from Globals1 and makes the undo list; a file is then decoded on a worker thread, and both kinds
 * of picture end in pictureArrived. Each activation passes the picture and its name to the main
 * window through host_ and Globals1. The window title doubles as the file's path or address, and
 * closing_ stops late results and activations once the window is on its way out.
 */
#include "vardex/viewers/picture/TMDIChild1.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QBitmap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "common/paths.h"
#include "platform/picture/Picture.h"
#include "platform/webfetch/Address.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FailureReport.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/MenuMerger.h"
#include "vardex/browse/TShellList.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/viewers/picture/ButtonColumns.h"
#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/viewers/picture/PictureView.h"
#include "vardex/viewers/picture/SaveOptions.h"

namespace vardex {

namespace {

// These are the object names buildToolBar gives its buttons. A button added there needs its name
// here too, or it is left out of the colouring table.
const char* const kButtons[] = {"TNormalBtn", "TStretchBtn", "TMagBtn",  "TBrightBtn", "TContrastBtn",
                                "TResizeBtn", "TFlipBtn",    "GammaBtn", "TResolBtn",  "TRotateBtn",
                                "TRedEyeBtn", "TInvertBtn",  "TUndoBtn", "TRectangle", "TEllipseBtn",
                                "TRRectBtn",  "TUserBtn",    "SaveBtn",  "AddPictBtn", "HelpBtn"};

// The table is built on the first call and then shared by every picture window. The same names
// serve twice, as glow buttons and as the bold list.
const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table = [] {
    colors::WindowColoring t{colors::Row::SelectWindow, true, {}, {}};
    QStringList names;
    for (const char* n : kButtons) names << QString::fromLatin1(n);
    t.controls.push_back({colors::Kind::GlowButton, names});
    t.boldList = names;
    return t;
  }();
  return table;
}

// The numbers start at 1 and do not repeat while the program runs. They form the "w1-", "w2-"
// prefixes that keep the snapshots of different windows apart in the one Temp folder.
int nextWindowNumber() {
  static int n = 0;
  return ++n;
}

// What the worker thread hands back in one piece; a null image means the read failed and error
// tells why.
struct LoadResult {
  QImage image;
  QString error;
};

QColor pictureColour() { return colorFromValue(Globals1.PICTURE_CLR); }

// The parent is a QMdiSubWindow only once the window has been put in the MDI area. Before that, or
// when another sub window is in front, the answer is false.
bool activeIn(const QWidget* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  return sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
}

}  // namespace

// Order and wording both matter. savePicture falls back on the first entry and matches the
// "(*.ext)" at the end, so the Windows bitmap must stay ahead of the OS/2 one to be the choice for
// ".bmp". saveFormat knows the OS/2 entry by how its text begins.
QStringList TMDIChild1::saveFilters() {
  return {QStringLiteral("JPEG Bitmap (JPG) (*.jpg)"),       QStringLiteral("CompuServe Bitmap (GIF) (*.gif)"),
          QStringLiteral("TIFF Bitmap (TIF) (*.tif)"),       QStringLiteral("PaintBrush (PCX) (*.pcx)"),
          QStringLiteral("Portable Network Graphics (PNG) (*.png)"),
          QStringLiteral("Windows Bitmap (BMP) (*.bmp)"),    QStringLiteral("OS/2 Bitmap (BMP) (*.bmp)"),
          QStringLiteral("Targa Bitmap (TGA) (*.tga)"),      QStringLiteral("Portable PixMap (PXM) (*.pxm)"),
          QStringLiteral("Portable PixMap (PPM) (*.ppm)"),   QStringLiteral("Portable GreyMap (PGM) (*.pgm)"),
          QStringLiteral("Portable Bitmap (PBM) (*.pbm)"),   QStringLiteral("JPEG2000 (JP2) (*.jp2)"),
          QStringLiteral("JPEG2000 Code Stream (J2K) (*.j2k)"), QStringLiteral("Multipage PCX (DCX) (*.dcx)")};
}

TMDIChild1::TMDIChild1(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TMDIChild1"));
  // Closing deletes the window, so nothing queued to run after a close may use its members.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("View Images and Pictures"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Image1 = new PictureView(this);
  // The view stays hidden until FormShow finds a file name to open.
  Image1->hide();
  layout->addWidget(Image1, 1);
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
  buildMenus();
  buildToolBar();
  layout->addWidget(AdvToolBar1);
  // The points these signals carry are already picture pixels, so the handlers need no knowledge
  // of zoom or scrolling.
  connect(Image1, &PictureView::pressed, this, &TMDIChild1::Image1MouseDown);
  connect(Image1, &PictureView::moved, this, &TMDIChild1::Image1MouseMove);
  connect(Image1, &PictureView::released, this, &TMDIChild1::Image1MouseUp);
  connect(Image1, &PictureView::doubleClicked, this, &TMDIChild1::Image1DblClick);
  resize(640, 480);
}

TMDIChild1::~TMDIChild1() = default;

void TMDIChild1::buildMenus() {
  AdvMainMenu1 = new QMenuBar(this);
  AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));
  // The bar is not shown inside this window; it holds the menus, which get their merge groups at
  // the end of this method.
  AdvMainMenu1->hide();
  using H = void (TMDIChild1::*)();
  // Adds one entry and, if it has a key, also adds the action to the window itself, which ties the
  // key to this window and its children. With that context, two open picture windows do not
  // compete for the same key. A null handler leaves the entry unconnected, for the caller to
  // connect or disable.
  auto item = [this](QMenu* menu, const QString& text, H handler, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(a);
    }
    if (handler) connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QMenu* editMenu = AdvMainMenu1->addMenu(QStringLiteral("&Edit"));
  item(editMenu, QStringLiteral("Undo"), &TMDIChild1::Undo1Click, QKeySequence(QStringLiteral("Ctrl+U")));
  item(editMenu, QStringLiteral("Cut"), &TMDIChild1::Cut1Click, QKeySequence(QStringLiteral("Ctrl+X")));
  item(editMenu, QStringLiteral("Copy"), &TMDIChild1::CopyItem1Click, QKeySequence(QStringLiteral("Ctrl+C")));
  item(editMenu, QStringLiteral("Paste"), &TMDIChild1::PasteItem1Click, QKeySequence(QStringLiteral("Ctrl+V")));
  item(editMenu, QStringLiteral("Crop Image"), &TMDIChild1::CropImage1Click, QKeySequence(QStringLiteral("Ctrl+G")));
  QMenu* select = editMenu->addMenu(QStringLiteral("Select Area of Picture"));
  item(select, QStringLiteral("Select Area Rectangle"), &TMDIChild1::SelectAreaRectangle1Click, QKeySequence(QStringLiteral("Ctrl+Alt+R")));
  item(select, QStringLiteral("Select Area Ellipse"), &TMDIChild1::SelectAreaEllipse1Click, QKeySequence(QStringLiteral("Ctrl+Alt+E")));
  item(select, QStringLiteral("Select Area Rounded Rectangle"), &TMDIChild1::SelectAreaRoundedRectangle1Click, QKeySequence(QStringLiteral("Ctrl+Alt+S")));
  item(select, QStringLiteral("Select Area User Draw"), &TMDIChild1::SelectAreaUserDraw1Click, QKeySequence(QStringLiteral("Ctrl+Alt+U")));
  item(select, QStringLiteral("Select None / Cancel Region"), &TMDIChild1::SelectNone1Click, QKeySequence(QStringLiteral("Ctrl+Alt+N")));

  QMenu* view = AdvMainMenu1->addMenu(QStringLiteral("&View"));
  normalItem_ = item(view, QStringLiteral("Normal"), &TMDIChild1::Normal1Click);
  stretchedItem_ = item(view, QStringLiteral("Stretched"), &TMDIChild1::Stretched1Click);
  // The two are not in an action group, so Normal1Click and Stretched1Click each have to set both
  // ticks.
  normalItem_->setCheckable(true);
  stretchedItem_->setCheckable(true);
  normalItem_->setChecked(true);
  item(view, QStringLiteral("Zoom In Image"), &TMDIChild1::MagnifyingGlass1Click);
  item(view, QStringLiteral("Zoom Out Image"), &TMDIChild1::ZoomImage1Click);
  item(view, QStringLiteral("Fit Image to Window"), &TMDIChild1::FitImagetoWindow1Click);
  panItem_ = item(view, QStringLiteral("Pan Window"), &TMDIChild1::PanWindow1Click);
  panItem_->setCheckable(true);
  // The main window's thumbnails of the current folder; Ctrl+B stays with Brightness.
  connect(item(view, QStringLiteral("View Thumb Nails"), nullptr), &QAction::triggered, this,
          [this] { host_.TBrowseClick(); });

  QMenu* image = AdvMainMenu1->addMenu(QStringLiteral("&Image"));
  item(image, QStringLiteral("Resize Image"), &TMDIChild1::ResizeImage1Click, QKeySequence(QStringLiteral("Ctrl+F5")));
  item(image, QStringLiteral("Flip Image"), &TMDIChild1::FlipImage1Click, QKeySequence(QStringLiteral("Ctrl+F1")));
  item(image, QStringLiteral("Reverse Image"), &TMDIChild1::ReverseImage1Click, QKeySequence(QStringLiteral("Ctrl+F2")));
  item(image, QStringLiteral("Rotate Image "), &TMDIChild1::RotateImage1Click, QKeySequence(QStringLiteral("Ctrl+F3")));
  item(image, QStringLiteral("Deinterlace Image"), &TMDIChild1::ShearImage1Click, QKeySequence(QStringLiteral("Ctrl+F4")));
  item(image, QStringLiteral("Remove Red Eye"), &TMDIChild1::RemoveRedEye1Click, QKeySequence(QStringLiteral("Shift+Del")));
  QMenu* processing = image->addMenu(QStringLiteral("Image Processing"));
  processing->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+F6")));
  item(processing, QStringLiteral("Motion Blur"), &TMDIChild1::Blur1Click, QKeySequence(QStringLiteral("Ctrl+Alt+B")));
  item(processing, QStringLiteral("Median"), &TMDIChild1::Median1Click, QKeySequence(QStringLiteral("Ctrl+Alt+M")));
  // These three keys stay on the selection items, first in menu order.
  item(processing, QStringLiteral("Sharpen"), &TMDIChild1::Sharpen1Click);
  item(processing, QStringLiteral("Wave Effect"), &TMDIChild1::RemoveNoise1Click);
  item(processing, QStringLiteral("Edge Detect"), &TMDIChild1::EdgeDetect1Click);
  item(image, QStringLiteral("Fill Area with Selected Color"), &TMDIChild1::FillAreawithSelectedColor1Click, QKeySequence(QStringLiteral("Ctrl+F7")));
  item(image, QStringLiteral("Count Number of Unique Colors"), &TMDIChild1::CountNumberofUniqueColors1Click, QKeySequence(QStringLiteral("Ctrl+F8")));

  QMenu* colour = AdvMainMenu1->addMenu(QStringLiteral("&Color"));
  item(colour, QStringLiteral("Brightness"), &TMDIChild1::Brightness1Click, QKeySequence(QStringLiteral("Ctrl+B")));
  item(colour, QStringLiteral("Contrast"), &TMDIChild1::Contrast1Click, QKeySequence(QStringLiteral("Shift+F5")));
  item(colour, QStringLiteral("Hue"), &TMDIChild1::Hue1Click, QKeySequence(QStringLiteral("Shift+F6")));
  item(colour, QStringLiteral("Luminosity"), &TMDIChild1::Resolution1Click, QKeySequence(QStringLiteral("Shift+F7")));
  item(colour, QStringLiteral("Saturation"), &TMDIChild1::Saturation1Click, QKeySequence(QStringLiteral("Shift+F8")));
  item(colour, QStringLiteral("Stretch Intensity"), &TMDIChild1::StretchIntensity1Click, QKeySequence(QStringLiteral("Shift+F10")));
  item(colour, QStringLiteral("Gamma Correct"), &TMDIChild1::GammaCorrect1Click, QKeySequence(QStringLiteral("Shift+F11")));
  item(colour, QStringLiteral("Invert Color"), &TMDIChild1::InvertColor1Click, QKeySequence(QStringLiteral("Shift+F4")));
  item(colour, QStringLiteral("Gray Scale"), &TMDIChild1::GrayScale1Click, QKeySequence(QStringLiteral("Shift+F1")));

  QMenu* help = AdvMainMenu1->addMenu(QStringLiteral("&Help"));
  item(help, QStringLiteral("Help with Picture Editing"), &TMDIChild1::HelpwithPictureEditing1Click);
  item(help, QStringLiteral("Help Table of Contents"), &TMDIChild1::HelpTableofContents1Click, QKeySequence(QStringLiteral("F1")));
  item(help, QStringLiteral("Search for Help Topics"), nullptr)->setEnabled(false);
  item(help, QStringLiteral("Getting Started"), &TMDIChild1::GettingStarted1Click);
  item(help, QStringLiteral("Quick Tips"), &TMDIChild1::QuickTips1Click, QKeySequence(QStringLiteral("Ctrl+Q")));
  item(help, QStringLiteral("&About Brontel"), &TMDIChild1::HelpAboutBrontel1Click);
  // The numbers go by position to the menus in the order they were added: Edit 7, View 8, Image 9,
  // Color 10, Help 13. A top menu added or moved above needs this list and the loop's count
  // changed with it.
  const int groups[] = {7, 8, 9, 10, 13};
  for (int i = 0; i < 5; ++i) setMenuGroup(AdvMainMenu1->actions().at(i), groups[i]);
}

void TMDIChild1::buildToolBar() {
  AdvToolBar1 = new QToolBar(QStringLiteral("Editing Options"), this);
  AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
  AdvToolBar1->setOrientation(Qt::Vertical);
  AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // One row describes one button, and rows appear in table order. A true separatorAfter puts a gap
  // of 8 below the button.
  struct B {
    const char* name;
    const char* picture;  // in the data folder's "Bmps"
    const char* caption;
    const char* hint;
    void (TMDIChild1::*handler)();
    bool separatorAfter;
  };
  static const B buttons[] = {
      {"TNormalBtn", "PictNormal.bmp", "Normal", "Display Picture Normal Size", &TMDIChild1::Normal1Click, false},
      {"TStretchBtn", "PictStretch.bmp", "Stretch", "Stretch or Shrink Picture into Window Frame", &TMDIChild1::Stretched1Click, false},
      {"TMagBtn", "PictZoom.bmp", "Zoom", "Zoom in on Picture", &TMDIChild1::MagnifyingGlass1Click, true},
      {"TBrightBtn", "PictBright.bmp", "Bright", "Adjust Picture Brightness", &TMDIChild1::Brightness1Click, false},
      {"TContrastBtn", "PictContrast.bmp", "Contrast", "Adjust Picture Contrast", &TMDIChild1::Contrast1Click, false},
      {"TResizeBtn", "PictResize.bmp", "Resize", "Resize Picture", &TMDIChild1::ResizeImage1Click, false},
      {"TFlipBtn", "PictFlip.bmp", "Flip", "Flip Picture", &TMDIChild1::FlipImage1Click, false},
      {"GammaBtn", "PictGamma.bmp", "Gamma", "Adjust Gamma Intensity", &TMDIChild1::GammaCorrect1Click, false},
      {"TResolBtn", "PictIntensity.bmp", "Intensity", "Stretch Picture Intensity", &TMDIChild1::Resolution1Click, true},
      {"TRotateBtn", "PictRotate.bmp", "Rotate", "Rotate Picture by Angle", &TMDIChild1::RotateImage1Click, false},
      {"TRedEyeBtn", "PictRedEye.bmp", "Red Eye", "Remove Red-Eye", &TMDIChild1::RemoveRedEye1Click, false},
      {"TInvertBtn", "PictInvert.bmp", "Invert", "Invert Picture Colors", &TMDIChild1::InvertColor1Click, false},
      {"TUndoBtn", "Undo.Bmp", "Undo", "Undo Edit Operations", &TMDIChild1::Undo1Click, true},
      {"TRectangle", "SelRect.bmp", "Select", "Select Rectangular Area of Picture to Copy or Move", &TMDIChild1::SelectAreaRectangle1Click, false},
      {"TEllipseBtn", "SelEllipse.bmp", "Select", "Select Circular Area of Picture to Copy or Move", &TMDIChild1::SelectAreaEllipse1Click, false},
      {"TRRectBtn", "SelRoundRect.bmp", "Select", "Select Rounded Rectangular Area of Picture to Copy or Move", &TMDIChild1::SelectAreaRoundedRectangle1Click, false},
      {"TUserBtn", "SelUser.bmp", "Select", "Select User Drawn Area of Picture to Copy or Move", &TMDIChild1::SelectAreaUserDraw1Click, true},
      {"SaveBtn", "SaveAs.bmp", "Save", "Save Picture or Image", &TMDIChild1::SaveBtnClick, false},
      {"AddPictBtn", "AddPicture.bmp", "Add", "Add Picture to Current Photo Album", &TMDIChild1::AddPictBtnClick, false},
      {"HelpBtn", "Help.bmp", "Help", "Help with Viewing and Editing Pictures or Images", &TMDIChild1::HelpwithPictureEditing1Click, false},
  };
  // The buttons flow into a second column when the window is too low for one: none hides
  // behind an overflow arrow.
  auto* holder = new QWidget(AdvToolBar1);
  holder->setObjectName(QStringLiteral("AdvToolBar1Buttons"));
  auto* columns = new ButtonColumns(holder);
  AdvToolBar1->addWidget(holder);
  for (const B& b : buttons) {
    auto* button = new QToolButton(holder);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromLatin1(b.caption));
    button->setToolTip(QString::fromLatin1(b.hint));
    // The caption stays beside the picture (twenty rows fit the window's height); a data folder
    // without the picture shows the caption alone.
    const QString file = pictures::pathOf(Globals1.ROOTPATH, QString::fromLatin1(b.picture));
    if (!file.isEmpty()) button->setIcon(QIcon(file));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    columns->addWidget(button);
    connect(button, &QToolButton::clicked, this, b.handler);
    if (b.separatorAfter) columns->addGap(8);
  }
  // One width for the column, the widest caption's.
  int widest = 0;
  // QToolBar has an overflow button of its own, whose object name starts with "qt_"; it must
  // neither set the common width nor receive it. The measuring has to wait until every button has
  // its caption and icon.
  for (QToolButton* button : AdvToolBar1->findChildren<QToolButton*>())
    if (!button->objectName().startsWith(u"qt_")) widest = std::max(widest, button->sizeHint().width());
  for (QToolButton* button : AdvToolBar1->findChildren<QToolButton*>())
    if (!button->objectName().startsWith(u"qt_")) button->setMinimumWidth(widest);
}

QImage TMDIChild1::picture() const { return Image1->image(); }
// A null image means no selection. The flag decides, not mask_, which may still hold an earlier
// shape.
QImage TMDIChild1::selectionMask() const { return SELECTAREA_FLG ? mask_ : QImage(); }

void TMDIChild1::showStatus(const QString& text) {
  host_.setStatusPanel(0, text);
}

void TMDIChild1::snapshotFailed(const QString& error) {
  // The text is kept on each failure, including those for which no box appears.
  lastError_ = error;
  // Later edits fail alike while the cause lasts (a full disk): one box says it in full.
  if (snapshotsFailing_) return;
  snapshotsFailing_ = true;
  showFailure(host_, this, QStringLiteral("Undo step not kept"),
              QStringLiteral("Undo cannot come back to the picture as it is now: its snapshot "
                             "could not be written.\n\n%1").arg(error));
}

void TMDIChild1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again, for instance after the window was hidden, but the set-up must run
  // once: a second FormShow would load the file again and start a new undo list.
  if (shown_) return;
  shown_ = true;
  // This waits for the first show because subWindowActivated compares against the parent, which is
  // the sub window only after the widget has been placed in the area.
  connect(host_.mdiArea(), &QMdiArea::subWindowActivated, this, &TMDIChild1::subWindowActivated);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Globals1.WINMAX_FLG && !sub->isMaximized())
    sub->showMaximized();
  FormShow();
}

void TMDIChild1::FormShow() {
  ZOOM_PCT = 100;
  SELSTART = {};
  const QString file = Globals1.CURRENT_FILE;
  // The full path or address becomes the title, and other methods read it back as the file's name:
  // savePicture, defaultExtension, AddPictBtnClick, FormActivate and closeEvent. A decorated
  // title, say with a size added, would break them.
  setWindowTitle(file);
  host_.fields().LASTFILE_NAME = file;
  const bool web = Globals1.URLFILE_FLG;
  // The flag is taken once and cleared, so the next window opened on a file is not mistaken for a
  // web picture.
  Globals1.URLFILE_FLG = false;
  InitColors();
  Globals1.CANCEL_FLG = false;
  PICTCHG_FLG = false;
  // Without a name there is no undo list and the view stays hidden, which is why closeEvent tests
  // undo_ before using it.
  if (file.isEmpty()) return;
  web_ = web;
  if (web) {
    // The main window fetched the picture before it opened this window.
    PICTFILE_SIZE = 0;
    // An address is cut at its last slash; one without a slash is kept whole.
    const qsizetype slash = file.lastIndexOf(u'/');
    PICTSHORT_NAME = slash >= 0 ? file.mid(slash) : file;
    undo_ = std::make_unique<UndoList>(QDir(Globals1.ROOTPATH).filePath(QStringLiteral("Temp")),
                                       QStringLiteral("w%1-").arg(nextWindowNumber()),
                                       webfetch::fileNameFromAddress(file));
    // Snapshot errors come back through this callback; the file branch below sets up the same one.
    undo_->setFailureReport(this, [this](const QString& error) { snapshotFailed(error); });
    Image1->show();
    Globals1.TIPS_TOPIC = QStringLiteral("P");
    if (Globals1.STARTTIPS_FLG) host_.QuickTips1Click();
    // Called by hand because the area may have activated this window before showEvent connected
    // its signal.
    subWindowActivated(host_.mdiArea()->activeSubWindow());
    // The picture is already in memory, so it takes the same path as a finished decode, but at
    // once. The text is used only if the picture is null.
    pictureArrived(file, host_.takeWebPicture(), QStringLiteral("the picture did not arrive"));
    return;
  }
  PICTFILE_SIZE = QFileInfo(file).size();
  PICTSHORT_NAME = common::fileNameOf(file);
  undo_ = std::make_unique<UndoList>(QDir(Globals1.ROOTPATH).filePath(QStringLiteral("Temp")),
                                     QStringLiteral("w%1-").arg(nextWindowNumber()), PICTSHORT_NAME);
  undo_->setFailureReport(this, [this](const QString& error) { snapshotFailed(error); });
  Image1->show();
  Globals1.TIPS_TOPIC = QStringLiteral("P");
  if (Globals1.STARTTIPS_FLG) host_.QuickTips1Click();
  subWindowActivated(host_.mdiArea()->activeSubWindow());
  // The decode runs off the user-interface thread; the window answers input meanwhile.
  auto* watcher = new QFutureWatcher<LoadResult>(this);
  // The watcher is a child of this window, so if the window is deleted first, the result is simply
  // not delivered. The connection is made before setFuture so that even a very quick decode is
  // noticed.
  connect(watcher, &QFutureWatcher<LoadResult>::finished, this, [this, watcher, file] {
    const LoadResult result = watcher->result();
    watcher->deleteLater();
    pictureArrived(file, result.image, result.error);
  });
  // The worker gets its own copy of the name and touches no member of the window, so it can
  // outlast the window.
  watcher->setFuture(QtConcurrent::run([file] {
    LoadResult r;
    r.image = picture::read(file, &r.error);
    return r;
  }));
}

void TMDIChild1::pictureArrived(const QString& path, const QImage& img, const QString& error) {
  // A decode can end after closing has begun; its result is dropped, as the snapshots may already
  // have been removed.
  if (closing_) return;
  if (img.isNull()) {
    // No window stays for a picture that is not there: the whole child goes, with its tab and
    // its entry in the window box, before the reason is given.
    closing_ = true;
    // Host, name and text are gathered before the close, because the queued message runs when this
    // window may no longer exist. For the same reason its context object is the main frame and not
    // this window.
    FrameHost& host = host_;
    const QString name = web_ ? path : common::fileNameOf(path);
    const QString text = failureText(path, QStringLiteral("opened"), error);
    // Closing the sub window takes the frame around this widget with it; close() alone serves when
    // there is none.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
    // Once the window is gone from the area and the tabs, not over it.
    QMetaObject::invokeMethod(
        host.frameWidget(),
        [&host, name, text] { showFailure(host, host.frameWidget(), QStringLiteral("Cannot open %1").arg(name), text); },
        Qt::QueuedConnection);
    return;
  }
  setPicture(img);
  // Snapshot 1 is the picture as opened: a byte copy of a file, not a change; a web picture's
  // is its PNG, so Undo can return to it.
  if (web_) PICTCHG_FLG = true;  // it has no file here: closing offers to save it
  undo_->push(img, web_ ? QString() : path);
  Globals1.PICT_HEIGHT = Globals1.PICTORG_HEIGHT = img.height();
  Globals1.PICT_WIDTH = Globals1.PICTORG_WIDTH = img.width();
  // Set before the signal, so that whoever answers pictureShown already finds the window loaded.
  loaded_ = true;
  emit pictureShown();
}

void TMDIChild1::setPicture(const QImage& image) {
  Image1->setImage(image);
  // A picture that arrives while another window is in front must not replace that window's picture
  // in the host. It is handed over later, when FormActivate runs.
  if (activeIn(this)) handOver();
}

void TMDIChild1::InitColors() {
  // FormShow calls this before it checks for a file name, so an empty window is coloured as well.
  colors::applySchemeColoring(this, coloring(), Globals1);
  Image1->setBackground(pictureColour());
}

void TMDIChild1::handOver() {
  host_.setLastPicture(picture(), windowTitle());
}

void TMDIChild1::subWindowActivated(QMdiSubWindow* sub) {
  // Set early by closeEvent and by a failed load, this keeps a window that is going away from
  // claiming the keys again as activation moves about.
  if (closing_) return;
  if (sub && sub == parentWidget()) {
    keys_.claim(*this, *host_.frameWidget());
    FormActivate();
  } else if (sub) {
    // Reached only when another sub window became active. A null sub, which QMdiArea sends when no
    // sub window is active, matches neither branch and leaves the keys as they are.
    keys_.release();
  }
}

void TMDIChild1::FormActivate() {
  const QString caption = windowTitle();
  host_.announceActiveChild(this);
  handOver();
  // A size of 0, as for web pictures, leaves the panel with the text it had.
  if (PICTFILE_SIZE > 0) host_.setStatusPanel(2, QLocale().toString(PICTFILE_SIZE) + QStringLiteral(" Bytes"));
  host_.setStatusPanel(3, QString());
  // The main window's Save As saves this picture as the window's own Save does.
  for (const char* name : {"FileSaveItem1", "TSaveBtn"}) {
    host_.enableFrameCommand(QString::fromLatin1(name), true);
  }
  Globals1.PRINT_PATH = caption;
  host_.fields().LASTFILE_NAME = caption;
  Globals1.TIPS_TOPIC = QStringLiteral("P");
}

// ---- view

void TMDIChild1::Normal1Click() {
  // Both modes must be off for 100 per cent to show, since scale() lets them override the zoom.
  Image1->setAutoFit(false);
  Image1->setAutoStretch(false);
  Image1->setZoom(100);
  normalItem_->setChecked(true);
  stretchedItem_->setChecked(false);
}

void TMDIChild1::Stretched1Click() {
  Image1->setAutoStretch(true);
  stretchedItem_->setChecked(true);
  normalItem_->setChecked(false);
}

// The step starts from the scale in use, not from the last zoom set: a picture stretched to 37 per
// cent goes to 47. setZoom also ends stretching and fitting.
void TMDIChild1::MagnifyingGlass1Click() { Image1->setZoom(Image1->zoom() + 10); }

void TMDIChild1::ZoomImage1Click() {
  Image1->setAutoStretch(false);
  // The count stops at 0, which setZoom ignores, so going down from 100 the smallest size shown is
  // 10 per cent.
  ZOOM_PCT = std::max(ZOOM_PCT - 10, 0);
  Image1->setZoom(ZOOM_PCT);
}

void TMDIChild1::FitImagetoWindow1Click() { Image1->fitToWindow(); }

void TMDIChild1::PanWindow1Click() {
  Image1->setPanning(!Image1->panning());
  // The tick is read back from the view, which holds the real state, so the two cannot drift
  // apart.
  panItem_->setChecked(Image1->panning());
}

// While stretching is on, the toggle changes nothing on screen, because stretch outranks fit.
void TMDIChild1::Image1DblClick() { Image1->setAutoFit(!Image1->autoFit()); }

// ---- save, album, help

QString TMDIChild1::defaultExtension() const {
  // mid(1) drops the first character, the dot, so both branches yield the bare extension in
  // capitals, such as "JPG".
  if (web_) return webfetch::extensionOfAddress(windowTitle()).mid(1).toUpper();
  return QFileInfo(windowTitle()).suffix().toUpper().trimmed();
}

void TMDIChild1::SaveBtnClick() { savePicture(); }

// Asks for a name, then about replacing, then for the format's options, and writes the file. True
// means the file was written; a cancel at any step, a refused replacement or a write error gives
// false, which settleUnsavedWork relies on.
bool TMDIChild1::savePicture() {
  const QString caption = windowTitle();
  const QString ext = defaultExtension();
  if (ext.isEmpty()) return false;
  // A web picture is offered under the name its address gives, in no folder of the address's.
  const QString name = web_ ? webfetch::fileNameFromAddress(caption) : common::fileNameOf(caption);
  const QString start = web_ ? name : caption;
  QString filter = saveFilters().first();
  // For "Sea.PNG" the extension "PNG" is lowered and finds the entry ending in "(*.png)". An
  // extension no entry has, such as "jpeg", keeps the first filter, JPEG.
  for (const QString& f : saveFilters())
    if (f.endsWith(QStringLiteral("(*.%1)").arg(ext.toLower()))) {
      filter = f;
      break;
    }
  // Goes in as the filter first offered and comes back as the one the user picked.
  QString chosenFilter = filter;
  // The window asks before it replaces a file; the dialog does not ask a second time.
  QString chosen = ui::prompter().replacingFileName(this, QStringLiteral("Save File - ") + name, start,
                                                    saveFilters().join(QStringLiteral(";;")), &chosenFilter);
  if (chosen.trimmed().isEmpty()) return false;
  // The default extension first, so the question is asked about the file really written.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += u'.' + ext;
  // No ends the save here; the name is not asked for again.
  if (!mayReplace(this, chosen, chosenFilter)) return false;
  return SavePictureAs(chosen, chosenFilter);
}

bool TMDIChild1::mayReplace(QWidget* parent, const QString& name, const QString& chosenFilter) const {
  return mayReplaceWith(parent, picture(), name, chosenFilter);
}

// A name not yet in use needs no question. Otherwise any loss reported by replacingLoses is put in
// front of the question and makes No the default button, so that a quick Enter does not discard
// data; without a loss no default is named.
bool TMDIChild1::mayReplaceWith(QWidget* parent, const QImage& image, const QString& name, const QString& chosenFilter) {
  if (!QFileInfo::exists(name)) return true;
  const QString replace = QStringLiteral("Do You want to Replace File - %1?").arg(name);
  const QString lost = picture::replacingLoses(image, name, saveFormat(name, chosenFilter));
  const QString question = lost.isEmpty() ? replace : lost + "\n\n" + replace;
  return ui::question(parent, applicationTitle(), question, QMessageBox::Yes | QMessageBox::No,
                      lost.isEmpty() ? QMessageBox::NoButton : QMessageBox::No) == QMessageBox::Yes;
}

QString TMDIChild1::saveFormat(const QString& name, const QString& chosenFilter) {
  // Two entries share ".bmp": the chosen one says which bitmap is written.
  const QString format = QFileInfo(name).suffix().toLower();
  // The suffix decides and the filter only refines it: "Sea.bmp" under the OS/2 entry gives
  // "os2bmp", while "Sea.jpg" under that entry is still written as "jpg". The replace question and
  // the write both go through here, so they speak of the same format.
  if (chosenFilter.startsWith(QLatin1String("OS/2")) && format == u"bmp") return QStringLiteral("os2bmp");
  return format;
}

bool TMDIChild1::SavePictureAs(const QString& name, const QString& chosenFilter) {
  const QString format = saveFormat(name, chosenFilter);
  const std::optional<int> quality = askSaveQuality(format, this);
  // Nothing means the options step was cancelled, and no file has been touched yet. The value -1
  // is not a cancel: it goes on to the writer as the format's own quality.
  if (!quality) return false;
  QString error;
  if (!picture::write(picture(), name, &error, format, *quality)) {
    ui::warning(this, applicationTitle(), QStringLiteral("Cannot save %1: %2").arg(name, error));
    return false;
  }
  // Reached only after a successful write, so the list is not refreshed for a file that failed.
  host_.refreshList();
  return true;
}

void TMDIChild1::AddPictBtnClick() {
  // The editor opens before the album is looked up, so it stays open even when there is no album
  // to add to.
  TMDIChild6* editor = ShowOrganizerEditor(host_);
  editor->RDORGN->setItemIndex(0);
  editor->ORGROUP_TEXT = QStringLiteral("Photo Albums");
  const organizer::OrganizerTree& tree = organizer::mainOrganizer(host_).tree;
  const int at = host_.FindOrganizeIndex(QStringLiteral("Photo Albums"), QString());
  if (at < 0) return;
  // The entry after the group's own is its first album. If the group is empty, another group may
  // stand there, which the level and group tests below turn away.
  const organizer::NodeRef first = tree.nodeAt(at + 1);
  if (first.level() != 1 || first.group != tree.nodeAt(at).group) return;  // no album yet
  // The record's own name, so an album called "A - B" is not cut at its dash.
  editor->ORLIST_NAME = tree.node(first)->rec.ORName;
  editor->ORGNEDIT_MODE = 1;
  const QString file = windowTitle();
  // The fields above must be set before this call, as the file name is all it is given. The catch
  // keeps exceptions inside the slot, since Qt does not support letting them out into its event
  // loop.
  try {
    editor->AddFileToOrganizer(file);
  } catch (const std::exception& e) {
    ui::warning(this, applicationTitle(), QString::fromUtf8(e.what()));
  }
}

void TMDIChild1::HelpwithPictureEditing1Click() { host_.ShowHelpPage(QStringLiteral("displaying pictures and multimedia files.htm")); }
void TMDIChild1::HelpTableofContents1Click() { host_.ShowHelpPage(QStringLiteral("index.htm")); }
void TMDIChild1::GettingStarted1Click() {
  // The tips call takes no argument; the topic goes through the global, so it has to be set first.
  Globals1.TIPS_TOPIC = QStringLiteral("P");
  host_.QuickTips1Click();
}
void TMDIChild1::QuickTips1Click() {
  Globals1.TIPS_TOPIC = QStringLiteral("X");
  host_.QuickTips1Click();
}
void TMDIChild1::HelpAboutBrontel1Click() { host_.HelpAboutBrontelClick(); }

// ---- closing

void TMDIChild1::closeEvent(QCloseEvent* event) {
  // Set first, so that activations set off by the close and a decode still running find the window
  // closed to them.
  closing_ = true;
  keys_.release();
  // Saving below still works without the snapshots, because it writes the picture held by the
  // view.
  if (undo_) undo_->removeAll();
  host_.RemoveWindowEntry(windowTitle());
  if (hasUnsavedWork() && ui::question(this, applicationTitle(), saveQuestion()) == QMessageBox::Yes)
    SaveBtnClick();
  event->accept();
}

bool TMDIChild1::hasUnsavedWork() const { return PICTCHG_FLG; }

// True lets the caller go on: there was nothing to save, it was saved, or the answer was No.
// Cancel gives false, and so does a Yes whose save is then cancelled or fails, so the work is not
// lost on the way out.
bool TMDIChild1::settleUnsavedWork() {
  if (!hasUnsavedWork()) return true;
  // No leaves the picture as it is: it goes with the window when the program ends, and stays
  // if another window's Cancel keeps the program open.
  const auto answer = ui::question(this, applicationTitle(), saveQuestion(),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return savePicture();
  return answer == QMessageBox::No;
}

// With the flag cleared, closeEvent closes the window without asking.
void TMDIChild1::dropUnsavedWork() { PICTCHG_FLG = false; }

QString TMDIChild1::saveQuestion() const {
  return QStringLiteral("Do You want to Save File - %1?").arg(windowTitle());
}

}  // namespace vardex
