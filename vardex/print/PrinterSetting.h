#pragma once
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <memory>

class QWidget;

namespace vardex {

// The one printer setting of the main window. "Set Up Printer" chooses it once and every
// print job goes there without asking. With nothing set up, jobs go to the system's default
// printer; where there is none, the first job asks and its answer is kept. A setting that
// prints to a PDF file asks each job for the file's name, proposing the job's title.
class PrinterSetting {
 public:
  // The name of the system's default printer; empty when there is none.
  using DefaultLookup = QString (*)();

  // Lets the user choose the printer (Set Up Printer). False when cancelled; the setting is
  // then unchanged.
  bool setUp(QWidget* parent);
  bool isSetUp() const { return kept_ != nullptr; }
  // Forgets the setting (as at start).
  void clear() { kept_.reset(); }

  // A printer for one job titled title, ready to print. Null when the user cancelled a choice
  // the job needed: the job prints nothing.
  std::unique_ptr<QPrinter> printerFor(QWidget* parent, const QString& title);

  // The default-printer lookup (the system's unless replaced; tests replace it so that no test
  // ever reaches a real printer).
  static void setDefaultLookup(DefaultLookup lookup);

  // The PDF file name proposed for a job: its title made a file name, ".pdf" added.
  static QString pdfNameFor(const QString& title);

 private:
  struct Kept {
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString printerName;
    QString outputFile;
    QPageLayout layout;
    bool fullPage = false;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    int copies = 1;
  };
  static Kept keep(const QPrinter& printer);
  static std::unique_ptr<QPrinter> make(const Kept& kept);

  std::unique_ptr<Kept> kept_;
};

// The main window's setting, shared by every print dialog.
PrinterSetting& printerSetting();

}  // namespace vardex
