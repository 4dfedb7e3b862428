/*
 * Builds a small window with fixed help text in a read-only box. The box lies over a stacked
 * widget that the layout stretches across the window; it is itself outside the layout and keeps a
 * fixed place.
 */
#include "rasteldbf/THelpWin1.h"

#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rasteldbf {

namespace {
// The window's text as it has always read, typing slips included.
const char* const kHelpLines[] = {
    "      Welcome to DBase Compatiible Brontel",
    "",
    "This window allows you to load DBase, Clipper, or ",
    "FoxPro Files, for viewing and editing. Selecting a",
    "DBase File type from Brontel Express, will",
    "displaythe DBase table here. You can also open",
    "an existingDBase File. Click the Return to exit the",
    "viewer and return to Brontel Express.",
};
}  // namespace

THelpWin1::THelpWin1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWin1"));
  setWindowTitle(QStringLiteral("Help With DBase Table Viewer"));
  resize(336, 202);
  // A help window left open must not keep the program running once the viewer is gone.
  setAttribute(Qt::WA_QuitOnClose, false);

  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  // The only page, left empty: the text box is a child of the window, not of this page.
  Notebook1->addWidget(new QWidget(Notebook1));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Notebook1);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Fits the window's starting size: 8 + 320 leaves 8 of the 336 pixels at the right, 8 + 184
  // leaves 10 of the 202 below.
  Memo1->setGeometry(8, 8, 320, 184);
  QFont font(QStringLiteral("Palatino Linotype"));
  font.setPixelSize(13);
  Memo1->setFont(font);
  Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit#Memo1 { background: rgb(223,223,223); }"));
  QStringList lines;
  for (const char* line : kHelpLines) lines << QString::fromLatin1(line);
  Memo1->setPlainText(lines.join(u'\n'));
  // Notebook1 covers the same area, so the box must be above it in the stacking order.
  Memo1->raise();
}

}  // namespace rasteldbf
