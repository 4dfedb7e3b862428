/*
 * Builds the small loading window and watches the whole application's events, so that it can hide
 * as soon as a dialog appears. Nothing here shows it again afterwards.
 */
#include "vardex/app/TLoadForm1.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "common/paths.h"

namespace vardex {

TLoadForm1::TLoadForm1(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName(QStringLiteral("TLoadForm1"));
  setFixedSize(265, 77);
  auto* layout = new QHBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(QPixmap(common::joinPath(programFolder, QStringLiteral("Bmps/Loading.bmp"))));
  auto* text = new QLabel(QStringLiteral("Loading Brontel"), this);
  text->setObjectName(QStringLiteral("Label1"));
  QFont font = text->font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  text->setFont(font);
  layout->addWidget(picture);
  layout->addWidget(text, 1);
  // Subtracting half the window's own size centres it: on a 1920 by 1080 screen at the origin the
  // corner goes to 959 - 132 = 827 and 539 - 38 = 501.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  // Installed on the application, the filter sees events of every widget, including dialogs
  // created later.
  qApp->installEventFilter(this);
}

bool TLoadForm1::eventFilter(QObject* watched, QEvent* event) {
  // Only a top-level widget that is a dialog or is modal counts, so the main window's own showing
  // does not hide this one. The event itself goes on to its receiver.
  if (event->type() == QEvent::Show && watched != this && isVisible()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->isWindow() &&
        (qobject_cast<QDialog*>(widget) || widget->isModal() ||
         widget->windowModality() != Qt::NonModal))
      hide();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vardex
