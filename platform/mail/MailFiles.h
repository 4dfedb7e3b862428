#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "platform/mail/Message.h"

namespace mail {

// The name a received attachment is saved under: what follows its last "/" or "\". The result
// must still pass the safe-name check before it becomes a file.
QString receivedFileName(const QString& name);

// Saves a received attachment into folder, replacing a file of the same name only once the new
// one is complete (a file that holds the same bytes already is left as it is). Returns the error the user is shown (empty on success) and the path written.
// fileName, when given, is used in place of the attachment's own name (same checks).
QString saveAttachment(const QString& folder, const Attachment& attachment, QString* savedPath,
                       const QString& fileName = QString());

// The file in folder that saving the attachment would replace, when it holds other bytes than
// the attachment (an edited copy); empty when there is none, it is the same, or the attachment
// is saved already under a numbered name (savedCopyName).
QString differingFile(const QString& folder, const Attachment& attachment);

// The name under which folder already holds the attachment's bytes: its own name, or one of
// the numbered names ("-2", "-3", ...) that a second attachment of the same name in a message,
// or an earlier "keep both", gave it. Empty when no such file holds them.
QString savedCopyName(const QString& folder, const Attachment& attachment);

// A name in folder that no file has yet: name, or name with "-2", "-3", ... before its extension.
QString freeFileName(const QString& folder, const QString& name);

// What the user chose when a received attachment would replace a file that holds other bytes
// (a copy edited since, or another message's attachment of the same name).
enum class ReplaceAnswer { Replace, KeepBoth, Cancel };
using AskReplace =
    std::function<ReplaceAnswer(const QString& existingName, const QString& freeName)>;

// Where a received attachment goes in folder, by the one rule every mail window follows: under
// the name of a file that holds its bytes already (savedCopyName), else under its own name when
// no file has it (nothing to ask); otherwise
// ask decides: its own name (Replace), a free "-2" name (KeepBoth), or nullopt (Cancel).
std::optional<QString> placeAttachment(const QString& folder, const Attachment& attachment,
                                       const AskReplace& ask);

// The question for ask: names the file, the folder (as the user knows it) and the free name.
QString replaceQuestion(const QString& folderLabel, const QString& existingName,
                        const QString& freeName);

// The line every page made from mail begins with: the page may show inline styles and embedded
// pictures, but runs no script and fetches nothing.
QString safetyLine();

// Writes a message text as a page ("a.htm"): UTF-8 with a byte-order mark, CR LF line ends,
// the safety line first. Returns the error the user is shown (empty on success).
QString writeMessagePage(const QString& path, const QString& text);

}  // namespace mail
