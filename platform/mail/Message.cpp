/*
 * Holds the small helpers around a message: the one-time GMime setup, the emptiness test, and the
 * checking and formatting of addresses and dates. Address checking relies on GMime's parser and
 * therefore runs the setup first.
 */
#include "platform/mail/Message.h"

#include <QLocale>
#include <QRegularExpression>
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <mutex>

#include "platform/mail/GMimeInit.h"

namespace mail {

namespace detail {
void ensureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}
}  // namespace detail

bool Message::isEmpty() const {
  return from.isEmpty() && to.isEmpty() && cc.isEmpty() && subject.isEmpty() && text.isEmpty() &&
         attachments.isEmpty();
}

bool splitAddresses(const QString& field, QStringList* addresses, QString* bad) {
  detail::ensureGMime();
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  // Entries are collected here and handed over at the end, so the caller's list is unchanged when
  // one of them is bad.
  QStringList out;
  for (const QString& raw : field.split(separators)) {
    const QString entry = raw.trimmed();
    if (entry.isEmpty()) continue;
    const QByteArray utf8 = entry.toUtf8();
    InternetAddressList* list = internet_address_list_parse(nullptr, utf8.constData());
    bool ok = list && internet_address_list_length(list) == 1;
    if (ok) {
      InternetAddress* a = internet_address_list_get_address(list, 0);
      // A group such as "team: a@x;" is an address to GMime as well, but has no mailbox address to
      // read.
      ok = INTERNET_ADDRESS_IS_MAILBOX(a);
      if (ok) {
        const QString addr =
            QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
        const qsizetype at = addr.indexOf(u'@');
        // Something must stand on both sides of the "@": "a@x" passes, "@x", "a@" and "a" do not.
        ok = at > 0 && at < addr.size() - 1 && !addr.contains(u' ');
      }
    }
    if (list) g_object_unref(list);
    if (!ok) {
      if (bad) *bad = entry;
      return false;
    }
    out << entry;
  }
  *addresses = out;
  return true;
}

QString bareAddress(const QString& mailbox) {
  // The last brackets count, so "A <b> <c@x>" gives "c@x". Without a proper pair the whole text is
  // taken, trimmed.
  const qsizetype open = mailbox.lastIndexOf(u'<');
  const qsizetype close = mailbox.lastIndexOf(u'>');
  if (open >= 0 && close > open) return mailbox.mid(open + 1, close - open - 1).trimmed();
  return mailbox.trimmed();
}

QString listDate(const QDateTime& date) {
  if (!date.isValid()) return QString();
  // The C locale keeps month names English on every desktop, as in "05 Mar 2024 09:07:00".
  return QLocale::c().toString(date, QStringLiteral("dd MMM yyyy hh:mm:ss"));
}

}  // namespace mail
