#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

#include "platform/cds/FieldDef.h"

namespace brontel {

// "EMailCfg.cds": positions of the account record's fields.
namespace acct {
enum Field {
  AccountName = 0, POPServer, POPPort, POPAccount, POPPassword, EMailAddress, SMTPServer,
  SMTPPort, SMTPType, SMTPAccount, SMTPPassword, LastUpdated,
};
}
// "EMailAddr.cds": positions of the address record's fields.
namespace addr {
enum Field { ID = 0, EMailName, EMailAddr, DateCreated, LastUpdated };
}

cds::FieldDefs accountFieldDefs();
cds::FieldDefs addressFieldDefs();
QString accountFileName();  // "EMailCfg.cds"
QString addressFileName();  // "EMailAddr.cds"

// The longest password kept (the width of the password fields).
constexpr int kPasswordWidth = 255;

// The account in use for the life of the process; its sender address is FROM_EMAIL.
struct ActiveMailAccount {
  QString popServer;
  int popPort = 0;
  QString popUser;
  QString popPassword;
  QString smtpServer;
  int smtpPort = 0;
  QString smtpUser;
  QString smtpPassword;
  int signIn = 0;  // 0 "None", 1 "Simple Login"
};

// The two parallel password tables: slot 0 unused, slots 1 to 92 one character each. The plain
// table holds the printable ASCII characters but the three named by leftOut(); the scrambled
// one a fixed permutation of them.
struct PasswordTables {
  QString ALPHA_ARR[93];
  QString ALPHCNV_ARR[93];

  void InitPasswordAlphabet();
  QString ConvertPassword(const QString& plain) const;
  QString UnConvertPassword(const QString& stored) const;
  // The first character of plain that the tables cannot hold; null when there is none.
  QChar firstOutside(const QString& plain) const;
  static QString leftOut();  // the three printable characters left out, as readable text
};

// The To field after FillToAddresses: the options' To list appended to text (see the
// address rules: a blank first entry keeps the earlier text in front).
QString fillToAddresses(const QString& text, const QString (&toList)[10]);

// The address book's "Select": text + ";" (only when text is not blank) + address.
QString appendAddress(const QString& text, const QString& address);

// Leaving the POP3 server box: the SMTP server to propose (empty: leave the box alone).
QString smtpFromPop(const QString& popServer, const QString& smtpServer);

// The failure of the account editor's OK, when one: the page ("pop"/"smtp"), the box's object
// name and the message (each beginning with eight blanks).
struct AccountCheck {
  QString box;
  QString message;
};
struct AccountBoxes {
  QString accountName, popServer, popUser, popPassword, address, smtpServer, smtpUser,
      smtpPassword;
};
// smtpPage: the page shown is "SMTP 3 Settings".
AccountCheck validateAccount(const AccountBoxes& boxes, bool smtpPage);

}  // namespace brontel
