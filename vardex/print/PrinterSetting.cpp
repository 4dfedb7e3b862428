/*
 * Keeps the user's printer choice as plain values and builds a fresh QPrinter from them for each
 * job. A choice enters through setUp, or through printerFor when there is neither a kept choice
 * nor a default printer. The caller of printerFor owns the printer it gets.
 */
#include "vardex/print/PrinterSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

#include "platform/ui/Prompter.h"

namespace vardex {

namespace {

QString systemDefaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

PrinterSetting::DefaultLookup defaultLookup = &systemDefaultPrinter;

}  // namespace

void PrinterSetting::setDefaultLookup(DefaultLookup lookup) {
  // Null puts the system lookup back, so defaultLookup can be called without a check.
  defaultLookup = lookup ? lookup : &systemDefaultPrinter;
}

PrinterSetting::Kept PrinterSetting::keep(const QPrinter& printer) {
  Kept k;
  k.format = printer.outputFormat();
  k.printerName = printer.printerName();
  k.outputFile = printer.outputFileName();
  k.layout = printer.pageLayout();
  k.fullPage = printer.fullPage();
  k.colorMode = printer.colorMode();
  k.duplex = printer.duplex();
  k.copies = printer.copyCount();
  return k;
}

// Leaves the output file name out: setUp restores the kept one, while printerFor asks for a new
// one for each PDF job.
std::unique_ptr<QPrinter> PrinterSetting::make(const Kept& k) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(k.format);
  if (k.format == QPrinter::NativeFormat) printer->setPrinterName(k.printerName);
  printer->setFullPage(k.fullPage);
  printer->setPageLayout(k.layout);
  printer->setColorMode(k.colorMode);
  printer->setDuplex(k.duplex);
  printer->setCopyCount(k.copies);
  return printer;
}

bool PrinterSetting::setUp(QWidget* parent) {
  auto printer = kept_ ? make(*kept_) : std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (kept_) printer->setOutputFileName(kept_->outputFile);
  // The dialog works on a separate printer, so a cancel never reaches kept_.
  if (!ui::prompter().choosePrinter(parent, printer.get())) return false;
  kept_ = std::make_unique<Kept>(keep(*printer));
  return true;
}

QString PrinterSetting::pdfNameFor(const QString& title) {
  QString name = title.trimmed();
  // The title " Cats/Dogs " becomes "Cats_Dogs.pdf"; a slash left in would be read as a folder.
  for (QChar& c : name)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    name = QStringLiteral("Print");
  return name + QStringLiteral(".pdf");
}

std::unique_ptr<QPrinter> PrinterSetting::printerFor(QWidget* parent, const QString& title) {
  if (!kept_) {
    // The default printer is not kept, so it is looked up anew for each job and isSetUp() stays
    // false.
    const QString name = defaultLookup();
    if (!name.isEmpty()) {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setPrinterName(name);
      return printer;
    }
    // No printer to go to: this job asks, and the answer stands for the later ones. Its own
    // file name was chosen in the same dialog.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The .pdf suffix makes Qt switch this printer to PDF output, so the choice starts from a file
    // in the home folder.
    printer->setOutputFileName(QDir::home().filePath(pdfNameFor(title)));
    if (!ui::prompter().choosePrinter(parent, printer.get())) return nullptr;
    kept_ = std::make_unique<Kept>(keep(*printer));
    return printer;
  }
  auto printer = make(*kept_);
  if (kept_->format == QPrinter::PdfFormat) {
    const QString folder = kept_->outputFile.isEmpty() ? QDir::homePath()
                                                       : QFileInfo(kept_->outputFile).absolutePath();
    const QString file = ui::prompter().saveFileName(
        parent, QStringLiteral("Print to File"), QDir(folder).filePath(pdfNameFor(title)),
        QStringLiteral("PDF files (*.pdf)"), nullptr);
    if (file.isEmpty()) return nullptr;
    printer->setOutputFileName(file);
    // Remembered so that the next job's proposal starts in the same folder.
    kept_->outputFile = file;
  }
  return printer;
}

PrinterSetting& printerSetting() {
  static PrinterSetting setting;
  return setting;
}

}  // namespace vardex
