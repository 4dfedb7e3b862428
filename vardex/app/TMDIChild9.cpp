/*
 * Shows help pages in a text browser under a small tool bar, with an index panel that floats over
 * the page and can be dragged. The page wanted is held in Globals1.HELPPATH and the page reached
 * in lastAddress_; reloadWhenChanged compares the two and calls NewPage when they differ. The home
 * button and the index only emit helpRequested and then make that comparison, while links in a
 * page go through linkClicked. Position and size come from Globals1 at the first showing and go
 * back there on closing.
 */
#include "vardex/app/TMDIChild9.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/app/HelpIndex.h"
#include "vardex/app/ToolButton.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

// Finds a page whose name differs only in letter case, so a request for "Index.htm" also finds
// "INDEX.HTM" on a file system that tells them apart. Without a match the name comes back
// unchanged, so the caller must still test that the file exists.
QString findHelpPage(const QString& page) {
  const QFileInfo info(page);
  if (info.exists()) return page;
  const QDir folder = info.dir();
  for (const QString& name : folder.entryList(QDir::Files))
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
  return page;
}

// Canonical paths have links and ".." resolved, so the comparison is between real locations. They
// are empty for anything that does not exist, which gives false. The added slash keeps a sibling
// folder such as "HelpOld" from matching "Help".
bool isInsideHelpFolder(const QString& path, const QString& rootPath) {
  const QString folder =
      QFileInfo(common::joinPath(rootPath, QStringLiteral("Help"))).canonicalFilePath();
  const QString file = QFileInfo(path).canonicalFilePath();
  return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + u'/');
}

// A rectangle that overlaps some screen, even slightly, is left alone. Otherwise it moves to the
// primary screen, cut to fit, with a margin of up to 100: with 1920 by 1040 of room at the origin,
// 600 by 400 lands at (100, 100) and 1900 by 1000 at (20, 40).
QRect ontoAScreen(const QRect& rect) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(rect)) return rect;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return rect;
  const QRect room = primary->availableGeometry();
  const QSize size = rect.size().boundedTo(room.size());
  return QRect(room.topLeft() + QPoint(qMin(100, room.width() - size.width()),
                                       qMin(100, room.height() - size.height())),
               size);
}

TMDIChild9::TMDIChild9(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TMDIChild9"));
  setWindowTitle(QStringLiteral("Help with ..."));
  // Closing destroys the window, so pointers to it must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);

  ToolBar1 = new QWidget(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  auto* buttons = new QHBoxLayout(ToolBar1);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(2);
  // One row for each button: the member that receives it, its texts and picture, and the slot for
  // its click. The name becomes the object name that the colouring table in InitColors refers to.
  struct B {
    QToolButton* TMDIChild9::*member;
    const char* name;
    const char* hint;  // the two history hints are the other way round, as they always were
    const char* text;
    const char* picture;
    void (TMDIChild9::*slot)();
  };
  const B list[] = {
      {&TMDIChild9::TBackBtn, "TBackBtn", "Go Forward one Page", "<", "Back.bmp", &TMDIChild9::TBackBtnClick},
      {&TMDIChild9::TFrwdBtn, "TFrwdBtn", "Go Back One Page", ">", "Next.bmp", &TMDIChild9::TfrwdBtnClick},
      {&TMDIChild9::THomeBtn, "THomeBtn", "Go to Home Page", "Home", "Home.bmp", &TMDIChild9::THomeBtnClick},
      {&TMDIChild9::TSearchBtn, "TSearchBtn", "Search the Internet", "Index", "search16_h.bmp",
       &TMDIChild9::TFindBtnClick},
  };
  for (const B& b : list) {
    QToolButton* button =
        makeToolButton(ToolBar1, b.name, QString::fromLatin1(b.hint), QString::fromLatin1(b.text));
    button->setFixedSize(25, 23);
    pictures::setPicture(button, QString::fromLatin1(b.picture));
    connect(button, &QToolButton::clicked, this, b.slot);
    buttons->addWidget(button);
    this->*b.member = button;
  }
  ToolBar1->adjustSize();

  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  // The browser must not follow links itself; each click goes to linkClicked, which decides what
  // may open.
  WebBrowser1->setOpenLinks(false);
  WebBrowser1->setOpenExternalLinks(false);
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &TMDIChild9::linkClicked);
  // Stands for the browser's navigation-complete event: the page reached is the last address.
  connect(WebBrowser1, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    if (url.isLocalFile()) lastAddress_ = url.toLocalFile();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Reserves a strip for the tool bar, which is not in the layout because placeToolBar keeps it at
  // the right edge. The index panel is left out too, so that it can lie over the page.
  layout->addSpacing(ToolBar1->sizeHint().height() + 4);
  layout->addWidget(WebBrowser1);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  Panel1->resize(211, 277);
  Panel1->setCursor(Qt::SizeAllCursor);
  auto* index = new QVBoxLayout(Panel1);
  index->setContentsMargins(6, 10, 6, 6);
  CMBINDEX = new QComboBox(Panel1);
  CMBINDEX->setObjectName(QStringLiteral("CMBINDEX"));
  CMBINDEX->setEditable(true);
  // Enter must not add the typed text by itself, since CMBINDEXKeyDown does that.
  CMBINDEX->setInsertPolicy(QComboBox::NoInsert);
  CMBINDEX->setCursor(Qt::IBeamCursor);
  ListBox1 = new QListWidget(Panel1);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setCursor(Qt::ArrowCursor);
  index->addWidget(CMBINDEX);
  index->addWidget(ListBox1, 1);
  Panel1->move(20, ToolBar1->sizeHint().height() + 10);
  Panel1->hide();
  Panel1->installEventFilter(this);
  connect(CMBINDEX, &QComboBox::editTextChanged, this, &TMDIChild9::CMBINDEXChange);
  connect(CMBINDEX->lineEdit(), &QLineEdit::returnPressed, this, &TMDIChild9::CMBINDEXKeyDown);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TMDIChild9::ListBox1DblClick);
}

// Covers a window destroyed without a close event, which would otherwise leave the flag set.
TMDIChild9::~TMDIChild9() { Globals1.HELPWIN_FLG = false; }

void TMDIChild9::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  InitColors();  // the scheme of the moment, at every showing
  // The page, the geometry and the index list are set up at the first showing only, so hiding and
  // showing again keeps the user's place.
  if (!placed_) {
    placed_ = true;
    FormShow();
  }
}

void TMDIChild9::InitColors() {
  // These are the object names given in the constructor; a rename there has to be made here too.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::GlowButton, {"TBackBtn", "TFrwdBtn", "THomeBtn", "TSearchBtn"}},
       {colors::Kind::List, {"CMBINDEX", "ListBox1"}}},
      {}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TMDIChild9::FormShow() {
  NewPage();
  // Only here: later pages keep the caption.
  setWindowTitle(QStringLiteral("Help with ") + Globals1.HELPPATH.left(Globals1.HELPPATH.size() - 4));
  TGlobals& g = Globals1;
  // Values beyond these limits are replaced in Globals1 itself, before the geometry is used: a
  // left edge of 1200 becomes 100, while 500 stays.
  if (g.HELPWIN_LEFT > 1000) g.HELPWIN_LEFT = 100;
  if (g.HELPWIN_TOP > 1000) g.HELPWIN_TOP = 100;
  if (g.HELPWIN_HEIGHT > 2000) g.HELPWIN_HEIGHT = 250;
  if (g.HELPWIN_WIDTH > 2000) g.HELPWIN_WIDTH = 250;
  // A rectangle of no size (a file written with zeros) would make the window vanish, and one
  // on no screen (a screen since removed) would hide it.
  if (g.HELPWIN_WIDTH > 0 && g.HELPWIN_HEIGHT > 0)
    setGeometry(ontoAScreen(QRect(g.HELPWIN_LEFT, g.HELPWIN_TOP, g.HELPWIN_WIDTH, g.HELPWIN_HEIGHT)));
  g.HELPWIN_FLG = true;
  indexShown_ = false;
  Panel1->hide();
  ListBox1->clear();
  // The rows must stay in the order of titles(), because the row number is what
  // firstTitleStartingWith returns and what pageOf takes.
  for (const helpindex::Title& t : helpindex::titles()) ListBox1->addItem(t.text);
  placeToolBar();
}

void TMDIChild9::NewPage() {
  const QString page = Globals1.HELPPATH;
  const QString onDisk = findHelpPage(page);
  if (datafolder::isRegularFile(onDisk)) {
    WebBrowser1->setSource(QUrl::fromLocalFile(onDisk));
  } else {
    // The name is escaped because characters such as < or & in it would be read as markup.
    WebBrowser1->setHtml(QStringLiteral("<h2>Page not found</h2><p>%1</p>").arg(page.toHtmlEscaped()));
  }
  // Set for a missing page too, or every activation of the window would try to load it again. It
  // comes after setSource, whose sourceChanged handler also writes this field.
  lastAddress_ = page;
}

void TMDIChild9::reloadWhenChanged() {
  // The browser reports the file as it is on disk; a page asked for in another letter case is
  // the same page.
  if (findHelpPage(Globals1.HELPPATH) != findHelpPage(lastAddress_)) NewPage();
}

bool TMDIChild9::event(QEvent* event) {
  // Other windows can change HELPPATH while this one is open; the new page is picked up when the
  // window becomes active.
  if (event->type() == QEvent::WindowActivate) reloadWhenChanged();
  return QWidget::event(event);
}

// Moves the index panel only when its left or top edge is within 40 pixels of the far side or
// beyond it. In a window narrowed to 300, a panel 211 wide at x = 280 goes to 300 - 211 = 89; the
// smallest position is 0.
void TMDIChild9::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeToolBar();
  // The index panel stays within the window.
  if (Panel1) Panel1->move(Panel1->pos().x() < width() - 40 ? Panel1->pos().x() : qMax(0, width() - Panel1->width()),
                           Panel1->pos().y() < height() - 40 ? Panel1->pos().y() : qMax(0, height() - Panel1->height()));
}

void TMDIChild9::placeToolBar() {
  const QSize size = ToolBar1->sizeHint();
  // Four buttons of 25 with three gaps of 2 make the bar 106 wide, so in a window 600 wide it
  // starts at 600 - 106 - 10 = 484.
  ToolBar1->setGeometry(width() - size.width() - 10, 2, size.width(), size.height());
}

void TMDIChild9::closeEvent(QCloseEvent* event) {
  // geometry() leaves out the window frame, as setGeometry in FormShow does, so the window does
  // not creep by the frame's size between sessions.
  const QRect r = geometry();
  Globals1.HELPWIN_LEFT = r.left();
  Globals1.HELPWIN_TOP = r.top();
  Globals1.HELPWIN_HEIGHT = r.height();
  Globals1.HELPWIN_WIDTH = r.width();
  Globals1.HELPWIN_FLG = false;
  event->accept();
}

void TMDIChild9::linkClicked(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == u"http" || scheme == u"https") {
    ui::prompter().openUrl(url);
    return;
  }
  QUrl target = url;
  // A relative link is taken from the page shown, so one that is only "#part" leads back to the
  // same file.
  if (url.isRelative()) target = WebBrowser1->source().resolved(url);
  if (!target.isLocalFile()) return;
  const QString file = findHelpPage(target.toLocalFile());
  // A link within the page shown, or to another help page; never a file elsewhere.
  if (!isInsideHelpFolder(file, Globals1.ROOTPATH)) return;
  QUrl onDisk = QUrl::fromLocalFile(file);
  // toLocalFile dropped the part after "#", so it is put back to let the browser scroll to the
  // place in the page.
  onDisk.setFragment(target.fragment());
  WebBrowser1->setSource(onDisk);
}

void TMDIChild9::TBackBtnClick() {
  if (WebBrowser1->isBackwardAvailable()) WebBrowser1->backward();
}

void TMDIChild9::TfrwdBtnClick() {
  if (WebBrowser1->isForwardAvailable()) WebBrowser1->forward();
}

void TMDIChild9::THomeBtnClick() {
  emit helpRequested(QStringLiteral("Index.htm"));
  // HELPPATH is read as soon as the signal returns, so a receiver must have set it by then for the
  // page to change at once.
  reloadWhenChanged();
}

void TMDIChild9::TFindBtnClick() {
  indexShown_ = !indexShown_;
  Panel1->setVisible(indexShown_);
  if (indexShown_) {
    Panel1->raise();
    CMBINDEX->setFocus();
  }
  pictures::setPicture(TSearchBtn, indexShown_ ? QStringLiteral("Undo.bmp")
                                               : QStringLiteral("search16_h.bmp"));
}

// Typing only moves the selection to the first fitting title; a double click opens its page.
// Without a match the earlier selection stays.
void TMDIChild9::CMBINDEXChange(const QString& text) {
  const int row = helpindex::firstTitleStartingWith(text);
  if (row >= 0) ListBox1->setCurrentRow(row);
}

void TMDIChild9::CMBINDEXKeyDown() {
  const QString text = CMBINDEX->currentText();
  if (!text.isEmpty()) CMBINDEX->addItem(text);
}

void TMDIChild9::ListBox1DblClick() {
  const int row = ListBox1->currentRow();
  if (row < 0) return;
  emit helpRequested(helpindex::pageOf(row).trimmed());
  reloadWhenChanged();
}

bool TMDIChild9::eventFilter(QObject* watched, QEvent* event) {
  // Only a drag that starts on the panel itself moves it, and only within the window.
  if (watched == Panel1) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = e->position().toPoint();
        return true;
      }
    } else if (event->type() == QEvent::MouseMove && dragging_) {
      auto* e = static_cast<QMouseEvent*>(event);
      // Maps the pointer into the window and takes off the point where the panel was grabbed,
      // which gives the new top left corner. With the panel at (20, 40), grabbed at (10, 5) and
      // the pointer now at (30, 15) inside it, that is (50, 55) - (10, 5) = (40, 50).
      const QPoint to = Panel1->mapToParent(e->position().toPoint()) - dragFrom_;
      // The inner qMax keeps the upper bound from going negative when the window is smaller than
      // the panel, which then stays at 0.
      Panel1->move(qBound(0, to.x(), qMax(0, width() - Panel1->width())),
                   qBound(0, to.y(), qMax(0, height() - Panel1->height())));
      return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      dragging_ = false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vardex
