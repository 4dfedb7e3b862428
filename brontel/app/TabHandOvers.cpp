// The main window's side of TabHost: each request a tab makes is passed on to the tab or dialog
// that carries it out.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include "brontel/app/TTamsel1.h"
#include "brontel/app/TetheringShare.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/browse/ThumbnailsTab.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/db/Table.h"

namespace brontel {

namespace {

// The boxes that offer the names of one kind of list, wherever they are in the window.
QStringList listBoxNames(TabHost::ListKind kind) {
  // The first name of each kind is the box that is read, extended and selected in; the others only
  // receive the full list from setListChoices. Callers take first() without a check, so a new kind
  // needs at least one name here.
  switch (kind) {
    case TabHost::ListKind::Albums:
      return {QStringLiteral("CMBALBUM"), QStringLiteral("CMBALBUM2"), QStringLiteral("CMBALBUMS2")};
    case TabHost::ListKind::MusicLists:
      return {QStringLiteral("CMBPLYLST")};
    case TabHost::ListKind::VideoLists:
      return {QStringLiteral("CMBVPLST")};
  }
  return {};
}

}  // namespace

// Empty as long as the label has not been created.
QString TTamsel1::statusText() const { return label1_ ? label1_->text() : QString(); }

TabHost::Tab TTamsel1::currentTab() const {
  QWidget* const tab = activeTab();
  // Pairs each page with its enum value by hand, so the order of this table does not matter,
  // unlike the one in showTab.
  const std::pair<QWidget*, Tab> tabs[] = {
      {folders_, Tab::Folders},   {thumbnails_, Tab::Thumbnails}, {photos_, Tab::Photos},
      {videos_, Tab::Videos},     {music_, Tab::Music},           {documents_, Tab::Documents},
      {database_, Tab::Database}, {organize_, Tab::Organize},     {catalog_, Tab::Catalog},
      {cloud_, Tab::Cloud},       {distribute_, Tab::Distribute}};
  for (const auto& [page, which] : tabs)
    if (page == tab) return which;
  // A current page that is none of the eleven counts as Folders.
  return Tab::Folders;
}

void TTamsel1::showTab(Tab tab) {
  // Indexed by the enum's value, so the order must be that of TabHost::Tab: Tab::Music is 4 and
  // picks the fifth entry, music_. A tab added to the enum needs its page at the same place.
  QWidget* const pages[] = {folders_, thumbnails_, photos_,  videos_,  music_,     documents_,
                            database_, organize_,  catalog_, cloud_, distribute_};
  setActiveTab(pages[int(tab)]);
}

void TTamsel1::openFiles() { folders_->mnuOpenClick(); }

OpenDialogSettings& TTamsel1::openDialogSettings() { return *folders_->OpenDialog1(); }

Organizer& TTamsel1::organizer() { return organize_->organizer(); }

void TTamsel1::rebuildOrganizerTree() { organize_->rebuildTree(); }

void TTamsel1::OrganizerReload(bool withCombos) { organize_->OrganizerReload(withCombos); }

QStringList TTamsel1::listChoices(ListKind kind) const {
  QStringList names;
  // A box that does not exist gives an empty list, the same as a box without entries.
  if (auto* box = findChild<QComboBox*>(listBoxNames(kind).first()))
    for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
  return names;
}

void TTamsel1::setListChoices(ListKind kind, const QStringList& names) {
  for (const QString& name : listBoxNames(kind))
    if (auto* box = findChild<QComboBox*>(name)) {
      // Without the clear the new names would be appended to the old ones.
      box->clear();
      box->addItems(names);
      if (box->count() > 0) box->setCurrentIndex(0);
    }
}

void TTamsel1::addListChoice(ListKind kind, const QString& name) {
  auto* box = findChild<QComboBox*>(listBoxNames(kind).first());
  // Compares whole names with case, so "Trip" and "trip" both get an entry while a second "Trip"
  // is left out.
  if (box && box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) box->addItem(name);
}

void TTamsel1::setCurrentListChoice(ListKind kind, int index) {
  // An index of -1 clears the selection, as QComboBox defines it.
  if (auto* box = findChild<QComboBox*>(listBoxNames(kind).first())) box->setCurrentIndex(index);
}

void TTamsel1::selectFirstTransition() {
  auto* transitions = findChild<QListWidget*>(QStringLiteral("ListBox1"));
  if (transitions && transitions->count() > 0) transitions->setCurrentRow(0);
}

finder::FolderWalk& TTamsel1::FIND_ARR() { return folders_->FIND_ARR(); }

// Hands out the tab's own flag by reference, so a caller that assigns to the result changes it for
// the Folders tab too.
bool& TTamsel1::folderListBuilt() { return folders_->BLDFINDARR_FLG; }

bool TTamsel1::ChkSaveEdits() { return photos_->ChkSaveEdits(); }

void TTamsel1::showPictureWithoutFile(const QImage& picture, const QString& path) {
  photos_->showPictureWithoutFile(picture, path);
}

void TTamsel1::loadNewPicture(const QImage& picture) { photos_->loadNewPicture(picture); }

media::Player& TTamsel1::mediaPlayer(Tab tab) {
  // Any tab but Music gets the Videos player. openMedia divides the tabs the same way, so a caller
  // that opens with a tab and then asks for its player gets the matching one.
  return tab == Tab::Music ? *music_->MediaPlayer2() : *videos_->MediaPlayer1();
}

void TTamsel1::openMedia(Tab tab, const QString& pathOrAddress) {
  if (tab == Tab::Music)
    music_->openMedia(pathOrAddress);
  else
    videos_->openMedia(pathOrAddress);
}

QString TTamsel1::openTableName() const {
  // With no table object the name is empty; callers need no null check.
  return database_->FDTable1() ? database_->FDTable1()->name() : QString();
}

bool TTamsel1::SendToPeer(const QImage& picture) { return tethering_->SendToPeer(picture); }

}  // namespace brontel
