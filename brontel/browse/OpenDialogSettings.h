#pragma once
#include <QObject>
#include <QString>

namespace brontel {

// The settings the Folders tab's open dialog keeps between uses (title, filter, several files
// at once); the dialog itself is run through the prompter.
class OpenDialogSettings : public QObject {
  Q_OBJECT
 public:
  explicit OpenDialogSettings(QObject* parent = nullptr) : QObject(parent) {}
  QString title;
  QString filter;
  bool multiSelect = true;
  QString folder;  // where the dialog opens; the folder of the last file chosen
};

}  // namespace brontel
