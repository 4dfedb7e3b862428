#include "brontel/viewers/DatabaseRecordsCell.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "common/fieldrule.h"
#include "common/typedtext.h"
#include "platform/db/Table.h"

namespace brontel {

namespace {

// What an editor was opened with, as it held it: closing it with the same is no edit.
constexpr char kOpenedWith[] = "cellOpenedWith";
// The text box's value as stored: the box gives line ends and no-break spaces back in a form
// of its own, so only what was typed changes the stored text.
constexpr char kStored[] = "cellStored";
// The kind of value (QDate, QTime, QDateTime) a date editor was opened on.
constexpr char kDateKind[] = "cellDateKind";
// Enter or Tab (or a close pass's Yes) ended the edit: the user confirmed what the editor holds.
constexpr char kConfirmed[] = "cellConfirmed";
// The editor was filled with a value refused before: it holds typed work though no key reached it.
constexpr char kBroughtBack[] = "cellBroughtBack";

bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      return !v.isNull();
    default:
      return false;
  }
}

// A column declared to hold numbers takes numbers only, whatever its cell holds now (an empty
// cell included): a text typed there would be stored as text in a number column.
bool declaredNumber(const QModelIndex& index) {
  const auto* table = qobject_cast<const db::Table*>(index.model());
  if (!table || index.column() < 0 || index.column() >= table->columns().size()) return false;
  return table->columns()[index.column()].kind == db::Kind::Number;
}

bool isDateOrTime(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::QDate || t == QMetaType::QTime || t == QMetaType::QDateTime;
}

bool needsTextBox(const QString& text) {
  return text.size() > TableCellDelegate::kLineEditorChars || text.contains(u'\n') || text.contains(u'\r');
}

QVariant editorValue(const QWidget* editor) {
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(editor)) return box->toPlainText();
  if (const auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
  const QMetaProperty p = editor->metaObject()->userProperty();
  return p.isValid() ? editor->property(p.name()) : QVariant();
}

void setEditorValue(QWidget* editor, const QVariant& value) {
  if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) {
    box->setPlainText(value.toString());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(value.toString());
  } else {
    const QMetaProperty p = editor->metaObject()->userProperty();
    if (p.isValid()) editor->setProperty(p.name(), value);
  }
}

// Keys reached the editor: an editor opened and left as it came holds nothing typed.
bool typedInto(QWidget* editor) {
  QList<QLineEdit*> lines = editor->findChildren<QLineEdit*>();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) lines << line;
  for (const QLineEdit* line : lines)
    if (line->isModified()) return true;
  QList<QTextEdit*> texts = editor->findChildren<QTextEdit*>();
  if (auto* text = qobject_cast<QTextEdit*>(editor)) texts << text;
  for (const QTextEdit* text : texts)
    if (text->document()->isModified()) return true;
  QList<QPlainTextEdit*> plains = editor->findChildren<QPlainTextEdit*>();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) plains << plain;
  for (const QPlainTextEdit* plain : plains)
    if (plain->document()->isModified()) return true;
  return false;
}

// A typed date back as the kind of value its cell held, when the text is one exactly; any other
// text goes on as typed, for the field's own rule to take or to refuse in its own words.
QVariant typedDate(const QString& text, int kind) {
  common::FieldRule rule;
  rule.form = kind == QMetaType::QDate   ? common::FieldRule::Form::Date
              : kind == QMetaType::QTime ? common::FieldRule::Form::Time
                                         : common::FieldRule::Form::DateTime;
  QVariant fitted;
  if (common::fitValue(rule, text, &fitted) && fitted.isValid()) return fitted;
  return text;
}

// Line ends other than LF (a lone CR, CR LF, the paragraph separator) as LF, which a grid's
// cell shows as a break: left as they are, a cell would run the lines together.
QString withShownBreaks(QString text) {
  if (!text.contains(u'\r') && !text.contains(QChar::ParagraphSeparator)) return text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

}  // namespace

QString TableCellDelegate::numberText(const QVariant& number) {
  switch (number.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = number.toDouble();
      // A negative zero is a value of its own: shown, and edited, with its sign.
      if (d == 0 && std::signbit(d)) return QStringLiteral("-0");
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
      return QString::number(number.toULongLong());
    default:
      return QString::number(number.toLongLong());
  }
}

QString TableCellDelegate::dateText(const QVariant& value) {
  // Seconds always, milliseconds when there are any: an edit of the day keeps the time whole.
  const auto clock = [](const QTime& t) {
    return t.toString(t.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
  };
  switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return clock(value.toTime());
    case QMetaType::QDateTime: {
      const QDateTime when = value.toDateTime();
      return when.date().toString(QStringLiteral("yyyy-MM-dd ")) + clock(when.time());
    }
    default: return value.toString();
  }
}

namespace {

bool isWholeNumberText(const QString& t) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  return whole.match(t).hasMatch();
}

bool isNumberText(const QString& t) {
  static const QRegularExpression number(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  return number.match(t).hasMatch();
}

}  // namespace

bool TableCellDelegate::parseNumber(const QString& text, QVariant* value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    *value = QVariant(QString());
    return true;
  }
  bool ok = false;
  const qlonglong whole = t.toLongLong(&ok);
  if (ok && whole == 0 && t.startsWith(u'-')) {
    *value = -0.0;  // "-0" is how a negative zero is shown; it comes back as one
    return true;
  }
  if (ok) {
    *value = whole;
    return true;
  }
  const double real = t.toDouble(&ok);
  if (ok && std::isfinite(real) && !isWholeNumberText(t)) {
    *value = real;
    return true;
  }
  // A number no 64-bit whole or finite real holds exactly goes on as typed: the file's own rule
  // refuses it naming the column, or a column of no type keeps the text.
  if (!isNumberText(t)) return false;
  *value = t;
  return true;
}

QString TableCellDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  // The grid shows the number the editor would open with, not six digits of it.
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return numberText(value);
  // A date in the form its editor takes, not the locale's.
  if (isDateOrTime(value)) return dateText(value);
  if (value.typeId() == QMetaType::QString)
    return QStyledItemDelegate::displayText(withShownBreaks(value.toString()), locale);
  return QStyledItemDelegate::displayText(value, locale);
}

void TableCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A table hands its dates to the grid as text of its own: shown in the form its editor takes.
  if (const auto* table = qobject_cast<const db::Table*>(index.model())) {
    const QVariant v = table->value(index.row(), index.column());
    if (isDateOrTime(v)) option->text = dateText(v);
  }
}

QWidget* TableCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  const QVariant v = index.data(Qt::EditRole);
  QWidget* editor = nullptr;
  // Bytes have no text to edit: writing one back would change what they are.
  if (v.typeId() == QMetaType::QByteArray) return nullptr;
  if (isNumber(v) || declaredNumber(index)) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QStringLiteral("NumberEditor"));
    editor = line;
  } else if (isDateOrTime(v)) {
    // Typed as text, whole: an editor by sections would put typed digits into whatever section
    // is selected and write a date the user never typed.
    auto* line = new QLineEdit(parent);
    line->setObjectName(QStringLiteral("DateEditor"));
    line->setProperty(kDateKind, v.typeId());
    editor = line;
  } else if (v.typeId() == QMetaType::Bool) {
    editor = QStyledItemDelegate::createEditor(parent, option, index);
  } else if (needsTextBox(v.toString())) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("MemoEditor"));
    editor = box;
  } else {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QStringLiteral("LineEditor"));
    // The line's own limit (32,767 characters) would cut a longer paste without a word.
    line->setMaxLength(int(db::Table::kMaxEditedBytes));
    editor = line;
  }
  if (editor) editor->setAutoFillBackground(true);
  return editor;
}

QTextOption::WrapMode TableCellDelegate::wrapFor(const QString& text) {
  qsizetype longest = 0;
  for (qsizetype from = 0; from <= text.size();) {
    qsizetype end = text.indexOf(u'\n', from);
    if (end < 0) end = text.size();
    longest = std::max(longest, end - from);
    from = end + 1;
  }
  return longest > kWordWrappedChars ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

void TableCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant v = index.data(Qt::EditRole);
  if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) {
    const QString text = v.toString();
    box->setProperty(kStored, text);
    box->setWordWrapMode(wrapFor(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    box->setPlainText(text);
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // A text a number column holds (or an empty cell) is shown as it stands.
    const bool number = line->objectName() == QLatin1String("NumberEditor") && isNumber(v);
    const bool date = line->objectName() == QLatin1String("DateEditor");
    line->setText(number ? numberText(v) : date ? dateText(v) : v.toString());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
  editor->setProperty(kOpenedWith, editorValue(editor));
  if (keeps(index)) {
    setEditorValue(editor, kept_);
    editor->setProperty(kBroughtBack, true);
    const_cast<TableCellDelegate*>(this)->forgetKept();
  }
}

void TableCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QVariant now = editorValue(editor);
  // Opened and closed without a change: the cell keeps what it holds, to the last digit.
  if (now == editor->property(kOpenedWith)) return;
  QVariant typed = now;
  if (editor->objectName() == QLatin1String("NumberEditor")) {
    if (!parseNumber(now.toString(), &typed)) {
      refuse(editor, index, now, QVariant(), tr("\"%1\" is not a number.").arg(now.toString()));
      return;
    }
  } else if (editor->objectName() == QLatin1String("DateEditor")) {
    typed = typedDate(now.toString(), editor->property(kDateKind).toInt());
  } else if (qobject_cast<QPlainTextEdit*>(editor)) {
    const QString stored = editor->property(kStored).toString();
    typed = common::keepUntyped(stored, editor->property(kOpenedWith).toString(), now.toString(),
                                common::dominantLineEnd(stored, QStringLiteral("\n")));
  }
  {
    // A source that writes through the helper program lets events run while it waits, the
    // editor's own queued commit and close among them: closed then, the editor would be deleted
    // under the view that is committing it. It closes once this write has ended.
    const QSignalBlocker held(const_cast<TableCellDelegate*>(this));
    if (model->setData(index, typed, Qt::EditRole)) return;
  }
  // Read now: what runs before the refusal is told (a new row's memo read) may replace it.
  refuse(editor, index, now, typed, QString(), model->property("errorString").toString());
}

void TableCellDelegate::refuse(QWidget* editor, const QModelIndex& index, const QVariant& typed,
                               const QVariant& value, const QString& why, const QString& modelSaid) const {
  keptAt_ = index;
  kept_ = typed;
  keptValue_ = value;
  keptWhy_ = why;
  keptLeft_ = !editor->property(kConfirmed).toBool();
  refusedNow_ = true;
  // After the editor has closed: the owner answers with a box, and the box must not come up in
  // the middle of the view's own handling of the editor.
  QMetaObject::invokeMethod(
      const_cast<TableCellDelegate*>(this),
      [self = const_cast<TableCellDelegate*>(this), at = keptAt_, why, modelSaid] {
        if (at.isValid()) emit self->refused(at, why, modelSaid);
      },
      Qt::QueuedConnection);
}

void TableCellDelegate::forgetKept() {
  keptAt_ = QPersistentModelIndex();
  kept_.clear();
  keptValue_.clear();
  keptWhy_.clear();
  keptLeft_ = false;
}

bool TableCellDelegate::writeKept(QAbstractItemModel* model, QString* why, QString* modelSaid) {
  if (!keptAt_.isValid()) return true;
  // Asked for now: a refusal again is the user's to answer where the value was typed.
  keptLeft_ = false;
  if (!keptValue_.isValid()) {
    *why = keptWhy_;
    return false;
  }
  bool written = false;
  {
    const QSignalBlocker held(this);
    written = model->setData(keptAt_, keptValue_, Qt::EditRole);
  }
  if (written) {
    forgetKept();
    return true;
  }
  *modelSaid = model->property("errorString").toString();
  return false;
}

QWidget* TableCellDelegate::typedEditor(const QAbstractItemView* grid) {
  const QModelIndex at = grid->currentIndex();
  QWidget* editor = at.isValid() ? grid->indexWidget(at) : nullptr;
  if (!editor || (!typedInto(editor) && !editor->property(kBroughtBack).toBool())) return nullptr;
  // Typed back to what the cell holds: nothing to write.
  return editorValue(editor) == editor->property(kOpenedWith) ? nullptr : editor;
}

bool TableCellDelegate::commitTyped(QWidget* editor) {
  const bool held = signalsBlocked();
  blockSignals(false);
  QPointer<QWidget> open(editor);
  editor->setProperty(kConfirmed, true);
  refusedNow_ = false;
  emit commitData(editor);
  const bool taken = !refusedNow_;
  // A refused value stays in its editor, as typed.
  if (taken && open) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  blockSignals(held);
  return taken;
}

void TableCellDelegate::dropTyped(QWidget* editor) {
  const bool held = signalsBlocked();
  blockSignals(false);
  emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  blockSignals(held);
}

void TableCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  if (!qobject_cast<QPlainTextEdit*>(editor)) return;
  // A long text gets room to be read, from the cell down and to the right.
  const QRect cell = option.rect;
  editor->setGeometry(QRect(cell.topLeft(), QSize(std::max(cell.width(), 320), std::max(cell.height(), 160))));
}

bool TableCellDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (auto* box = qobject_cast<QPlainTextEdit*>(object)) {
    if (enter) {
      // Enter ends the edit as in every other cell; with Shift or Ctrl it starts a new line.
      if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        box->setProperty(kConfirmed, true);
        emit commitData(box);
        emit closeEditor(box, QAbstractItemDelegate::NoHint);
      } else {
        box->insertPlainText(QStringLiteral("\n"));
      }
      return true;
    }
  } else if (enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    object->setProperty(kConfirmed, true);
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace brontel
