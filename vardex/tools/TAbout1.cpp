/*
 * Builds a modeless About window with a heading, a short description, a calendar and three
 * buttons. The constructor creates the widgets once. Whatever can change between showings (date,
 * heading text, icon, colours, focus) is filled in by FormShow, which showEvent calls. The window
 * opens no page itself: a click on the description, a double-click on the heading and the Help
 * button go out as signals, so a connected owner has to act on them. Colouring and focus refer to
 * widgets by object name, which ties the constructor's name strings to those in the later methods.
 */
#include "vardex/tools/TAbout1.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/browse/Controls.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/tools/Version.h"

namespace vardex {

TAbout1::TAbout1(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TAbout1"));
  setWindowTitle(QStringLiteral("About Brontel"));
  setModal(false);
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(32, 32);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont big = Label2->font();
  big.setPointSize(big.pointSize() + 4);
  Label2->setFont(big);
  top->addWidget(Image1);
  top->addWidget(Label2, 1);
  column->addLayout(top);
  Label1 = new QLabel(QStringLiteral("Brontel is a Disk / File Management Program that will Find, "
                                     "Display, Play, Print, Email, Organize Files."),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setCursor(Qt::PointingHandCursor);
  column->addWidget(Label1);
  MonthCalendar1 = new QCalendarWidget(this);
  MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
  MonthCalendar1->setStyleSheet(QStringLiteral(
      "QCalendarWidget QWidget { background-color: rgb(128,128,128); color: black; "
      "alternate-background-color: rgb(128,128,128); }"));
  column->addWidget(MonthCalendar1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TAbout1>(this, buttons,
                            {{"OKBtn1", "OK", "Close About Window", &TAbout1::OKBtn1Click},
                             {"CancelBtn", "Cancel", "Close About Window", &TAbout1::CancelBtnClick},
                             {"HelpBtn", "Help", "Help with Brontel", &TAbout1::HelpBtnClick}});
  column->addLayout(buttons);
  // QLabel has no click signal, so both labels send their events through eventFilter first.
  Label1->installEventFilter(this);
  Label2->installEventFilter(this);
  // The layout's hint is raised to at least 420 by 360, each direction by itself: a hint of 400 by
  // 390 gives a fixed 420 by 390.
  setFixedSize(sizeHint().expandedTo(QSize(420, 360)));
}

void TAbout1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TAbout1::FormShow() {
  // Set again on every showing, because the window object can outlive the day it was made on.
  MonthCalendar1->setSelectedDate(QDate::currentDate());
  MonthCalendar1->showSelectedDate();
  Label2->setText(Globals1.PROGNAME + u' ' + programVersion());
  const QString icon = pictures::pathOf(Globals1.ROOTPATH, QStringLiteral("Info.bmp"));
  // The picture keeps its proportions within 32 by 32: one of 64 by 48 becomes 32 by 24. With an
  // empty path the label stays as it was.
  if (!icon.isEmpty()) Image1->setPixmap(QPixmap(icon).scaled(32, 32, Qt::KeepAspectRatio));
  InitColors();
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn1"))) ok->setFocus();
}

void TAbout1::InitColors() {
  const QStringList buttons{QStringLiteral("OKBtn1"), QStringLiteral("CancelBtn"), QStringLiteral("HelpBtn")};
  const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::PlainLabel, {QStringLiteral("Label1"), QStringLiteral("Label2")}},
       {colors::Kind::GlowButton, buttons}},
      QStringList{QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("MonthCalendar1")} +
          buttons};
  colors::applySchemeColoring(this, table, Globals1);
}

bool TAbout1::eventFilter(QObject* watched, QEvent* event) {
  // The heading needs a double-click, while the description acts when a button is released over
  // it; neither test looks at which mouse button it was. Returning true ends the event here, so
  // the label does not receive it.
  if ((watched == Label2 && event->type() == QEvent::MouseButtonDblClick) ||
      (watched == Label1 && event->type() == QEvent::MouseButtonRelease)) {
    Label2Events_Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAbout1::Label2Events_Click() {
  // The suite has no web site: the shipped contents page stands in for the maker's.
  emit fileRequested(common::joinPath(common::joinPath(Globals1.ROOTPATH, QStringLiteral("Help")),
                                      QStringLiteral("Index.htm")));
}

void TAbout1::OKBtn1Click() { close(); }
void TAbout1::CancelBtnClick() { close(); }
void TAbout1::HelpBtnClick() { emit helpRequested(QStringLiteral("About the brontel.htm")); }

}  // namespace vardex
