/*
 * Asks for the one setting a JPEG or PNG file has and returns it as the quality number the picture
 * writer takes. askSaveQuality() is the way in: it skips formats without a setting, runs the
 * dialog through the prompter and keeps a cancel apart from "no setting".
 */
#include "vardex/viewers/picture/SaveOptions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "platform/ui/Prompter.h"

namespace vardex {

namespace {
constexpr int kJpegQuality = 90;
constexpr int kPngCompression = 6;
}  // namespace

bool hasSaveOptions(const QString& format) {
  return format == QLatin1String("jpg") || format == QLatin1String("jpeg") ||
         format == QLatin1String("jpe") || format == QLatin1String("png");
}

SaveOptionsDialog::SaveOptionsDialog(const QString& format, QWidget* parent)
    : QDialog(parent), format_(format) {
  setObjectName(QStringLiteral("SaveOptions"));
  setWindowTitle(QStringLiteral("Save Options"));
  auto* form = new QFormLayout(this);
  edit_ = new QSpinBox(this);
  if (format_ == QLatin1String("png")) {
    edit_->setObjectName(QStringLiteral("CompressionEdit"));
    edit_->setRange(0, 9);
    edit_->setValue(kPngCompression);
    edit_->setToolTip(QStringLiteral("0 writes fastest, 9 writes the smallest file"));
    form->addRow(QStringLiteral("PNG Compression (0-9):"), edit_);
  } else {
    edit_->setObjectName(QStringLiteral("QualityEdit"));
    edit_->setRange(1, 100);
    edit_->setValue(kJpegQuality);
    edit_->setToolTip(QStringLiteral("Higher keeps more detail in a larger file"));
    form->addRow(QStringLiteral("JPEG Quality (1-100):"), edit_);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

int SaveOptionsDialog::quality() const {
  // The PNG level is turned round with the division rounded up, so that Qt's truncating formula
  // gives the same level back. Level 6 becomes 100 - 554 / 9 = 39, and (100 - 39) * 9 / 91 is 6
  // again; rounded down, 40 would give 5.
  if (format_ != QLatin1String("png")) return edit_->value();
  // Qt's PNG writer takes a quality and turns it into zlib's level as (100 - q) * 9 / 91.
  return 100 - (edit_->value() * 91 + 8) / 9;
}

std::optional<int> askSaveQuality(const QString& format, QWidget* parent) {
  if (!hasSaveOptions(format)) return -1;
  // The JPEG spellings are folded into one; the dialog itself treats whatever is not "png" as
  // JPEG.
  SaveOptionsDialog dialog(format == QLatin1String("png") ? format : QStringLiteral("jpg"), parent);
  if (ui::prompter().exec(&dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.quality();
}

}  // namespace vardex
