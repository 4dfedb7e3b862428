#include "vardex/app/TMDIChild9.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

QString findHelpPage(const QString& page) {
  const QFileInfo info(page);
  if (info.exists()) return page;
  const QDir folder = info.dir();
  for (const QString& name : folder.entryList(QDir::Files))
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
  return page;
}

TMDIChild9::TMDIChild9(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TMDIChild9"));
  setAttribute(Qt::WA_DeleteOnClose);
  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  // Links to other help pages stay inside; anything else is not followed.
  WebBrowser1->setOpenLinks(true);
  WebBrowser1->setOpenExternalLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(WebBrowser1);
}

TMDIChild9::~TMDIChild9() { Globals1.HELPWIN_FLG = false; }

void TMDIChild9::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  InitColors();  // the scheme of the moment, at every showing
  if (!placed_) {
    placed_ = true;
    FormShow();
  }
}

void TMDIChild9::InitColors() {
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::GlowButton, {"TBackBtn", "TFrwdBtn", "THomeBtn", "TSearchBtn"}},
       {colors::Kind::List, {"CMBINDEX", "ListBox1"}}},
      {}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TMDIChild9::FormShow() {
  load(Globals1.HELPPATH);
  setWindowTitle(QStringLiteral("Help with ") + Globals1.HELPPATH.left(Globals1.HELPPATH.size() - 4));
  TGlobals& g = Globals1;
  if (g.HELPWIN_LEFT > 1000) g.HELPWIN_LEFT = 100;
  if (g.HELPWIN_TOP > 1000) g.HELPWIN_TOP = 100;
  if (g.HELPWIN_HEIGHT > 2000) g.HELPWIN_HEIGHT = 250;
  if (g.HELPWIN_WIDTH > 2000) g.HELPWIN_WIDTH = 250;
  // A rectangle of no size (a file written with zeros) would make the window vanish.
  if (g.HELPWIN_WIDTH > 0 && g.HELPWIN_HEIGHT > 0)
    setGeometry(g.HELPWIN_LEFT, g.HELPWIN_TOP, g.HELPWIN_WIDTH, g.HELPWIN_HEIGHT);
  g.HELPWIN_FLG = true;
}

void TMDIChild9::load(const QString& page) {
  shown_ = page;
  const QString onDisk = findHelpPage(page);
  if (datafolder::isRegularFile(onDisk)) {
    WebBrowser1->setSource(QUrl::fromLocalFile(onDisk));
  } else {
    WebBrowser1->setHtml(QStringLiteral("<h2>Page not found</h2><p>%1</p>").arg(page.toHtmlEscaped()));
  }
}

void TMDIChild9::reloadWhenChanged() {
  if (Globals1.HELPPATH != shown_) {
    load(Globals1.HELPPATH);
    setWindowTitle(QStringLiteral("Help with ") +
                   Globals1.HELPPATH.left(Globals1.HELPPATH.size() - 4));
  }
}

bool TMDIChild9::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) reloadWhenChanged();
  return QWidget::event(event);
}

void TMDIChild9::closeEvent(QCloseEvent* event) {
  const QRect r = geometry();
  Globals1.HELPWIN_LEFT = r.left();
  Globals1.HELPWIN_TOP = r.top();
  Globals1.HELPWIN_HEIGHT = r.height();
  Globals1.HELPWIN_WIDTH = r.width();
  Globals1.HELPWIN_FLG = false;
  event->accept();
}

}  // namespace vardex
