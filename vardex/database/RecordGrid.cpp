#include "vardex/database/RecordGrid.h"

#include <QDate>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <limits>

#include "platform/dbf/Table.h"

namespace vardex::database {

namespace {
// How a date with its time of day is shown and edited: its milliseconds too when it has them,
// so that an edit of its day alone carries them through.
QString dateTimeText(const QDateTime& t) {
  return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}  // namespace

QString displayText(db::Kind kind, const QVariant& v) {
  if (v.isNull()) return QString();
  if (kind == db::Kind::Graphic) return QStringLiteral("(GRAPHIC)");
  if (kind == db::Kind::Blob || v.typeId() == QMetaType::QByteArray) return QStringLiteral("(BLOB)");
  if (kind == db::Kind::Memo) return QStringLiteral("(MEMO)");
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
  return v.toString();
}

QString editText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
  // A number's shortest text that reads back as the same number.
  return v.toString();
}

QVariant editedValue(db::Kind kind, const QVariant& before, const QString& text) {
  const QString t = text.trimmed();
  if (kind == db::Kind::Date && t.size() >= 16 && (t[10] == u' ' || t[10] == u'T')) {
    // A date-time, its seconds and their fraction typed or not; a date alone stays text, as the
    // tables read it.
    const QDate day = QDate::fromString(t.left(10), Qt::ISODate);
    QTime time = QTime::fromString(t.mid(11), Qt::ISODateWithMs);
    if (!time.isValid()) time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm"));
    if (day.isValid() && time.isValid()) {
      const Qt::TimeSpec spec = before.typeId() == QMetaType::QDateTime ? before.toDateTime().timeSpec() : Qt::UTC;
      return QDateTime(day, time, spec);
    }
  }
  // Anything else goes as typed: the table reads and checks it against its field (a number
  // with more decimals than the field holds is refused, not rounded).
  return text;
}

RecordGrid::RecordGrid(QObject* parent) : QAbstractTableModel(parent) {}
RecordGrid::~RecordGrid() = default;

void RecordGrid::setSource(std::unique_ptr<RecordSource> source) {
  beginResetModel();
  source_ = std::move(source);
  state_ = State::Browse;
  editRow_ = -1;
  held_.clear();
  endResetModel();
}

void RecordGrid::sourceRowsChanged() {
  beginResetModel();
  if (state_ == State::Insert && source_) editRow_ = source_->count();
  endResetModel();
}

bool RecordGrid::edit(int row) {
  if (!source_ || row < 0 || row >= rowCount()) return false;
  if (state_ != State::Browse) return editRow_ == row;
  state_ = State::Edit;
  editRow_ = row;
  held_.clear();
  return true;
}

int RecordGrid::appendBlank() {
  if (!source_) return -1;
  if (state_ == State::Insert) return editRow_;
  const int row = source_->count();
  beginInsertRows({}, row, row);
  state_ = State::Insert;
  editRow_ = row;
  held_.clear();
  endInsertRows();
  return row;
}

bool RecordGrid::post(QString* error) {
  if (!source_ || state_ == State::Browse) return true;
  if (state_ == State::Edit && held_.isEmpty()) {
    // Nothing to write: the rows stay as they are, and so does the view's current cell.
    state_ = State::Browse;
    editRow_ = -1;
    return true;
  }
  const State was = state_;
  const int row = editRow_;
  bool ok = true;
  if (was == State::Insert) {
    ok = source_->append(held_, error);
  } else if (!held_.isEmpty()) {
    ok = source_->write(row, held_, error);
  }
  if (!ok) return false;
  state_ = State::Browse;
  editRow_ = -1;
  held_.clear();
  // The source re-read its rows; so does the view.
  beginResetModel();
  endResetModel();
  return true;
}

void RecordGrid::cancel() {
  if (state_ == State::Insert) {
    beginRemoveRows({}, editRow_, editRow_);
    state_ = State::Browse;
    editRow_ = -1;
    held_.clear();
    endRemoveRows();
    return;
  }
  const int row = editRow_;
  state_ = State::Browse;
  editRow_ = -1;
  held_.clear();
  if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool RecordGrid::remove(int row, QString* error) {
  if (!source_) return false;
  if (state_ == State::Insert && row == editRow_) {
    cancel();
    return true;
  }
  if (state_ != State::Browse) cancel();
  if (!source_->remove(row, error)) return false;
  beginResetModel();
  endResetModel();
  return true;
}

QVariant RecordGrid::fieldValue(int row, int column, bool* cut) const {
  if (cut) *cut = false;
  if (row == editRow_ && held_.contains(column)) return held_.value(column);
  if (state_ == State::Insert && row == editRow_) return QVariant();
  return source_ ? source_->fullValue(row, column, cut) : QVariant();
}

QVariant RecordGrid::shownValue(int row, int column) const {
  if (row == editRow_ && held_.contains(column)) return held_.value(column);
  if (state_ == State::Insert && row == editRow_) return QVariant();
  return source_ ? source_->value(row, column) : QVariant();
}

QString RecordGrid::editRefusal(int row, int column) const {
  if (!source_ || column < 0 || column >= columnCount()) return QString();
  if (source_->columns()[column].kind != db::Kind::Memo) return QString();
  if (row == editRow_ && held_.contains(column)) return QString();  // a whole value, typed here
  if (state_ == State::Insert && row == editRow_) return QString();
  bool cut = false;
  source_->fullValue(row, column, &cut);
  return cut ? dbf::Table::memoTooLongReason(source_->columns()[column].name) : QString();
}

QString RecordGrid::valueRefusal(int column, const QVariant& value) const {
  if (!source_ || column < 0 || column >= columnCount()) return QString();
  return source_->valueRefusal(column, value);
}

QString RecordGrid::typedRefusal(const QModelIndex& at, const QString& text) const {
  if (!source_ || !at.isValid() || at.column() >= columnCount()) return QString();
  return valueRefusal(at.column(), editedValue(source_->columns()[at.column()].kind,
                                               fieldValue(at.row(), at.column()), text));
}

namespace {
// Whether a value given for a field is the one it stores: the same value, or a text that is
// the stored value's edit text.
bool sameAsStored(const QVariant& stored, const QVariant& value) {
  if (stored.isNull() || value.isNull())
    return stored.isNull() == value.isNull() || editText(stored) == editText(value);
  if (stored.typeId() == value.typeId()) return stored == value;
  return value.typeId() == QMetaType::QString && editText(stored) == value.toString();
}
}  // namespace

bool RecordGrid::setFieldValue(int row, int column, const QVariant& value) {
  if (!source_ || column < 0 || column >= columnCount()) return false;
  if (!editRefusal(row, column).isEmpty() || !valueRefusal(column, value).isEmpty()) return false;
  if (!edit(row) && row != editRow_) return false;
  bool cut = false;
  const QVariant stored = state_ == State::Insert ? QVariant() : source_->fullValue(row, column, &cut);
  if (!cut && sameAsStored(stored, value)) held_.remove(column);
  else held_.insert(column, value);
  emit dataChanged(index(row, column), index(row, column));
  return true;
}

int RecordGrid::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !source_) return 0;
  return source_->count() + (state_ == State::Insert ? 1 : 0);
}

int RecordGrid::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !source_ ? 0 : int(source_->columns().size());
}

QVariant RecordGrid::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  // Painting reads what the cell shows; only an editor reads a memo whole.
  const QVariant v = role == Qt::EditRole ? fieldValue(index.row(), index.column())
                                          : shownValue(index.row(), index.column());
  if (role == Qt::EditRole) {
    // Every editor but a logical's is a line of text holding the whole value: a number at full
    // precision, a date with its time of day.
    if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QByteArray) return v;
    return editText(v);
  }
  return displayText(source_->columns()[index.column()].kind, v);
}

bool RecordGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // An editor closed as it was opened changes nothing: the record is not written.
  const QVariant before = fieldValue(index.row(), index.column());
  if (value.typeId() == QMetaType::Bool ? before.typeId() == QMetaType::Bool && before.toBool() == value.toBool()
                                        : editText(before) == value.toString())
    return true;
  if (value.typeId() == QMetaType::Bool) return setFieldValue(index.row(), index.column(), value);
  if (const QString why = typedRefusal(index, value.toString()); !why.isEmpty()) {
    emit refused(why);
    return false;
  }
  return setFieldValue(index.row(), index.column(),
                       editedValue(source_->columns()[index.column()].kind, before, value.toString()));
}

QVariant RecordGrid::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !source_) return QVariant();
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < columnCount() ? QVariant(source_->columns()[section].name) : QVariant();
  return QVariant();
}

Qt::ItemFlags RecordGrid::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && editable_ && source_ && source_->readOnlyReason().isEmpty()) {
    const db::Kind kind = source_->columns()[index.column()].kind;
    if (kind != db::Kind::Blob && kind != db::Kind::Graphic) f |= Qt::ItemIsEditable;
  }
  return f;
}

QWidget* RecordCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  if (const auto* grid = qobject_cast<const RecordGrid*>(index.model())) {
    const QString why = grid->editRefusal(index.row(), index.column());
    if (!why.isEmpty()) {
      emit refused(why);
      return nullptr;
    }
  }
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  // A line holds the whole value: its default length limit would cut a long memo, and the cut
  // text would then be saved as the memo.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
  editing_ = index;
  return editor;
}

QString RecordCellDelegate::refusalOf(QWidget* editor, const QModelIndex& at) const {
  const auto* line = qobject_cast<QLineEdit*>(editor);
  const auto* grid = qobject_cast<const RecordGrid*>(at.model());
  return line && grid ? grid->typedRefusal(at, line->text()) : QString();
}

void RecordCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QStyledItemDelegate::setEditorData(editor, index);
  // The text refused when its editor closed comes back to be mended.
  if (auto* line = qobject_cast<QLineEdit*>(editor); line && keptAt_.isValid() && keptAt_ == index) {
    line->setText(kept_);
    keptAt_ = QPersistentModelIndex();
    kept_.clear();
  }
}

void RecordCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (const QString why = refusalOf(editor, index); !why.isEmpty()) {
    keptAt_ = index;
    kept_ = qobject_cast<QLineEdit*>(editor)->text();
    emit refused(why);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool RecordCellDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress && editing_.isValid()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      // Refused: said, and the editor stays open with what was typed.
      if (const QString why = refusalOf(qobject_cast<QWidget*>(object), editing_); !why.isEmpty()) {
        emit refused(why);
        return true;
      }
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace vardex::database
