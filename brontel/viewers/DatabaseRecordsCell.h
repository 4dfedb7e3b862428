#pragma once
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVariant>

namespace brontel {

// The cells of Brontel's editable grids (the Database tab's table and record-file grids, the
// workbook window). A table's column declared to hold numbers gets the number editor whatever
// its cell holds; elsewhere the value decides, and bytes get no editor. Every editor holds its
// value whole and exactly: a number as its shortest exact text, a negative zero as "-0" (no spin
// box rounding it, no 32-bit limit), a text of any length up to the edit bound (a long or
// multi-line text in a text box, where Enter still ends the edit), a date or a time with its
// seconds. An editor closed without a change writes nothing, so opening a cell never rewrites
// what it holds.
//
// A value the model refuses is not dropped: refused() tells the grid's owner (queued, once the
// editor has closed; why is empty when the model's own error says it, and modelSaid is that error
// as it stood at the refusal, from the model's "errorString" property), and the editor opened next
// on that cell starts from what was typed, so the user can try again.
class TableCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // A text longer than this, or holding a line break, is edited in a text box.
  static constexpr int kLineEditorChars = 1000;
  // A line longer than this is broken anywhere in the text box, not between words.
  static constexpr int kWordWrappedChars = 10000;

  using QStyledItemDelegate::QStyledItemDelegate;

  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // The text a number is edited as: all its digits, nothing rounded.
  static QString numberText(const QVariant& number);
  // How a text box breaks this text's lines: between words, or anywhere for a line of many
  // thousand characters (broken between words it takes a text box minutes to lay out).
  static QTextOption::WrapMode wrapFor(const QString& text);
  // A typed number back as a value: a whole number when it is one, else a real; empty text is
  // no value (null). False when the text is no number.
  static bool parseNumber(const QString& text, QVariant* value);

 signals:
  void refused(const QModelIndex& index, const QString& why, const QString& modelSaid);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void refuse(const QModelIndex& index, const QVariant& typed, const QString& why,
              const QString& modelSaid = QString()) const;

  mutable QPersistentModelIndex keptAt_;
  mutable QVariant kept_;
};

}  // namespace brontel
