#pragma once
#include <QString>

#include "platform/mail/Message.h"

namespace brontel {

// The name a received attachment is saved under: what follows its last "/" or "\". The result
// must still pass the safe-name check before it becomes a file.
QString receivedFileName(const QString& name);

// Saves a received attachment into folder ("EMailAttm"), replacing a file of the same name,
// or under fileName when given. Returns the error the user is shown (empty on success) and the
// path written.
QString saveAttachment(const QString& folder, const mail::Attachment& attachment,
                       QString* savedPath, const QString& fileName = QString());

// The file saving would replace when it holds other bytes (an edited copy); empty otherwise.
QString differingFile(const QString& folder, const mail::Attachment& attachment);
// A name in folder that no file has yet: name, or name with "-2", "-3", ... before its extension.
QString freeFileName(const QString& folder, const QString& name);

// The line every "a.htm" from mail begins with: the page may show inline styles and embedded
// pictures, but runs no script and fetches nothing.
QString safetyLine();

// Writes the message text as "a.htm": UTF-8 with a byte-order mark, CR LF line ends, the
// safety line first. Returns the error the user is shown (empty on success).
QString SaveMessageText(const QString& path, const QString& text);

}  // namespace brontel
