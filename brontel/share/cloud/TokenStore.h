#pragma once
// Where a service's tokens are kept: in the Secret Service when one answers (the token file then
// keeps only the expiry), else in the owner-only token file itself.

#include <QDateTime>
#include <QString>

#include "brontel/share/cloud/CloudRules.h"

namespace brontel::cloud {

struct Tokens {
  QString access;
  QString refresh;
  QString secret;  // OAuth 1 token secret (Flickr)
  QDateTime expires;
  QString user;  // the account the service named, when it did
  bool empty() const { return access.isEmpty(); }
};

class TokenStore {
 public:
  // file: the token file ("picasa.ini", ...); service names the entries in the keyring.
  TokenStore(const QString& file, const QString& service, bool useKeyring = true);

  Tokens load() const;
  bool save(const Tokens& tokens, QString* error) const;
  // Empties the file's section and the keyring's entries.
  bool clear(QString* error) const;
  QString path() const { return file_.path(); }

 private:
  TokenFile file_;
  QString service_;
  bool useKeyring_;
};

}  // namespace brontel::cloud
