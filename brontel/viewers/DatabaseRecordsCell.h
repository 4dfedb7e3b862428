#pragma once
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVariant>

class QAbstractItemView;

namespace brontel {

// The cells of Brontel's editable grids (the Database tab's table and record-file grids, the
// workbook window). A table's column declared to hold numbers gets the number editor whatever
// its cell holds; elsewhere the value decides, and bytes get no editor. Every editor holds its
// value whole and exactly: a number as its shortest exact text, a negative zero as "-0" (no spin
// box rounding it, no 32-bit limit), a text of any length up to the edit bound (a long or
// multi-line text in a text box, where Enter still ends the edit), a date or a time as text in
// the one form the grid shows it (dateText), typed over as a whole and handed on as typed for
// the field's own rule to take or refuse. An editor closed without a change writes nothing, so
// opening a cell never rewrites what it holds.
//
// A value the model refuses is not dropped: refused() tells the grid's owner (queued, once the
// editor has closed; why is empty when the model's own error says it, and modelSaid is that error
// as it stood at the refusal, from the model's "errorString" property), and the editor opened next
// on that cell starts from what was typed, so the user can try again. Whether the user confirmed
// the value (Enter, Tab, commitTyped) or left the cell with it (a click elsewhere) is kept with
// it: wasLeft().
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
  // The one form a date, a time of day or both are shown and typed in: "2024-02-29",
  // "13:45:30", "2024-02-29 13:45:30", with the milliseconds (".123") when there are any.
  static QString dateText(const QVariant& value);
  // How a text box breaks this text's lines: between words, or anywhere for a line of many
  // thousand characters (broken between words it takes a text box minutes to lay out).
  static QTextOption::WrapMode wrapFor(const QString& text);
  // A typed number back as a value: a whole number when it is one, else a real; empty text is
  // no value (null). False when the text is no number.
  static bool parseNumber(const QString& text, QVariant* value);

  // The editor open on the grid's current cell when it holds what the user typed and the cell
  // does not (keys typed into it, or a refused value brought back into it); null otherwise.
  static QWidget* typedEditor(const QAbstractItemView* grid);
  // Writes what an open editor holds as Enter does, and closes it; false when it is refused (told
  // as for Enter), and the editor stays open with it.
  bool commitTyped(QWidget* editor);
  // Closes an open editor without writing what it holds, even while the grid's editors are held
  // (signals blocked during a question).
  void dropTyped(QWidget* editor);

  // A value refused at `index` and kept for its next editor: whether the user had left the cell
  // with it (rather than confirming it), and forgetting it.
  bool keeps(const QModelIndex& index) const { return keptAt_.isValid() && keptAt_ == index; }
  bool wasLeft(const QModelIndex& index) const { return keeps(index) && keptLeft_; }
  void forgetKept();
  // Writes the kept value again, as typed; false with the model's words in *modelSaid (or the
  // grid's own in *why) when it is refused again, and the value stays kept.
  bool writeKept(QAbstractItemModel* model, QString* why, QString* modelSaid);

 signals:
  void refused(const QModelIndex& index, const QString& why, const QString& modelSaid);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  void refuse(QWidget* editor, const QModelIndex& index, const QVariant& typed, const QVariant& value,
              const QString& why, const QString& modelSaid = QString()) const;

  mutable QPersistentModelIndex keptAt_;
  mutable QVariant kept_;       // as the editor held it
  mutable QVariant keptValue_;  // as handed to the model (invalid when the grid refused the text)
  mutable QString keptWhy_;
  mutable bool keptLeft_ = false;
  mutable bool refusedNow_ = false;  // for commitTyped: the commit it made was refused
};

}  // namespace brontel
