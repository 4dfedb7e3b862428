// The rich editor's format and edit tool bars.
#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QTextEdit>
#include <QToolBar>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DocumentsTab.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

// Makes an action on the bar, which owns it. The name becomes the object name by which the action
// can be found, so it should stay unique within the bar. An empty key sequence, the default,
// leaves the action without a shortcut.
QAction* barAction(QToolBar* bar, const char* name, const QString& text, const QString& hint,
                   const QKeySequence& keys = {}) {
  auto* action = bar->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(hint);
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

}  // namespace

// Fills formatBar_ and wires both directions: the user's choices go to the editor, and the
// editor's format comes back to the controls. Both formatBar_ and RichEditor1_ must exist before
// this runs. The choices are taken from textActivated and triggered, which fire for the user and
// not for setChecked, setCurrentFont or setEditText, so showing a format never applies it again.
void DocumentsTab::buildFormatBar() {
  fontBox_ = new QFontComboBox(formatBar_);
  fontBox_->setObjectName(QStringLiteral("FontNameBox"));
  fontBox_->setToolTip(QStringLiteral("Font"));
  formatBar_->addWidget(fontBox_);
  sizeBox_ = new QComboBox(formatBar_);
  sizeBox_->setObjectName(QStringLiteral("FontSizeBox"));
  sizeBox_->setToolTip(QStringLiteral("Font Size"));
  // Sizes missing from the list can be typed too, such as 13 or 10.5.
  sizeBox_->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
    sizeBox_->addItem(QString::number(size));
  formatBar_->addWidget(sizeBox_);

  bold_ = barAction(formatBar_, "BoldAct", tr("B"), QStringLiteral("Bold"), QKeySequence::Bold);
  italic_ = barAction(formatBar_, "ItalicAct", tr("I"), QStringLiteral("Italic"), QKeySequence::Italic);
  underline_ = barAction(formatBar_, "UnderlineAct", tr("U"), QStringLiteral("Underline"),
                         QKeySequence::Underline);
  for (QAction* a : {bold_, italic_, underline_}) {
    a->setCheckable(true);
    // The keys work while the editor has the focus, not anywhere in the window.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // That context counts only the widgets an action was added to; on the tool bar alone, the keys
    // would not answer while the user types in the editor.
    RichEditor1_->addAction(a);
  }
  // font() returns a copy, so each changed font has to be set back on its action.
  QFont font = bold_->font();
  font.setBold(true);
  bold_->setFont(font);
  font = italic_->font();
  font.setItalic(true);
  italic_->setFont(font);
  font = underline_->font();
  font.setUnderline(true);
  underline_->setFont(font);
  auto* colour = barAction(formatBar_, "ColorAct", tr("Colour"), QStringLiteral("Text Colour"));

  // An action group is exclusive by default: checking one alignment unchecks the one before.
  alignment_ = new QActionGroup(this);
  const struct {
    const char* name;
    const char* text;
    const char* hint;
    Qt::Alignment align;
  } aligns[] = {{"AlignLeftAct", "Left", "Align Left", Qt::AlignLeft},
                {"AlignCenterAct", "Center", "Center", Qt::AlignHCenter},
                {"AlignRightAct", "Right", "Align Right", Qt::AlignRight},
                {"AlignJustifyAct", "Justify", "Justify", Qt::AlignJustify}};
  for (const auto& a : aligns) {
    QAction* action = barAction(formatBar_, a.name, tr(a.text), QString::fromLatin1(a.hint));
    action->setCheckable(true);
    // The alignment travels as a number in the action's data; the two handlers below cast it back.
    action->setData(int(a.align));
    alignment_->addAction(action);
  }

  connect(fontBox_, &QFontComboBox::textActivated, this, [this](const QString& family) {
    QTextCharFormat format;
    format.setFontFamilies({family});
    mergeFormat(format);
  });
  connect(sizeBox_, &QComboBox::textActivated, this, [this](const QString& text) {
    const double size = text.toDouble();
    if (size <= 0) return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormat(format);
  });
  connect(bold_, &QAction::triggered, this, [this](bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(format);
  });
  connect(italic_, &QAction::triggered, this, [this](bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeFormat(format);
  });
  connect(underline_, &QAction::triggered, this, [this](bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeFormat(format);
  });
  connect(colour, &QAction::triggered, this, &DocumentsTab::chooseTextColour);
  connect(alignment_, &QActionGroup::triggered, this, [this](QAction* action) {
    // Alignment belongs to the paragraph, not to characters, so it does not go through
    // mergeFormat.
    RichEditor1_->setAlignment(Qt::Alignment(action->data().toInt()));
  });
  connect(RichEditor1_, &QTextEdit::currentCharFormatChanged, this, &DocumentsTab::showCharFormat);
  connect(RichEditor1_, &QTextEdit::cursorPositionChanged, this, [this] {
    // The mask drops vertical flags, which would otherwise defeat the comparison: left with top
    // set becomes plain left.
    const Qt::Alignment align = RichEditor1_->alignment() & Qt::AlignHorizontal_Mask;
    for (QAction* action : alignment_->actions())
      action->setChecked(Qt::Alignment(action->data().toInt()) == align);
  });
}

// The actions get no shortcuts, as QTextEdit answers the usual editing keys itself. Open and save
// go to the tab's own slots; this save writes the rich editor, not the memo.
void DocumentsTab::buildEditBar() {
  auto* cut = barAction(editBar_, "CutAct", tr("Cut"), QStringLiteral("Cut"));
  auto* copy = barAction(editBar_, "CopyAct", tr("Copy"), QStringLiteral("Copy"));
  auto* paste = barAction(editBar_, "PasteAct", tr("Paste"), QStringLiteral("Paste"));
  auto* undo = barAction(editBar_, "UndoAct", tr("Undo"), QStringLiteral("Undo"));
  auto* redo = barAction(editBar_, "RedoAct", tr("Redo"), QStringLiteral("Redo"));
  auto* open = barAction(editBar_, "OpenAct", tr("Open"), QStringLiteral("Open Text File"));
  auto* save = barAction(editBar_, "SaveAct", tr("Save"), QStringLiteral("Save Document"));
  connect(cut, &QAction::triggered, RichEditor1_, &QTextEdit::cut);
  connect(copy, &QAction::triggered, RichEditor1_, &QTextEdit::copy);
  connect(paste, &QAction::triggered, RichEditor1_, &QTextEdit::paste);
  connect(undo, &QAction::triggered, RichEditor1_, &QTextEdit::undo);
  connect(redo, &QAction::triggered, RichEditor1_, &QTextEdit::redo);
  connect(open, &QAction::triggered, this, &DocumentsTab::DOCOpenBtnClick);
  connect(save, &QAction::triggered, this, &DocumentsTab::TMSFMXRichEditorEditToolBar1SaveFile);
}

// Applies only the properties set in format: making an italic word bold leaves it italic. Callers
// therefore pass a fresh format holding just the property to change.
void DocumentsTab::mergeFormat(const QTextCharFormat& format) {
  QTextCursor cursor = RichEditor1_->textCursor();
  // The cursor is a copy, so selecting the word here does not alter the selection the user sees.
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  cursor.mergeCharFormat(format);
  // Without a selection this sets the format for what is typed next.
  RichEditor1_->mergeCurrentCharFormat(format);
  // Choosing from a box moves the keyboard there; typing should go on in the editor.
  RichEditor1_->setFocus();
}

// Shows the format at the cursor in the controls, the reverse of mergeFormat.
void DocumentsTab::showCharFormat(const QTextCharFormat& format) {
  const QFont font = format.font();
  bold_->setChecked(font.bold());
  italic_->setChecked(font.italic());
  underline_->setChecked(font.underline());
  const QStringList families = font.families();
  // The font box stores its choice as a family list, so the list's first entry is preferred and
  // the single family is the fallback.
  fontBox_->setCurrentFont(QFont(families.isEmpty() ? font.family() : families.first()));
  sizeBox_->setEditText(QString::number(font.pointSizeF()));
}

void DocumentsTab::chooseTextColour() {
  QColorDialog dialog(RichEditor1_->textColor(), this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  // Anything but acceptance leaves the text's colour untouched.
  if (ui::prompter().exec(&dialog) != QDialog::Accepted) return;
  QTextCharFormat format;
  format.setForeground(dialog.currentColor());
  mergeFormat(format);
}

}  // namespace brontel
