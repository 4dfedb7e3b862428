#include "brontel/viewers/DatabaseRecordsCell.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "common/typedtext.h"
#include "platform/db/Table.h"

namespace brontel {

namespace {

// What an editor was opened with, as it held it: closing it with the same is no edit.
constexpr char kOpenedWith[] = "cellOpenedWith";
// The text box's value as stored: the box gives line ends and no-break spaces back in a form
// of its own, so only what was typed changes the stored text.
constexpr char kStored[] = "cellStored";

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

// Dates and times are shown whole, seconds (and milliseconds when there are any) included, so
// an edit of the day keeps the time as it was.
void showWhole(QDateTimeEdit* edit, const QVariant& v) {
  const QTime time = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
  const QString clock = time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss");
  if (v.typeId() == QMetaType::QDate) edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  else if (v.typeId() == QMetaType::QTime) edit->setDisplayFormat(clock);
  else edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd ") + clock);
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
  if (!ok || !std::isfinite(real)) return false;
  *value = real;
  return true;
}

QString TableCellDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  // The grid shows the number the editor would open with, not six digits of it.
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return numberText(value);
  return QStyledItemDelegate::displayText(value, locale);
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
  } else if (v.typeId() == QMetaType::Bool || isDateOrTime(v)) {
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
    line->setText(number ? numberText(v) : v.toString());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* edit = qobject_cast<QDateTimeEdit*>(editor)) showWhole(edit, v);
  }
  editor->setProperty(kOpenedWith, editorValue(editor));
  if (keptAt_.isValid() && keptAt_ == index) {
    setEditorValue(editor, kept_);
    keptAt_ = QPersistentModelIndex();
    kept_.clear();
  }
}

void TableCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QVariant now = editorValue(editor);
  // Opened and closed without a change: the cell keeps what it holds, to the last digit.
  if (now == editor->property(kOpenedWith)) return;
  QVariant typed = now;
  if (editor->objectName() == QLatin1String("NumberEditor")) {
    if (!parseNumber(now.toString(), &typed)) {
      refuse(index, now, tr("\"%1\" is not a number.").arg(now.toString()));
      return;
    }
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
  refuse(index, now, QString(), model->property("errorString").toString());
}

void TableCellDelegate::refuse(const QModelIndex& index, const QVariant& typed, const QString& why,
                               const QString& modelSaid) const {
  keptAt_ = index;
  kept_ = typed;
  // After the editor has closed: the owner answers with a box, and the box must not come up in
  // the middle of the view's own handling of the editor.
  QMetaObject::invokeMethod(
      const_cast<TableCellDelegate*>(this),
      [self = const_cast<TableCellDelegate*>(this), at = keptAt_, why, modelSaid] {
        if (at.isValid()) emit self->refused(at, why, modelSaid);
      },
      Qt::QueuedConnection);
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
  auto* box = qobject_cast<QPlainTextEdit*>(object);
  if (box && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter ends the edit as in every other cell; with Shift or Ctrl it starts a new line.
      if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit commitData(box);
        emit closeEditor(box, QAbstractItemDelegate::NoHint);
      } else {
        box->insertPlainText(QStringLiteral("\n"));
      }
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace brontel
