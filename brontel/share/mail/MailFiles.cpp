#include "brontel/share/mail/MailFiles.h"

#include "platform/mail/MailFiles.h"

namespace brontel {

// The rules for received files live with the mail layer, shared with the classic edition.

QString receivedFileName(const QString& name) { return mail::receivedFileName(name); }

QString saveAttachment(const QString& folder, const mail::Attachment& attachment,
                       QString* savedPath, const QString& fileName) {
  return mail::saveAttachment(folder, attachment, savedPath, fileName);
}

QString differingFile(const QString& folder, const mail::Attachment& attachment) {
  return mail::differingFile(folder, attachment);
}

QString freeFileName(const QString& folder, const QString& name) {
  return mail::freeFileName(folder, name);
}

QString safetyLine() { return mail::safetyLine(); }

QString SaveMessageText(const QString& path, const QString& text) {
  return mail::writeMessagePage(path, text);
}

}  // namespace brontel
