/*
 * Defines the field layouts of the account and address files and the rules the mail dialogs apply
 * to their text. The functions work on their arguments alone and leave showing messages or
 * changing boxes to the caller. The password tables are the one piece with state:
 * InitPasswordAlphabet must fill them before a conversion or a check with firstOutside means
 * anything.
 */
#include "brontel/share/mail/MailRecords.h"

namespace brontel {

using cds::FieldType;

// The order must match acct::Field, whose values are positions in this list; a field inserted in
// one has to go into the other at the same place.
cds::FieldDefs accountFieldDefs() {
  return {
      {"AccountName", FieldType::String, 50},   {"POPServer", FieldType::String, 50},
      {"POPPort", FieldType::SmallInt, 0},      {"POPAccount", FieldType::String, 50},
      {"POPPassword", FieldType::String, kPasswordWidth},
      {"EMailAddress", FieldType::String, 50},  {"SMTPServer", FieldType::String, 50},
      {"SMTPPort", FieldType::SmallInt, 0},     {"SMTPType", FieldType::String, 12},
      {"SMTPAccount", FieldType::String, 50},
      {"SMTPPassword", FieldType::String, kPasswordWidth},
      {"LastUpdated", FieldType::String, 24},
  };
}

// Positions follow addr::Field in the same way.
cds::FieldDefs addressFieldDefs() {
  return {
      {"ID", FieldType::AutoInc, 0},
      {"EMailName", FieldType::String, 150},
      {"EMailAddr", FieldType::String, 150},
      {"DateCreated", FieldType::String, 25},
      {"LastUpdated", FieldType::DateTime, 0},
  };
}

QString accountFileName() { return QStringLiteral("EMailCfg.cds"); }
QString addressFileName() { return QStringLiteral("EMailAddr.cds"); }

namespace {

// Space and the two quote marks that are easiest to mistype are the ones left out.
bool leftOutChar(char c) { return c == ' ' || c == '"' || c == '`'; }

// 0x20 to 0x7E is 95 characters, less the three left out gives 92. The slot loops and the array
// size of 93 depend on that count.
QString plainAlphabet() {
  QString out;
  for (char c = 0x20; c <= 0x7E; ++c)
    if (!leftOutChar(c)) out += QLatin1Char(c);
  return out;  // 92 characters
}

}  // namespace

// Example: slot 1 holds '!' and pairs with index 11, '-'; slot 4 has i = 3, and 122 mod 92 gives
// index 30. Changing the factors or the alphabet would make passwords already stored unreadable.
void PasswordTables::InitPasswordAlphabet() {
  const QString plain = plainAlphabet();
  const int n = int(plain.size());
  // 37 and 92 share no factor, so slot i -> (37 i + 11) mod 92 is a permutation.
  for (int i = 0; i < n; ++i) {
    ALPHA_ARR[i + 1] = plain.mid(i, 1);
    ALPHCNV_ARR[i + 1] = plain.mid((37 * i + 11) % n, 1);
  }
  ALPHA_ARR[0].clear();
  ALPHCNV_ARR[0].clear();
}

// Replaces character by character. One that is in no slot adds nothing to the result, so
// firstOutside is the way to detect it beforehand.
QString PasswordTables::ConvertPassword(const QString& plain) const {
  QString out;
  for (const QChar c : plain)
    for (int slot = 1; slot <= 92; ++slot)
      if (ALPHA_ARR[slot] == c) {
        out += ALPHCNV_ARR[slot];
        break;
      }
  return out;
}

// The same search with the tables exchanged. It restores the text exactly because the permutation
// gives each character a single slot.
QString PasswordTables::UnConvertPassword(const QString& stored) const {
  QString out;
  for (const QChar c : stored)
    for (int slot = 1; slot <= 92; ++slot)
      if (ALPHCNV_ARR[slot] == c) {
        out += ALPHA_ARR[slot];
        break;
      }
  return out;
}

QChar PasswordTables::firstOutside(const QString& plain) const {
  for (const QChar c : plain) {
    bool found = false;
    for (int slot = 1; slot <= 92 && !found; ++slot) found = ALPHA_ARR[slot] == c;
    if (!found) return c;
  }
  return QChar();
}

QString PasswordTables::leftOut() { return QStringLiteral("the blank, \" and `"); }

// A filled first entry replaces the text: "x" with the entries "a", blank, "c" gives "a;c;". Blank
// entries are skipped.
QString fillToAddresses(const QString& text, const QString (&toList)[10]) {
  QString out = text;
  if (!toList[0].trimmed().isEmpty()) out = toList[0] + u';';
  for (int i = 1; i < 10; ++i)
    if (!toList[i].trimmed().isEmpty()) out += toList[i] + u';';
  return out;
}

QString appendAddress(const QString& text, const QString& address) {
  return text.trimmed().isEmpty() ? address : text + u';' + address;
}

// Proposes only when the SMTP box is empty. The search is case-sensitive and changes the first
// match alone: "pop.host" gives "smtp.host".
QString smtpFromPop(const QString& popServer, const QString& smtpServer) {
  if (!smtpServer.isEmpty()) return QString();
  const qsizetype at = popServer.indexOf(QLatin1String("pop"));
  if (at < 0) return QString();
  QString out = popServer;
  out.replace(at, 3, QStringLiteral("smtp"));
  return out;
}

// Stops at the first blank box, in the order tested, and names it so the caller can find it. An
// empty result means the page passed; only the page shown is checked, and ports are not among the
// boxes.
AccountCheck validateAccount(const AccountBoxes& b, bool smtpPage) {
  const QString pad(8, u' ');
  auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
  if (!smtpPage) {
    if (blank(b.accountName))
      return {QStringLiteral("AccountName"), pad + "You must Enter a Name for the EMail Account."};
    if (blank(b.popServer))
      return {QStringLiteral("POPServer"),
              pad + "You must Enter Enter POP3 Server Address for the EMail Account."};
    if (blank(b.popUser))
      return {QStringLiteral("POPAccount"),
              pad + "You must Enter User Account Name - usually EMail Address for the EMail "
                    "Account."};
    if (blank(b.popPassword))
      return {QStringLiteral("POPPassword"),
              pad + "You must Enter a Password for the POP User Account."};
    if (blank(b.address))
      return {QStringLiteral("Email"), pad + "You must Enter a EMail Address for the EMail Account."};
    return {};
  }
  if (blank(b.smtpServer))
    return {QStringLiteral("SMTPServer"),
            pad + "You must Enter SMTP Server Address for the EMail Account."};
  if (blank(b.smtpUser))
    return {QStringLiteral("SMTPAccount"),
            pad + "You must Enter User Account for the EMail Account."};
  if (blank(b.smtpPassword))
    return {QStringLiteral("SMTPPassword"),
            pad + "You must Enter a Password for the EMail Account."};
  return {};
}

}  // namespace brontel
