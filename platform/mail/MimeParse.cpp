/*
 * Turns the raw bytes of a mail into a Message with GMime. The header fields are copied out first,
 * then a walk over the MIME tree passes the parts to one callback, which sets the message text or
 * appends an attachment. Files uuencoded inside plain text become attachments too. GMime's strings
 * and objects are released by hand, so results are copied into Qt types before that.
 */
#include <QDateTime>
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include "platform/mail/GMimeInit.h"
#include "platform/mail/Message.h"
#include "platform/mail/Uuencode.h"

namespace mail {

namespace {

// A missing or empty list gives a null string. The string GMime returns belongs to the caller,
// hence the g_free.
QString listText(InternetAddressList* list) {
  if (!list || internet_address_list_length(list) == 0) return QString();
  char* s = internet_address_list_to_string(list, nullptr, FALSE);
  const QString out = QString::fromUtf8(s);
  g_free(s);
  return out;
}

// One string per address, so a comma inside a display name is not mistaken for the separator
// between two addresses.
QStringList listEntries(InternetAddressList* list) {
  QStringList out;
  if (!list) return out;
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    char* s = internet_address_to_string(internet_address_list_get_address(list, i), nullptr,
                                         FALSE);
    out << QString::fromUtf8(s);
    g_free(s);
  }
  return out;
}

// Writing the wrapper to a stream undoes the transfer encoding, so a base64 part yields the bytes
// of the file itself.
QByteArray partBytes(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return {};
  GMimeStream* stream = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(content, stream);
  // The array belongs to the stream: copy it before the unref.
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
  QByteArray out(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
  g_object_unref(stream);
  return out;
}

struct Walk {
  Message* message;
};

void visit(GMimeObject* parent, GMimeObject* part, gpointer data) {
  Q_UNUSED(parent);
  auto* walk = static_cast<Walk*>(data);
  // Containers are skipped; the walk visits their children in calls of their own.
  if (!GMIME_IS_PART(part)) return;
  GMimePart* leaf = GMIME_PART(part);
  const char* fileName = g_mime_part_get_filename(leaf);
  // Text counts as the body only without a file name and when not marked as an attachment; a named
  // text file goes below.
  if (GMIME_IS_TEXT_PART(part) && !g_mime_part_is_attachment(leaf) && !fileName) {
    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
    QString body = QString::fromUtf8(text ? text : "");
    g_free(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    GMimeContentType* type = g_mime_object_get_content_type(part);
    if (type && g_mime_content_type_is_type(type, "text", "plain")) {
      QList<UuBlock> blocks;
      body = extractUuBlocks(body, &blocks);
      for (const UuBlock& b : blocks)
        walk->message->attachments.append(Attachment{b.name, b.data, QString(), true});
    }
    walk->message->text = body;
    return;
  }
  Attachment a;
  a.name = QString::fromUtf8(fileName ? fileName : "");
  // An unnamed image/png part becomes "attachment.png"; without a type it is "attachment.bin".
  if (a.name.isEmpty()) {
    GMimeContentType* type = g_mime_object_get_content_type(part);
    const char* sub = type ? g_mime_content_type_get_media_subtype(type) : nullptr;
    a.name = QStringLiteral("attachment.") + QString::fromUtf8(sub ? sub : "bin");
  }
  a.data = partBytes(leaf);
  a.received = true;
  walk->message->attachments.append(a);
}

}  // namespace

Message parseMessage(const QByteArray& raw) {
  detail::ensureGMime();
  Message out;
  GMimeStream* stream =
      g_mime_stream_mem_new_with_buffer(raw.constData(),
                                        size_t(raw.size()));
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  // The parser holds its own reference to the stream.
  g_object_unref(stream);
  GMimeMessage* msg = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  // Input GMime cannot read gives a default Message, not an error.
  if (!msg) return out;
  out.from = listText(g_mime_message_get_from(msg));
  out.to = listEntries(g_mime_message_get_to(msg));
  out.cc = listEntries(g_mime_message_get_cc(msg));
  out.replyTo = listText(g_mime_message_get_reply_to(msg));
  const char* subject = g_mime_message_get_subject(msg);
  out.subject = QString::fromUtf8(subject ? subject : "");
  if (GDateTime* date = g_mime_message_get_date(msg))
    out.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date)).toLocalTime();
  Walk walk{&out};
  g_mime_message_foreach(msg, &visit, &walk);
  // A headers-only answer has an empty body part; it contributes no text.
  g_object_unref(msg);
  return out;
}

}  // namespace mail
