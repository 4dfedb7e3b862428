// The main window's organizer tree: loading it, finding its nodes, and saving the editor's
// changes when the main window closes.
#include <QLabel>
#include <QTabWidget>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/organizer/OrganizerTreeWidget.h"
#include "vardex/organizer/TMDIChild6.h"

namespace vardex {

// Fills the organizer tree shown in the main window from the data under ROOTPATH and passes
// lookups on to the organizer's own objects. LoadOrganizer reads into the shared MainOrganizer
// state first and then builds TreeView2 from it; FindOrganizeIndex later searches that same state,
// not the widget.
bool TTamsel1::LoadOrganizer() {
  organizer::MainOrganizer& state = organizer::mainOrganizer(*this);
  const organizer::LoadResult result =
      organizer::loadTree(Globals1.ROOTPATH, &state.tree, &state.images);
  organizer::fillTreeWidget(TreeView2, state.tree, state.images);
  // Without a first group, the current album, group and label keep their earlier values.
  if (!result.firstGroupCaption.isEmpty()) {
    CURRENTGRP_NAME = result.firstName;
    CURRENT_GROUP = result.firstGroupCaption;
    // The catalog page names the current album.
    if (QWidget* page = PageControl1->findChild<QWidget*>(QStringLiteral("TabSheet2")))
      if (auto* label = page->findChild<QLabel*>(QStringLiteral("Label1")))
        label->setText(CURRENTGRP_NAME);
  }
  return result.ok;
}

int TTamsel1::FindOrganizeIndex(const QString& name, const QString& group) {
  return organizer::mainOrganizer(*this).tree.FindOrganizeIndex(name, group);
}

void TTamsel1::PlayEntireList() { OrganizePage1->PlayEntireList(); }

int TTamsel1::FindOrganizerNode(const QString& name) const {
  return OrganizePage1->FindOrganizerNode(name);
}

// Writes only when the editor exists, is visible and has its change flag set; otherwise nothing is
// saved.
void TTamsel1::SaveOrganizer() {
  TMDIChild6* editor = organizerEditor(*this);
  if (editor && editor->isVisible() && editor->ORGNCHG_FLG) editor->SaveOrganizer();
}

}  // namespace vardex
