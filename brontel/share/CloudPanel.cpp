/*
 * Holds two pictures, one to send and one received, and moves them between files, the organizer
 * and the cloud pages. Pages deliver through setReceived and pick up through toSend or
 * writeWorkFile; the move button turns the received picture into the one to send. The full-size
 * images stay in toSend_ and received_, while the labels show only scaled copies. The edit fields
 * supply the names for moving, adding and downloading, and folders and the chosen album pass
 * through the shared state.
 */
#include "brontel/share/CloudPanel.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/share/cloud/CloudRules.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString kTitle = QStringLiteral("Brontel Express");

QLabel* pictureBox(QWidget* parent, const char* name, const QString& hint) {
  auto* label = makeNamed<QLabel>(parent, name);
  label->setToolTip(hint);
  label->setMinimumSize(160, 120);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

}  // namespace

CloudPanel::CloudPanel(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("CloudPanel"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  Label43_ = makeNamed<QLabel>(this, "Label43", QStringLiteral("Photo to Send"));
  Label44_ = makeNamed<QLabel>(this, "Label44", QStringLiteral("Received Photo"));
  Image13_ = pictureBox(this, "Image13", QStringLiteral("Photo to Send"));
  Image14_ = pictureBox(this, "Image14", QStringLiteral("Photo Received from Selected Cloud Service"));
  Edit13C_ = makeNamed<QLineEdit>(this, "Edit13C");
  Edit14_ = makeNamed<QLineEdit>(this, "Edit14");
  Edit14_->setToolTip(QStringLiteral("Name of Photo Received or Folder to Create"));
  CldOpenBtn_ = makeButton(this, "CldOpenBtn", QStringLiteral("Open"));
  CAddAlbBtn_ = makeButton(this, "CAddAlbBtn", QStringLiteral("Add"));
  CldSndBtn_ = makeButton(this, "CldSndBtn", QStringLiteral("Send"));
  CldMovBtn_ = makeButton(this, "CldMovBtn", QStringLiteral("<<"),
                          QStringLiteral("Move Received Photo to Photo to Send"));
  Image6_ = makeNamed<QLabel>(this, "Image6", QStringLiteral("\u21D0"));
  Image6_->setToolTip(CldMovBtn_->toolTip());
  // A QLabel has no clicked signal, so eventFilter turns a mouse release on the arrow into the
  // same action as the move button.
  Image6_->installEventFilter(this);
  CMBALBUMS2_ = makeNamed<QComboBox>(this, "CMBALBUMS2");
  CMBALBUMS2_->setToolTip(QStringLiteral("Photo Album to Add the Received Photo to"));
  // Sending stays off until setSendEnabled switches it on.
  CldSndBtn_->setEnabled(false);

  grid->addWidget(Label43_, 0, 0);
  grid->addWidget(Label44_, 0, 2);
  grid->addWidget(Image13_, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(CldMovBtn_);
  middle->addWidget(Image6_, 0, Qt::AlignHCenter);
  middle->addStretch(1);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(Image14_, 1, 2);
  grid->addWidget(Edit13C_, 2, 0);
  grid->addWidget(Edit14_, 2, 2);
  auto* left = new QHBoxLayout;
  left->addWidget(CldOpenBtn_);
  left->addWidget(CldSndBtn_);
  grid->addLayout(left, 3, 0);
  auto* right = new QHBoxLayout;
  right->addWidget(CAddAlbBtn_);
  right->addWidget(CMBALBUMS2_, 1);
  grid->addLayout(right, 3, 2);

  connect(CldOpenBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { CldOpenBtnClick(); }));
  connect(CldMovBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { CldMovBtnClick(); }));
  connect(CAddAlbBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { CAddAlbBtnClick(); }));
  connect(CldSndBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { CldSndBtnClick(); }));
  // activated is emitted for a choice by the user, not when code changes the current entry, so
  // filling the box leaves the shared album selection alone.
  connect(CMBALBUMS2_, &QComboBox::activated, this, &CloudPanel::CMBALBUMS2Change);
}

bool CloudPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image6_ && event->type() == QEvent::MouseButtonRelease) {
    ui::guarded(this, [this] { CldMovBtnClick(); });
    // Returning true ends the handling of the release here; other events go on to the base class.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A null picture clears the label. The aspect ratio is given up for display only: a 4000 x 3000
// photo shown in a square box looks squeezed, but the stored image keeps its size and shape.
void CloudPanel::showPicture(QLabel* label, const QImage& picture) {
  // Stretched to the box, as the pages show pictures.
  label->setPixmap(picture.isNull() ? QPixmap()
                                    : QPixmap::fromImage(picture.scaled(label->contentsRect().size(),
                                                                        Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation)));
}

// Image, preview and name change together, so the name field describes the picture held in
// toSend_. A null picture is accepted and empties the preview.
void CloudPanel::setToSend(const QImage& picture, const QString& name) {
  toSend_ = picture;
  showPicture(Image13_, picture);
  Edit13C_->setText(name);
}

void CloudPanel::setReceived(const QImage& picture) {
  received_ = picture;
  showPicture(Image14_, picture);
}

QString CloudPanel::Edit13C() const { return Edit13C_->text(); }
QString CloudPanel::Edit14() const { return Edit14_->text(); }
void CloudPanel::setEdit14(const QString& text) { Edit14_->setText(text); }
QString CloudPanel::Label43() const { return Label43_->text(); }
void CloudPanel::setLabel44(const QString& text) { Label44_->setText(text); }
void CloudPanel::setSendEnabled(bool on) { CldSndBtn_->setEnabled(on); }

// Label24 is the mail page's, beside this panel on the Cloud/EMail tab.
void CloudPanel::setLabel24(const QString& text) {
  // The label is searched for among all descendants of the parent, so the panel and the mail page
  // need a common parent. Without a parent or a label of that name the text is dropped.
  QWidget* tab = parentWidget();
  if (auto* label = tab ? tab->findChild<QLabel*>(QStringLiteral("Label24")) : nullptr) label->setText(text);
}

void CloudPanel::CldOpenBtnClick() {
  const QString filter = cloud::qtFilter(cloud::kPictureOpenFilter);
  const QString chosen = ui::prompter().openFileNameWith(
      this, QStringLiteral("Open Pictures To Send or Add Received To Organizer"), state_.SAVETOFLDR,
      filter, cloud::filterAt(filter, 3));
  // An empty name means the dialog was cancelled, and the present picture stays.
  if (chosen.isEmpty()) return;
  QString error;
  const QImage picture = picture::read(chosen, &error);
  // Checked before setToSend, so a file that cannot be read leaves the former picture and name in
  // place.
  if (picture.isNull()) {
    ui::critical(this, kTitle, error);
    return;
  }
  // The name is what follows the last slash: for "/pics/a.jpg" the slash is at 5 and mid(6) gives
  // "a.jpg". With no slash, -1 + 1 is 0 and the whole text is kept.
  setToSend(picture, chosen.mid(chosen.lastIndexOf(u'/') + 1).trimmed());
}

void CloudPanel::CldMovBtnClick() { setToSend(received_, Edit14_->text()); }

// The name typed in Edit14 is turned into a path below SAVETOFLDR, and an empty path carries its
// reason in error. The picture is written only if no such file exists, and the file is then
// entered in the organizer.
void CloudPanel::CAddAlbBtnClick() {
  QString error;
  const QString path = cloud::addTargetPath(state_.SAVETOFLDR, Edit14_->text(), &error);
  if (path.isEmpty()) {
    ui::warning(this, kTitle, error);
    return;
  }
  // An existing file of that name is added as it is, never written over.
  if (!QFileInfo::exists(path)) {
    // Tested only when a file has to be written; adding one that already exists needs no received
    // picture.
    if (received_.isNull()) {
      ui::warning(this, kTitle, tr("There is no received photo to add."));
      return;
    }
    if (!picture::write(received_, path, &error)) {
      ui::critical(this, kTitle, error);
      return;
    }
  }
  // The tree is rebuilt only if the host reports that the file was added.
  if (host_.AddFileToGroup(path.mid(path.lastIndexOf(u'/') + 1), path)) host_.rebuildOrganizerTree();
}

// CAddAlbBtnClick passes no album to the host, so the choice is left in the shared state: the
// photo albums group and the name of the chosen entry.
void CloudPanel::CMBALBUMS2Change(int index) {
  if (index < 0) return;
  state_.CURRENT_GROUP = topGroupText(PHOTO_ALBUMS);
  state_.CURRENTGRP_NAME = CMBALBUMS2_->itemText(index);
}

void CloudPanel::CldSndBtnClick() { host_.SendToPeer(toSend_); }

void CloudPanel::downloadReceived() {
  const QString filter = cloud::qtFilter(state_.WKFILTER);
  QString selected = cloud::filterAt(filter, 3);
  // The proposed name is plain concatenation, so WKDWNLD_PATH has to end with its own separator.
  const QString chosen = ui::prompter().saveFileName(
      this, QStringLiteral("Save Photo from Social Network"),
      state_.WKDWNLD_PATH + Edit14_->text() + QStringLiteral(".jpg"), filter, &selected);
  if (chosen.isEmpty()) return;
  const QString name = cloud::downloadName(chosen);
  QString error;
  // A dot in a folder's name spares the ".jpg", but the picture is still a JPEG.
  const QString format = QFileInfo(name).suffix().isEmpty() ? QStringLiteral("jpg") : QString();
  if (!picture::write(received_, name, &error, format)) {
    ui::critical(this, kTitle, error);
    return;
  }
  // Remembered only after a successful write, so a failed save does not change the folder proposed
  // next time.
  state_.WKDWNLD_PATH = cloud::downloadFolder(name);
  setLabel24(name);
}

// The random number passed for the name runs from 0 to 999. An empty result means the user has
// already been told, so the caller just stops. The file is not removed by this class.
QString CloudPanel::writeWorkFile(const QString& stem) {
  const QString path = QDir::current().filePath(
      cloud::uploadWorkFileName(stem, int(QRandomGenerator::global()->bounded(1000))));
  QString error;
  if (toSend_.isNull()) {
    ui::warning(this, kTitle, tr("Open a photo to send first."));
    return {};
  }
  if (!picture::write(toSend_, path, &error)) {
    ui::critical(this, kTitle, error);
    return {};
  }
  return path;
}

}  // namespace brontel
