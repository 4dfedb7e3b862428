/*
 * Builds the bytes of an outgoing mail: GMime writes the headers, and the body is one text part
 * with the attachments uuencoded behind the text. The text alone picks one of two paths. If it
 * fits 7bit, GMime gets an empty part and the body is appended to its output by hand; otherwise
 * GMime receives the whole body and encodes it as quoted-printable. Attachment data must be loaded
 * beforehand, as nothing here reads files.
 */
#include <QFileInfo>
#include <QRegularExpression>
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

void addMailboxes(GMimeMessage* msg, GMimeAddressType type, const QStringList& entries) {
  // This list belongs to the message and is not released here. The parsed one is ours; appending
  // takes references to its addresses, so they outlive the unref.
  InternetAddressList* list = g_mime_message_get_addresses(msg, type);
  for (const QString& e : entries) {
    const QByteArray utf8 = e.toUtf8();
    if (InternetAddressList* parsed = internet_address_list_parse(nullptr, utf8.constData())) {
      internet_address_list_append(list, parsed);
      g_object_unref(parsed);
    }
  }
}

// A line may have 998 characters without its line end, the limit of the mail standards: 998
// passes, 999 does not. Bytes from 0x80 up and NUL are not allowed in 7bit either.
bool fitsSevenBit(const QByteArray& body) {
  qsizetype lineLength = 0;
  for (char c : body) {
    if (uchar(c) >= 0x80 || c == 0) return false;
    if (c == '\n' || c == '\r') {
      lineLength = 0;
    } else if (++lineLength > 998) {
      return false;
    }
  }
  return true;
}

// An attachment added for sending may have no name of its own; the last part of its local path
// serves then.
QString attachmentName(const Attachment& a) {
  return a.name.isEmpty() ? QFileInfo(a.sourcePath).fileName() : a.name;
}

}  // namespace

QByteArray buildMessage(const Message& message) {
  detail::ensureGMime();
  GMimeMessage* msg = g_mime_message_new(TRUE);
  addMailboxes(msg, GMIME_ADDRESS_TYPE_FROM, {message.from});
  if (!message.replyTo.isEmpty()) addMailboxes(msg, GMIME_ADDRESS_TYPE_REPLY_TO, {message.replyTo});
  addMailboxes(msg, GMIME_ADDRESS_TYPE_TO, message.to);
  addMailboxes(msg, GMIME_ADDRESS_TYPE_CC, message.cc);
  g_mime_message_set_subject(msg, message.subject.toUtf8().constData(), "utf-8");
  const QDateTime when = message.date.isValid() ? message.date : QDateTime::currentDateTime();
  GDateTime* date = g_date_time_new_from_unix_local(when.toSecsSinceEpoch());
  g_mime_message_set_date(msg, date);
  g_date_time_unref(date);
  QString domain = bareAddress(message.from).section(u'@', 1);
  if (domain.isEmpty()) domain = QStringLiteral("localhost");
  char* id = g_mime_utils_generate_message_id(domain.toUtf8().constData());
  g_mime_message_set_message_id(msg, id);
  g_free(id);

  QByteArray text = message.text.toUtf8();
  // The pairs must go first: replacing single CRs before them would turn one CR LF into two line
  // ends.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  // The closing line end makes the first "begin" line of an attachment start on a line of its own.
  if (!text.isEmpty() && !text.endsWith('\n')) text.append('\n');
  // The uuencoded blocks are plain ASCII in short lines: the text alone decides the encoding.
  const bool sevenBit = fitsSevenBit(text);
  // Every line end is a lone LF at this point, so none is doubled.
  text.replace('\n', "\r\n");
  QByteArray content;
  if (!sevenBit) {
    // GMime encodes this one with LF inside and writes CR LF itself.
    content = text;
    for (const Attachment& a : message.attachments)
      uuencodeInto(content, attachmentName(a), a.data);
    content.replace("\r\n", "\n");
  }
  GMimeTextPart* part = g_mime_text_part_new_with_subtype("plain");
  // The stream takes a copy of the buffer. For a 7bit mail it is empty, and the part merely makes
  // GMime write the right content headers.
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(content.constData(), size_t(content.size()));
  GMimeDataWrapper* wrapper = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
  g_mime_part_set_content(GMIME_PART(part), wrapper);
  // The part holds its own reference to the wrapper, and the wrapper to the stream, so dropping
  // ours keeps both alive until the message goes.
  g_object_unref(wrapper);
  g_object_unref(stream);
  g_mime_text_part_set_charset(part, "utf-8");
  g_mime_part_set_content_encoding(GMIME_PART(part), sevenBit
                                                         ? GMIME_CONTENT_ENCODING_7BIT
                                                         : GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  g_mime_message_set_mime_part(msg, GMIME_OBJECT(part));
  g_object_unref(part);

  GMimeFormatOptions* options = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
  GMimeStream* out = g_mime_stream_mem_new();
  g_mime_object_write_to_stream(GMIME_OBJECT(msg), options, out);
  // The array stays the property of the stream, so its bytes are copied into the result before the
  // stream is released.
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
  QByteArray result;
  if (!sevenBit) {
    result = QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
  } else {
    // A 7bit body goes out as it stands: GMime wrote the headers, the body is appended here
    // once, so a large attachment is neither filtered nor copied again.
    qsizetype total = qsizetype(bytes->len) + 2 + text.size();
    for (const Attachment& a : message.attachments)
      total += uuencodedSize(attachmentName(a).toUtf8().size(), a.data.size());
    result.reserve(total);
    result.append(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
    while (result.endsWith("\r\n\r\n")) result.chop(2);  // one blank line after the headers
    // The headers now end in a single CR LF, and this second one forms the blank line that
    // separates them from the body.
    result.append("\r\n");
    result.append(text);
    for (const Attachment& a : message.attachments) uuencodeInto(result, attachmentName(a), a.data);
  }
  g_object_unref(out);
  g_mime_format_options_free(options);
  g_object_unref(msg);
  return result;
}

}  // namespace mail
