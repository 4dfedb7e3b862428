/*
 * Keeps a service's tokens in two places that must agree, a file and the keyring. When save puts
 * the secrets in the keyring it leaves a "store" marker in the file, and load follows that marker
 * to decide where to look. The expiry stays in the file either way.
 */
#include "brontel/share/cloud/TokenStore.h"

#include "platform/keyring/Keyring.h"

namespace brontel::cloud {

namespace {

const char* const kSecretKeys[] = {"access_token", "refresh_token", "token_secret", "user"};

keyring::Keyring& ring() {
  static keyring::Keyring k(QStringLiteral("brontel"));
  return k;
}

// Lets load and save share one list of keys. A name that fails the first three tests ends at user,
// so a new entry in kSecretKeys needs its own test here.
QString* field(Tokens& t, const QString& key) {
  if (key == QLatin1String("access_token")) return &t.access;
  if (key == QLatin1String("refresh_token")) return &t.refresh;
  if (key == QLatin1String("token_secret")) return &t.secret;
  return &t.user;
}

}  // namespace

TokenStore::TokenStore(const QString& file, const QString& service, bool useKeyring)
    : file_(file), service_(service), useKeyring_(useKeyring) {}

Tokens TokenStore::load() const {
  const QMap<QString, QString> values = file_.load();
  Tokens t;
  t.expires = QDateTime::fromString(values.value(QStringLiteral("expires")), Qt::ISODate);
  // An access token in the file wins over the keyring. If the marker says keyring but the service
  // does not answer, the lookups go to the file, which lacks the secrets, and the result is
  // empty() with no error.
  const bool keyring = useKeyring_ && !values.contains(QStringLiteral("access_token")) &&
                       values.value(QStringLiteral("store")) == QLatin1String("keyring") &&
                       ring().serviceAvailable();
  for (const char* key : kSecretKeys) {
    const QString k = QString::fromLatin1(key);
    if (keyring)
      *field(t, k) = ring().lookup(QStringLiteral("cloud"), service_ + u'/' + k).value_or(QString());
    else
      *field(t, k) = values.value(k);
  }
  return t;
}

bool TokenStore::save(const Tokens& tokens, QString* error) const {
  QMap<QString, QString> values;
  if (tokens.expires.isValid()) values.insert(QStringLiteral("expires"), tokens.expires.toString(Qt::ISODate));
  Tokens copy = tokens;
  if (useKeyring_ && ring().serviceAvailable()) {
    for (const char* key : kSecretKeys) {
      const QString k = QString::fromLatin1(key);
      // The file is written after the last entry is stored, so a failure here leaves the old file
      // in place.
      if (!ring().store(QStringLiteral("cloud"), service_ + u'/' + k, *field(copy, k), error))
        return false;
    }
    values.insert(QStringLiteral("store"), QStringLiteral("keyring"));
  } else {
    for (const char* key : kSecretKeys) {
      const QString k = QString::fromLatin1(key);
      if (!field(copy, k)->isEmpty()) values.insert(k, *field(copy, k));
    }
  }
  return file_.save(values, error);
}

bool TokenStore::clear(QString* error) const {
  if (useKeyring_ && ring().serviceAvailable())
    for (const char* key : kSecretKeys)
      ring().remove(QStringLiteral("cloud"), service_ + u'/' + QString::fromLatin1(key));
  return file_.clear(error);
}

}  // namespace brontel::cloud
