// Saving the Documents tab's editors in the formats the save dialog offers.
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <iterator>
#include <memory>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DocumentsTab.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/TextExport.h"
#include "platform/richtext/ViewLoad.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

struct SaveChoice {
  const char* label;
  const char* pattern;
  const char* ext;  // what a name typed without extension is written as
};

constexpr SaveChoice kSaveChoices[] = {
    {"Rich Text Files", "RTF", ".RTF"},  {"Rich Text Edit Files", "RTE", ".RTE"},
    {"Web Pages Files", "Htm", ".HTML"}, {"Text Files", "Txt", ".TXT"},
    {"PDF Files", "Pdf", ".PDF"},
};
constexpr int kFirstChoice = 1;  // "Rich Text Edit Files" until the user picks another

QString filterText(const SaveChoice& choice) {
  const QString pattern = QString::fromLatin1(choice.pattern);
  // The chooser matches case-sensitively: offer the usual spellings.
  QStringList patterns;
  for (const QString& p : {pattern, pattern.toUpper(), pattern.toLower()})
    if (!patterns.contains(QStringLiteral("*.") + p)) patterns << QStringLiteral("*.") + p;
  return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(choice.label), patterns.join(u' '));
}

QString filterList() {
  QStringList filters;
  for (const SaveChoice& choice : kSaveChoices) filters << filterText(choice);
  return filters.join(QStringLiteral(";;"));
}

int choiceOf(const QString& filter) {
  for (int i = 0; i < int(std::size(kSaveChoices)); ++i)
    if (filter == filterText(kSaveChoices[i])) return i;
  return kFirstChoice;
}

bool sameSavedFile(const QString& a, const QString& b) {
  const QFileInfo x(a), y(b);
  if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
  return x.absoluteFilePath() == y.absoluteFilePath();
}

}  // namespace

void DocumentsTab::DocSavBtnClick() { saveEditor(true); }

void DocumentsTab::TMSFMXRichEditorEditToolBar1SaveFile() { saveEditor(false); }

std::unique_ptr<QTextDocument> DocumentsTab::memoAsDocument() const {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(Memo1_->font());
  doc->setPlainText(Memo1_->toPlainText());
  return doc;
}

QByteArray DocumentsTab::encode(bool memo, SaveFormat format, const QString& path) const {
  std::unique_ptr<QTextDocument> memoDoc;
  const QTextDocument* doc = RichEditor1_->document();
  if (memo) {
    memoDoc = memoAsDocument();
    doc = memoDoc.get();
  }
  const QString shown = state_.DOCFILE.isEmpty() ? path : state_.DOCFILE;
  switch (format) {
    case SaveFormat::Rtf:
      return richtext::writeRtf(*doc);
    case SaveFormat::OwnFormat:
      return richtext::writeOwnFormat(*doc);
    case SaveFormat::Html:
      return memo ? richtext::htmlFromPlainText(Memo1_->toPlainText(), QFileInfo(shown).fileName())
                  : doc->toHtml().toUtf8();
    case SaveFormat::Pdf:
      return richtext::writePdf(*doc, QFileInfo(shown).fileName());
    case SaveFormat::PlainText:
      break;
  }
  return plainBytes(doc->toPlainText());
}

QByteArray DocumentsTab::plainBytes(const QString& text) const {
  if (shown_.path.isEmpty()) return richtext::plainTextBytes(text);
  // The lines of a file that was read go back as they came: its own line ends, its mark, and
  // no line added at the end (the text already ends with an empty line where the file did).
  QString lines = text;
  lines.replace(QChar::ParagraphSeparator, u'\n');
  lines.replace(QChar::LineSeparator, u'\n');
  const QByteArray lineEnd = shown_.lineEnd.isEmpty() ? QByteArray("\r\n") : shown_.lineEnd;
  QByteArray bytes = shown_.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  bytes.reserve(bytes.size() + lines.size() * 11 / 10);
  bool first = true;
  for (const QStringView line : QStringView(lines).split(u'\n')) {
    if (!first) bytes += lineEnd;
    bytes += line.toUtf8();
    first = false;
  }
  return bytes;
}

QString DocumentsTab::askSavePath(bool memo, QString* selected) {
  const QString title =
      memo ? QStringLiteral("Select Text Edit Files for Enhancement Save. Please Include File Extension.")
           : QStringLiteral(
                 "Select Rich Text Edit Files for Enhancement Save. Please Include File Extension.");
  const QString start = state_.DOCFILE.isEmpty() ? state_.SETFOLDER : common::folderOf(state_.DOCFILE);
  for (;;) {
    const QString path = ui::prompter().saveFileName(this, title, start, filterList(), selected);
    if (path.isEmpty() || !shown_.cut || !sameSavedFile(path, shown_.path)) return path;
    const QString refusal =
        QStringLiteral("Only the first %1 MB of %2 are shown, so saving over it would cut the "
                       "file; it is left as it is.\nSave the shown part under another name?")
            .arg(richtext::kViewBytes / (1024 * 1024))
            .arg(shown_.path);
    if (ui::question(this, QStringLiteral("Brontel Express"), refusal) != QMessageBox::Yes)
      return QString();
  }
}

void DocumentsTab::saveEditor(bool memo) {
  QString selected = saveFilter_.isEmpty() ? filterText(kSaveChoices[kFirstChoice]) : saveFilter_;
  const QString path = askSavePath(memo, &selected);
  if (path.isEmpty()) return;
  if (!selected.isEmpty()) saveFilter_ = selected;
  QString ext = common::upperExtension(path).trimmed();
  // A name typed without extension is written under that name in the chosen filter's format.
  if (ext.isEmpty()) ext = QString::fromLatin1(kSaveChoices[choiceOf(saveFilter_)].ext);
  SaveFormat format = SaveFormat::PlainText;
  if (ext == QLatin1String(".RTF"))
    format = SaveFormat::Rtf;
  else if (ext == QLatin1String(".PDF"))
    format = SaveFormat::Pdf;
  else if (ext == QLatin1String(".HTM") || ext == QLatin1String(".HTML"))
    format = SaveFormat::Html;
  else if (ext == QLatin1String(".RTE"))
    // The memo's text too: written as plain lines, it would come back as one run-on paragraph.
    format = SaveFormat::OwnFormat;
  QString error;
  if (!common::writeFileAtomically(path, encode(memo, format, path), &error)) {
    ui::warning(this, QStringLiteral("Brontel Express"),
                QStringLiteral("The file %1 could not be saved: %2").arg(path, error));
    return;
  }
  host_.showStatus(QStringLiteral("Saved %1").arg(path));
}

}  // namespace brontel
