// Saving the Documents tab's editors in the formats the save dialog offers.
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <iterator>
#include <memory>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DocumentsTab.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/PlainForm.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/TextExport.h"
#include "platform/richtext/ViewLoad.h"
#include "platform/ui/Prompter.h"
#include "platform/safefile/Replace.h"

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

// "a, b and c"
QString listed(QStringList items) {
  const QString last = items.takeLast();
  return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The first characters of a text that are not blanks, and what follows them on their line.
QString firstText(const QTextDocument& doc) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    for (qsizetype i = 0; i < line.size(); ++i)
      if (!line[i].isSpace() && line[i] != QChar(0xFEFF)) return line.mid(i);
  }
  return {};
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

bool DocumentsTab::memoHoldsSource(SaveFormat format) {
  if (format == SaveFormat::PlainText) return true;
  if (format == SaveFormat::Pdf) return false;
  const QString start = firstText(*Memo1_->document());
  if (format == SaveFormat::Rtf) return start.startsWith(QLatin1String("{\\rtf"));
  if (start.startsWith(u'<')) return true;
  // A web page's source whatever it starts with; the kind comes from the table of file types.
  if (format != SaveFormat::Html || shown_.path.isEmpty()) return false;
  const QString ext = common::upperExtension(shown_.path).trimmed();
  host_.DetermineMedia(ext);
  return state_.HTMLFILE_FLG && ext != QLatin1String(".PDF");
}

DocumentsTab::Encoded DocumentsTab::encode(bool memo, SaveFormat format, const QString& path,
                                           bool overShown) {
  Encoded out;
  const QTextDocument* doc = memo ? Memo1_->document() : RichEditor1_->document();
  // The source memo writes a format's own source as it stands, as every editor writes plain text.
  if (format == SaveFormat::PlainText || (memo && memoHoldsSource(format))) {
    bool changedEncoding = false;
    out.bytes = plainBytes(*doc, &changedEncoding);
    if (!overShown) return out;
    if (changedEncoding)
      out.notKept << (shown_.form.encoding == common::TextEncoding::Windows1252
                          ? QStringLiteral("The text holds characters that Windows-1252 has no byte "
                                           "for: the file will be written in UTF-8 instead.")
                          : QStringLiteral("Lines in Windows-1252 hold characters it has no byte "
                                           "for: those lines will be written in UTF-8 instead."));
    if (!memo && shown_.rich)
      out.notKept << QStringLiteral("It is saved as plain text: the formatting of this document will be lost.");
    else if (!memo && richtext::hasFormatting(*doc))
      out.notKept << QStringLiteral("It is saved as plain text: the formatting made here will be lost.");
    return out;
  }
  std::unique_ptr<QTextDocument> memoDoc;
  if (memo) {
    memoDoc = memoAsDocument();
    doc = memoDoc.get();
  }
  const QString shown = QFileInfo(state_.DOCFILE.isEmpty() ? path : state_.DOCFILE).fileName();
  const char* madeAs = "";
  switch (format) {
    case SaveFormat::Rtf:
      out.bytes = richtext::writeRtf(*doc);
      madeAs = "an RTF document";
      break;
    case SaveFormat::OwnFormat:
      out.bytes = richtext::writeOwnFormat(*doc);
      madeAs = "a Rich Text Edit document";
      break;
    case SaveFormat::Html:
      out.bytes = memo ? richtext::htmlFromPlainText(Memo1_->toPlainText(), shown) : doc->toHtml().toUtf8();
      madeAs = "a web page";
      break;
    case SaveFormat::Pdf:
      out.bytes = richtext::writePdf(*doc, shown);
      madeAs = "a PDF document";
      break;
    case SaveFormat::PlainText:
      break;
  }
  if (!overShown) return out;
  const bool rich = !memo && shown_.rich;
  if (rich && format == SaveFormat::Rtf && shown_.rtf) {
    if (!shown_.notKeptAsRtf.isEmpty())
      out.notKept << QStringLiteral(
                         "Only the text and its fonts, sizes, bold, italic, underline, colours and "
                         "alignment are saved: the %1 of this document will be lost.")
                         .arg(listed(shown_.notKeptAsRtf));
  } else if (!(rich && format == SaveFormat::OwnFormat && !shown_.rtf)) {
    out.notKept << QStringLiteral("It is written as %1 made from the text shown, no longer as the "
                                  "file's own text.")
                       .arg(QLatin1String(madeAs));
  }
  return out;
}

QByteArray DocumentsTab::plainBytes(const QTextDocument& doc, bool* changedEncoding) const {
  *changedEncoding = false;
  if (shown_.path.isEmpty()) return richtext::plainTextBytes(doc.toPlainText());
  // The text of a file that was read goes back in its form: its encoding and mark, each line's
  // own end, and no line added at the end (the text already ends with an empty line where the
  // file did).
  return richtext::plainTextInForm(doc, shown_.form, changedEncoding);
}

bool DocumentsTab::saveEditor(bool memo) {
  const QString title =
      memo ? QStringLiteral("Select Text Edit Files for Enhancement Save. Please Include File Extension.")
           : QStringLiteral(
                 "Select Rich Text Edit Files for Enhancement Save. Please Include File Extension.");
  const QString start = state_.DOCFILE.isEmpty() ? state_.SETFOLDER : common::folderOf(state_.DOCFILE);
  QString selected = saveFilter_.isEmpty() ? filterText(kSaveChoices[kFirstChoice]) : saveFilter_;
  // The dialog does not ask "replace?": what a save over a file does is known only here, and a
  // refusal must come before any such question.
  for (;;) {
    const QString path = ui::prompter().replacingFileName(this, title, start, filterList(), &selected);
    if (path.isEmpty()) return false;
    if (!selected.isEmpty()) saveFilter_ = selected;
    const bool overShown = !shown_.path.isEmpty() && sameSavedFile(path, shown_.path);
    if (overShown && shown_.cut) {
      const QString refusal =
          QStringLiteral("Only the first %1 MB of %2 are shown, so saving over it would cut the "
                         "file; it is left as it is.\nSave the shown part under another name?")
              .arg(richtext::kViewBytes / (1024 * 1024))
              .arg(shown_.path);
      if (ui::question(this, QStringLiteral("Brontel Express"), refusal) == QMessageBox::Yes) continue;
      return false;
    }
    const Encoded encoded = encode(memo, formatFor(path), path, overShown);
    if (QFileInfo::exists(path)) {
      QString question = QStringLiteral("File %1 already exists\nOk to overwrite ?").arg(path);
      for (const QString& sentence : encoded.notKept) question += QStringLiteral("\n\n") + sentence;
      question += QStringLiteral("\n\nNo asks for another name.");
      if (ui::question(this, QStringLiteral("Brontel Express"), question) != QMessageBox::Yes) continue;
    }
    QString error;
    if (!safefile::replaceContents(path, encoded.bytes, &error)) {
      ui::warning(this, QStringLiteral("Brontel Express"),
                  QStringLiteral("The file %1 could not be saved: %2").arg(path, error));
      return false;
    }
    (memo ? Memo1_->document() : RichEditor1_->document())->setModified(false);
    host_.showStatus(QStringLiteral("Saved %1").arg(path));
    return true;
  }
}

DocumentsTab::SaveFormat DocumentsTab::formatFor(const QString& path) const {
  QString ext = common::upperExtension(path).trimmed();
  // A name typed without extension is written under that name in the chosen filter's format.
  if (ext.isEmpty()) ext = QString::fromLatin1(kSaveChoices[choiceOf(saveFilter_)].ext);
  if (ext == QLatin1String(".RTF")) return SaveFormat::Rtf;
  if (ext == QLatin1String(".PDF")) return SaveFormat::Pdf;
  if (ext == QLatin1String(".HTM") || ext == QLatin1String(".HTML")) return SaveFormat::Html;
  // The memo's text too: written as plain lines, it would come back as one run-on paragraph.
  if (ext == QLatin1String(".RTE")) return SaveFormat::OwnFormat;
  return SaveFormat::PlainText;
}

}  // namespace brontel
