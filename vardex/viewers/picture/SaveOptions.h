#pragma once
#include <QDialog>
#include <optional>

class QSpinBox;

namespace vardex {

// The step after the file name for the formats that have a setting of their own: the JPEG
// quality (90 unless changed) or the PNG compression (zlib's 6 unless changed).
class SaveOptionsDialog : public QDialog {
 public:
  SaveOptionsDialog(const QString& format, QWidget* parent);
  // The quality picture::write takes for this format.
  int quality() const;

 private:
  QString format_;
  QSpinBox* edit_ = nullptr;
};

// True when the format asks the options step.
bool hasSaveOptions(const QString& format);
// The quality for picture::write: -1 (the format's own) when it has no options, nothing when
// the user cancels the step.
std::optional<int> askSaveQuality(const QString& format, QWidget* parent);

}  // namespace vardex
