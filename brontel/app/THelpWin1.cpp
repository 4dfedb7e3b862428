/*
 * Shows one stretch of a single long help text at a time. The whole text sits in a hidden editor,
 * and the lines of the wanted topic are copied from it into the visible one. A showing starts with
 * the topic picked from the main window's state; from then on the contents list's current row is
 * the position that Next and Previous move, and both finish by running the list's double-click
 * handler.
 */
#include "brontel/app/THelpWin1.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/HelpTopics.h"
#include "brontel/app/TTamsel1.h"
#include "platform/ui/Prompter.h"

namespace brontel {

THelpWin1::THelpWin1(TTamsel1& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("THelpWin1"));
  setWindowTitle(QStringLiteral("Brontel Express Help"));
  resize(476, 478);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  PreviousBtn_ = makeButton(this, "PreviousBtn", QStringLiteral("Previous"),
                            QStringLiteral("Display previous Help Text"));
  NextBtn_ = makeButton(this, "NextBtn", QStringLiteral("Next"),
                        QStringLiteral("Display next Help Text"));
  ContentBtn_ = makeButton(this, "ContentBtn", QStringLiteral("Contents"),
                           QStringLiteral("Display Help Text Table of Contents"));
  bar->addWidget(PreviousBtn_);
  bar->addStretch(1);
  bar->addWidget(NextBtn_);
  bar->addStretch(1);
  bar->addWidget(ContentBtn_);
  column->addLayout(bar);
  ListBox1_ = makeNamed<QListWidget>(this, "ListBox1");
  ListBox1_->addItems(helpContents());
  // With row 0 current from the start, Previous does nothing at first and the first Next goes to
  // row 1.
  ListBox1_->setCurrentRow(0);
  ListBox1_->hide();
  column->addWidget(ListBox1_, 1);
  Memo1_ = makeNamed<QTextEdit>(this, "Memo1");
  Memo1_->setReadOnly(true);
  Memo1_->setToolTip(QStringLiteral("Double Click to Enlarge Text"));
  // A text edit gets its mouse events through its viewport, so a filter on the editor itself would
  // miss the double click.
  Memo1_->viewport()->installEventFilter(this);
  column->addWidget(Memo1_, 1);
  Memo2_ = makeNamed<QPlainTextEdit>(this, "Memo2");
  Memo2_->setPlainText(helpTextLines().join(u'\n'));
  Memo2_->hide();

  // Created once, beside the main window.
  main_.HELPWIN_FLG = true;
  move(main_.pos());

  connect(ContentBtn_, &QPushButton::clicked, this, &THelpWin1::ContentBtnClick);
  connect(NextBtn_, &QPushButton::clicked, this, &THelpWin1::NextBtnClick);
  connect(PreviousBtn_, &QPushButton::clicked, this, &THelpWin1::PreviousBtnClick);
  connect(ListBox1_, &QListWidget::itemDoubleClicked, this, &THelpWin1::ListBox1DblClick);
}

// The qualified call reaches the free function; the bare name would find this member, which takes
// no arguments.
void THelpWin1::PickHelpTopic() {
  const int tab = main_.TabControl1()->currentIndex();
  ShowHelpTopic(brontel::PickHelpTopic(tab, main_));
}

void THelpWin1::ShowHelpTopic(int topic) {
  topic_ = topic;
  // Splitting at the newlines that the constructor joined with gives back the original line
  // positions, which the topic's range counts on.
  const QStringList text = Memo2_->toPlainText().split(u'\n');
  showCentredLines(Memo1_, linesOf(text, helpTopicRange(topic)));
  ListBox1_->hide();
  ContentBtn_->setText(QStringLiteral("Contents"));
}

// Within this class only showHelp calls this, and no show event does, so a plain show() would
// bring up the previous topic and text colour.
void THelpWin1::FormShow() {
  PickHelpTopic();
  applyTextColour();
}

void THelpWin1::showHelp(bool modal) {
  FormShow();
  if (modal) {
    ui::prompter().exec(this);
  } else {
    show();
    // The window may already be open behind others, where show() alone would not bring it forward.
    raise();
    activateWindow();
  }
}

void THelpWin1::applyTextColour() {
  // The text follows the style through the colour of the main window's find box.
  if (auto* find = main_.findChild<QLineEdit*>(QStringLiteral("Edit1"))) {
    QPalette p = Memo1_->palette();
    p.setColor(QPalette::Text, find->palette().color(QPalette::Text));
    Memo1_->setPalette(p);
  }
}

void THelpWin1::ContentBtnClick() {
  if (ListBox1_->isVisible()) {
    ListBox1_->hide();
    ContentBtn_->setText(QStringLiteral("Contents"));
  } else {
    ContentBtn_->setText(QStringLiteral("Contents Off"));
    ListBox1_->show();
  }
}

void THelpWin1::ListBox1DblClick() {
  // Reads the current row rather than the clicked item, which lets Next and Previous call this
  // after moving the row. The row is -1 when none is current.
  const int item = ListBox1_->currentRow();
  if (item < 0) return;
  ShowHelpTopic(contentsTopic(item));
  // Rows count from 0, so this is the fifteenth entry and depends on the order of helpContents().
  // Next from row 13 lands here too and also opens the page. An empty setting gives an invalid
  // URL, and nothing opens.
  if (item == 14) {
    // The product's page; only a web address is ever handed to the desktop.
    const QUrl page(main_.secrets().value(Secret::StorePage));
    if (page.isValid() && (page.scheme() == QLatin1String("https") ||
                           page.scheme() == QLatin1String("http")))
      ui::prompter().openUrl(page);
  }
}

void THelpWin1::NextBtnClick() {
  const int row = ListBox1_->currentRow();
  if (row + 1 >= ListBox1_->count()) return;
  ListBox1_->setCurrentRow(row + 1);
  ListBox1DblClick();
}

void THelpWin1::PreviousBtnClick() {
  const int row = ListBox1_->currentRow();
  // Covers both the first row and -1, no current row.
  if (row <= 0) return;
  ListBox1_->setCurrentRow(row - 1);
  ListBox1DblClick();
}

// Each double click adds one point. Nothing here takes it back, so the larger text stays for later
// showings.
void THelpWin1::Memo1DblClick() {
  QFont f = Memo1_->font();
  f.setPointSizeF(f.pointSizeF() + 1);
  Memo1_->setFont(f);
}

bool THelpWin1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Memo1DblClick();
    // Consuming the event keeps the editor from also selecting the word under the pointer.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace brontel
