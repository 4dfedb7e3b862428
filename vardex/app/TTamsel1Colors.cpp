// The main window's part of the colour scheme: defaults, reading "Colors.Ini", colouring its
// own controls, and the settings dialog's two ways in.
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/ColorAppliers.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace {

const colors::WindowColoring& mainColoring() {
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::MainWindow,
      true,
      {{Kind::ListWithGridLines, {"PTxShList1"}},
       {Kind::List,
        {"PTxShTree1", "PTxShCombo1", "CMBFILTER", "TCMBWIN", "CMBSORT", "TreeView1", "TreeView2",
         "TreeView3"}},
       {Kind::PlainLabel, {"Label2", "Label3", "Label4"}},
       {Kind::GlowButton,
        {"TFindBtn",      "TFindNxtBtn",  "TFldrUpBtn",    "NewFldrBtn",     "TCollapseBtn",
         "TExplorerBtn",  "TThumbBtn",    "TSysBtn",       "TOrgnBtn",       "TCatlBtn",
         "TDistBtn",      "TOpenFile",    "TSaveBtn",      "TPrintBtn",      "TEMailBtn",
         "TFTPBtn",       "TCloseBtn",    "TBackBtn",      "TNextBtn",       "TSystemBtn",
         "TColorBtn",     "TToolsBtn",    "THelpBtn",      "FPictBtn",       "FVideoBtn",
         "FMusicBtn",     "FSoundBtn",    "FTextBtn",      "FDataBtn",       "FZipBtn",
         "FAllBtn",       "FFolderListBtn", "CatNewBtn",   "CatOpnBtn",      "CatBrowseBtn",
         "CatSortBtn",    "TbNewListBtn", "TOrgBrowseBtn", "TRefreshBtn",    "TORSdeShwBtn",
         "HistClrBtn",    "HistDelBtn"}}},
      {"PTxShTree1", "PTxShList1", "PTxShCombo1", "CMBFILTER", "CMBSORT", "TCMBWIN", "Label1",
       "Label2", "Label3", "Label4", "TreeView1", "TreeView2", "TreeView3", "AdvOfficeMDITabSet1",
       "ToolBar1", "StatusBar1"}};
  return table;
}

}  // namespace

void TTamsel1::SetDefaultColors() { vardex::SetDefaultColors(Globals1); }

bool TTamsel1::LoadColors() { return vardex::LoadColors(Globals1); }

void TTamsel1::InitColors() {
  const ColorScheme scheme = schemeOf(Globals1);
  colors::applySchemeColoring(this, mainColoring(), Globals1);
  colors::applyMenuBar(menuBar(), scheme);
  for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    colors::applyToolBar(bar, scheme);
  }
  if (StatusBar1) colors::applyStatusBar(StatusBar1, scheme);
  if (PageControl1) {
    colors::applyPager(PageControl1, scheme);
    // The pager's tab captions only: a font set on the pager would reach every control on it.
    colors::setBold(PageControl1->tabBar(), Globals1.BOLDTEXT_FLG);
  }
  const colors::RowColors row = colors::rowColors(scheme, colors::Row::MainWindow);
  for (const char* page : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"}) {
    if (QWidget* w = colors::findOwnControl(this, QString::fromLatin1(page))) {
      colors::applyPage(w, row, true);
    }
  }
  if (AdvOfficeMDITabSet1) colors::applyTabSet(AdvOfficeMDITabSet1, scheme);
  // The catalog page's title: caption in the main text colour, fill as designed.
  if (QWidget* title = colors::findOwnControl(this, QStringLiteral("Label1"))) {
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, row.text);
    title->setPalette(palette);
  }
}

void TTamsel1::SetApplicationColors1Click() {
  Globals1.SETCONF_MODE = QStringLiteral("C");
  showTool(Tools->SetConf1, true);
}

void TTamsel1::SetApplicationOptions1Click() {
  Globals1.SETCONF_MODE = QStringLiteral("O");
  showTool(Tools->SetConf1, true);
}

}  // namespace vardex
