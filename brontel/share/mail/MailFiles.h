#pragma once
#include <QString>

#include "platform/mail/Message.h"

namespace brontel {

// The name a received attachment is saved under: what follows its last "/" or "\". The result
// must still pass the safe-name check before it becomes a file.
QString receivedFileName(const QString& name);

// Saves a received attachment into folder ("EMailAttm"), replacing a file of the same name.
// Returns the error the user is shown (empty on success) and the path written.
QString saveAttachment(const QString& folder, const mail::Attachment& attachment,
                       QString* savedPath);

// The line every "a.htm" from mail begins with: the page may show inline styles and embedded
// pictures, but runs no script and fetches nothing.
QString safetyLine();

// Writes the message text as "a.htm": UTF-8 with a byte-order mark, CR LF line ends, the
// safety line first. Returns the error the user is shown (empty on success).
QString SaveMessageText(const QString& path, const QString& text);

}  // namespace brontel
