#include "brontel/viewers/DocumentsTab.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"
#include "common/textfile.h"

namespace brontel {

QString readWholeText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()).toStdString());
  return common::decodeText(file.readAll());
}

DocumentsTab::DocumentsTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabDocs"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // A plain row, not a QToolBar: its buttons are shown and hidden one by one.
  auto* toolBar8 = makeNamed<QWidget>(this, "ToolBar8");
  auto* row = new QHBoxLayout(toolBar8);
  row->setContentsMargins(0, 0, 0, 0);
  column->addWidget(toolBar8);
  auto* help = makeButton(this, "HelpBtn6", tr("Help"));
  formatBar_ = makeNamed<QToolBar>(this, "TMSFMXRichEditorFormatToolBar1");
  editBar_ = makeNamed<QToolBar>(this, "TMSFMXRichEditorEditToolBar1");
  DocSavBtn_ = makeButton(this, "DocSavBtn", tr("Save"), QStringLiteral("Save Document"));
  DocOpenBtn_ = makeButton(this, "DocOpenBtn", tr("Open"), QStringLiteral("Open Text File"));
  DocViewBtn_ = makeButton(this, "DocViewBtn", tr("View"));
  for (QWidget* w : std::initializer_list<QWidget*>{help, formatBar_, editBar_, DocSavBtn_,
                                                    DocOpenBtn_, DocViewBtn_})
    row->addWidget(w);
  row->addStretch(1);

  RichEditor1_ = makeNamed<QTextEdit>(this, "RichEditor1");
  RichEditor1_->setAcceptRichText(false);
  QFont font = RichEditor1_->font();
  font.setPointSize(14);
  RichEditor1_->setFont(font);
  Memo1_ = makeNamed<QPlainTextEdit>(this, "Memo1");
  Memo1_->setFont(QFont(QStringLiteral("Courier New")));
  Memo1_->hide();
  column->addWidget(RichEditor1_, 1);
  column->addWidget(Memo1_, 1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void DocumentsTab::showTextFile(const QString& path, bool ownFormat) {
  const QString text = readWholeText(path);
  // The editor's own format is built with the document editing; until then it shows as text.
  Q_UNUSED(ownFormat);
  RichEditor1_->setPlainText(text);
  RichEditor1_->show();
  Memo1_->hide();
  formatBar_->show();
  editBar_->show();
  DocOpenBtn_->hide();
  DocSavBtn_->hide();
  DocViewBtn_->setEnabled(true);
}

void DocumentsTab::showDocumentFile(const QString& path) {
  const QString text = readWholeText(path);
  RichEditor1_->hide();
  Memo1_->setPlainText(text);
  Memo1_->show();
  formatBar_->hide();
  editBar_->hide();
  DocOpenBtn_->show();
  DocSavBtn_->show();
  DocViewBtn_->setEnabled(true);
}

void DocumentsTab::showPlainText(const QString& path) {
  RichEditor1_->setPlainText(readWholeText(path));
}

void DocumentsTab::hideFileButtons() {
  DocSavBtn_->hide();
  DocOpenBtn_->hide();
}

QString DocumentsTab::editorText() const { return RichEditor1_->toPlainText(); }
QString DocumentsTab::memoText() const { return Memo1_->toPlainText(); }

}  // namespace brontel
