#pragma once
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace vardex::mail {

// The Cut / Copy / Paste pop-up of a window's entry fields: right click on any of the fields
// opens it, and its keys (Ctrl+X, Ctrl+C, Ctrl+V) reach it while its items are enabled. Each
// item acts on whichever of the fields has the focus; none of them: nothing happens. A masked
// (password) field is never copied to the clipboard.
class FieldMenu : public QObject {
  Q_OBJECT
 public:
  // What Cut takes: the field's selection (as the fields do themselves), or the whole field,
  // which is then emptied.
  enum class Cut { Selection, WholeField };
  enum class Role { Cut, Copy, Paste };
  struct Item {
    Role role;
    const char* name;
    QString caption;
  };

  // fields: QLineEdit or QPlainTextEdit (or a combo box with an editable line); items in the
  // menu's order, one of each role.
  FieldMenu(QWidget* window, const QList<QWidget*>& fields, const QList<Item>& items,
            Cut mode = Cut::Selection);

  QMenu* menu() const { return menu_; }
  QAction* cutItem() const { return cut_; }
  QAction* copyItem() const { return copy_; }
  QAction* pasteItem() const { return paste_; }
  // Enables or disables the three items together (their keys go to the field itself then).
  void setItemsEnabled(bool enabled);

  void cut();
  void copy();
  void paste();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* focused() const;

  QWidget* window_;
  QList<QWidget*> fields_;
  Cut mode_;
  QMenu* menu_;
  QAction *cut_ = nullptr, *copy_ = nullptr, *paste_ = nullptr;
};

}  // namespace vardex::mail
