/*
 * Decides under which name a received attachment is stored, writes it, and writes message texts as
 * pages. placeAttachment picks a name without writing anything, asking the user only when a file
 * with other bytes is in the way; the name it returns can then be given to saveAttachment as
 * fileName. Names from the sender pass a safe-name check before they become a path, and files are
 * written through the safefile replacement.
 */
#include "platform/mail/MailFiles.h"

#include <QDir>
#include <QFile>

#include "platform/archive/SafeName.h"
#include "platform/safefile/Replace.h"

namespace mail {

QString receivedFileName(const QString& name) {
  // lastIndexOf gives -1 when nothing is found, so the larger value is the last separator of
  // either kind. "C:\docs/a.txt" gives "a.txt", and "docs/" gives an empty name.
  const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return cut >= 0 ? name.mid(cut + 1) : name;
}

QString differingFile(const QString& folder, const Attachment& attachment) {
  if (!savedCopyName(folder, attachment).isEmpty()) return QString();
  const QString name = receivedFileName(attachment.name);
  QString path;
  // An unusable name counts as no conflict here; saveAttachment refuses it later with a message
  // the user can read.
  if (!archive::isSafeFileName(name) || !archive::safeChildPath(folder, name, false, &path))
    return QString();
  QFile file(path);
  if (!file.exists()) return QString();
  // Sizes are compared first, so a file of another length is never read. One that cannot be opened
  // counts as different, which leads to the question and not to a silent overwrite.
  if (file.size() == attachment.data.size() && file.open(QIODevice::ReadOnly) &&
      file.readAll() == attachment.data)
    return QString();
  return path;
}

QString saveAttachment(const QString& folder, const Attachment& attachment, QString* savedPath,
                       const QString& fileName) {
  const QString name = fileName.isEmpty() ? receivedFileName(attachment.name) : fileName;
  QString path;
  if (!archive::isSafeFileName(name) || !archive::safeChildPath(folder, name, false, &path))
    return QStringLiteral("The attachment name \"%1\" cannot be used as a file name.")
        .arg(attachment.name.toHtmlEscaped());
  if (!QDir().mkpath(folder))
    return QStringLiteral("The folder \"%1\" cannot be created.").arg(folder);
  // A missing file has size 0 and so matches an empty attachment at first, but opening it fails
  // and the file is still created below.
  if (QFile existing(path); existing.size() == attachment.data.size() &&
                            existing.open(QIODevice::ReadOnly) &&
                            existing.readAll() == attachment.data) {
    if (savedPath) *savedPath = path;
    return QString();
  }
  if (QString error; !safefile::replaceContents(path, attachment.data, &error)) return error;
  if (savedPath) *savedPath = path;
  return QString();
}

QString freeFileName(const QString& folder, const QString& name) {
  // Hidden and system entries are listed too, since QDir leaves them out by default and a name
  // taken by one of them would look free.
  return archive::numberedFreeName(
      name, QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System));
}

std::optional<QString> placeAttachment(const QString& folder, const Attachment& attachment,
                                       const AskReplace& ask) {
  const QString own = receivedFileName(attachment.name);
  if (QString copy = savedCopyName(folder, attachment); !copy.isEmpty()) return copy;
  const QString existing = differingFile(folder, attachment);
  if (existing.isEmpty()) return own;
  const QString free = freeFileName(folder, own);
  switch (ask(own, free)) {
    case ReplaceAnswer::Replace: return own;
    case ReplaceAnswer::KeepBoth: return free;
    case ReplaceAnswer::Cancel: break;
  }
  return std::nullopt;
}

QString replaceQuestion(const QString& folderLabel, const QString& existingName,
                        const QString& freeName) {
  return QStringLiteral("\"%1\" in \"%2\" differs from this attachment (it may have been "
                        "edited). Replace it?\n\nYes replaces it; No saves the attachment as "
                        "\"%3\".")
      .arg(existingName, folderLabel, freeName);
}

QString safetyLine() {
  return QStringLiteral(
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "img-src data:; style-src 'unsafe-inline'\">");
}

QString writeMessagePage(const QString& path, const QString& text) {
  // The policy goes first because a browser applies such a meta line only to what follows it.
  QString body = safetyLine() + QStringLiteral("\r\n");
  if (!text.isEmpty()) {
    QString lines = text;
    // Everything is brought to LF first; otherwise an existing CR LF would turn into CR CR LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\n', QStringLiteral("\r\n"));
    body += lines + QStringLiteral("\r\n");
  }
  QString error;
  safefile::replaceContents(path, QByteArray("\xEF\xBB\xBF") + body.toUtf8(), &error);
  return error;
}

}  // namespace mail
