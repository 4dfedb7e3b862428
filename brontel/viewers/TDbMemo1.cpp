/*
 * Builds a small non-modal window that shows a record's text above its picture and fills it on
 * request. The constructor and clear() leave both parts hidden; each show function fills and
 * reveals just its own part. Moving to another record therefore needs clear() first, or a part the
 * new record lacks still shows the former one's content.
 */
#include "brontel/viewers/TDbMemo1.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseRecordsCell.h"

namespace brontel {

TDbMemo1::TDbMemo1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("DbMemo1"));
  setWindowTitle(QStringLiteral("Memo/Photos"));
  setModal(false);
  // It comes up beside the grid at a click on a cell: the keys typed next belong to that cell.
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(246, 300);
  auto* column = new QVBoxLayout(this);
  Panel4_ = makeNamed<QWidget>(this, "Panel4");
  auto* inner = new QVBoxLayout(Panel4_);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Vertical, Panel4_);
  Memo2_ = makeNamed<QPlainTextEdit>(split, "Memo2");
  Memo2_->setReadOnly(true);
  Image6_ = makeNamed<PictureLabel>(split, "Image6");
  Image6_->setAlignment(Qt::AlignCenter);
  Image6_->setWordWrap(true);  // a note in the picture's place fits the window's width
  Image6_->setTextFormat(Qt::PlainText);
  Image6_->setMinimumSize(64, 64);
  split->addWidget(Memo2_);
  split->addWidget(Image6_);
  inner->addWidget(split);
  column->addWidget(Panel4_, 1);
  auto* close = makeButton(this, "CloseBtn", QStringLiteral("Close"));
  column->addWidget(close);
  connect(close, &QPushButton::clicked, this, &TDbMemo1::CloseBtnClick);
  // Signal to signal: the window passes the double click on and leaves the choice of picture to
  // its listener.
  connect(Image6_, &PictureLabel::doubleClicked, this, &TDbMemo1::Image6DblClick);
  clear();
}

void TDbMemo1::clear() {
  Memo2_->clear();
  Memo2_->hide();
  Image6_->clear();
  Image6_->hide();
}

// The wrap mode is worked out anew from each text, so a former memo's mode does not carry over.
void TDbMemo1::showMemo(const QString& text) {
  Memo2_->setWordWrapMode(TableCellDelegate::wrapFor(text));
  Memo2_->setPlainText(text);
  Memo2_->show();
}

// On false nothing has changed, so a picture shown earlier stays until clear() or a note replaces
// it. The bounding box is the label's size, but at least 200 by 200: in a 64 by 64 label an 800 by
// 400 picture is drawn at 200 by 100. Smaller pictures are enlarged to the box.
bool TDbMemo1::showPicture(const QByteArray& bytes) {
  QPixmap p;
  if (bytes.isEmpty() || !p.loadFromData(bytes)) return false;
  Image6_->setPixmap(p.scaled(Image6_->size().expandedTo(QSize(200, 200)), Qt::KeepAspectRatio,
                              Qt::SmoothTransformation));
  Image6_->show();
  return true;
}

void TDbMemo1::showPictureNote(const QString& why) {
  Image6_->clear();
  Image6_->setText(why);
  Image6_->show();
}

// A note is text without a pixmap, so this is false while showPictureNote's words stand there.
bool TDbMemo1::hasPicture() const { return !Image6_->pixmap().isNull(); }

void TDbMemo1::FormShow() { setWindowTitle(state_.DATABASE_FILE); }

void TDbMemo1::CloseBtnClick() { close(); }

void TDbMemo1::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

}  // namespace brontel
