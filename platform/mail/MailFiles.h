#pragma once
#include <QString>

#include "platform/mail/Message.h"

namespace mail {

// The name a received attachment is saved under: what follows its last "/" or "\". The result
// must still pass the safe-name check before it becomes a file.
QString receivedFileName(const QString& name);

// Saves a received attachment into folder, replacing a file of the same name only once the new
// one is complete. Returns the error the user is shown (empty on success) and the path written.
// fileName, when given, is used in place of the attachment's own name (same checks).
QString saveAttachment(const QString& folder, const Attachment& attachment, QString* savedPath,
                       const QString& fileName = QString());

// The file in folder that saving the attachment would replace, when it holds other bytes than
// the attachment (an edited copy); empty when there is none or it is the same.
QString differingFile(const QString& folder, const Attachment& attachment);

// The line every page made from mail begins with: the page may show inline styles and embedded
// pictures, but runs no script and fetches nothing.
QString safetyLine();

// Writes a message text as a page ("a.htm"): UTF-8 with a byte-order mark, CR LF line ends,
// the safety line first. Returns the error the user is shown (empty on success).
QString writeMessagePage(const QString& path, const QString& text);

}  // namespace mail
