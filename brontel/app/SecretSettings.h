#pragma once
#include <QString>

#include "platform/safefile/SecretsFile.h"
#include "platform/archive/ZipExtract.h"

namespace brontel {

// Settings that must never sit in the code: cloud keys, the store page, the default database
// account and the local-network access code. They live in an INI file beside the data that
// only its owner can read.
enum class Secret {
  DropboxKey,
  DropboxSecret,
  StorePage,
  DatabaseUser,
  DatabasePassword,
  NetworkCode,
  ExtraCAFile,         // PEM file of a private certificate authority trusted besides the system's
  MailServerListPage,  // the web page listing common providers' mail servers
  DiscoveryPort,       // UDP port where our programs find each other
  DiscoveryScope,      // "network", or "loopback" (127.255.255.255 only, for tests)
  DatabaseServer,      // a Firebird server's host; empty: database files are attached embedded
  ExtractLimitMiB,     // most a zip may unpack to; empty: the archive layer's own limit
  MailMessageLimitMiB, // most one received mail message may take; larger ones are not fetched
  // The cloud services: application keys (empty until the user registers the program) and
  // the addresses the clients talk to (the services' own by default).
  GoogleClientId,
  GoogleClientSecret,
  FlickrApiKey,
  FlickrSecret,
  FacebookAppId,
  FacebookAppSecret,
  GoogleAuthorizeUrl,
  GoogleTokenUrl,
  GoogleApiBase,
  FlickrOAuthBase,
  FlickrApiBase,
  FlickrUploadBase,
  FacebookDialogUrl,
  FacebookLoginSuccessUrl,
  FacebookGraphBase,
  DropboxAuthorizeUrl,
  DropboxTokenUrl,
  DropboxApiBase,
  DropboxContentBase,
  Count,
};

class SecretSettings {
 public:
  SecretSettings();
  static QString fileName();  // "Secrets.ini"
  // The key a setting has in the file ("Google/ClientId").
  static QString key(Secret which);

  // Reads root's file. With mayCreate, a missing file is written with the defaults; without
  // (single-file mode) a missing file is left missing and the defaults are used.
  bool load(const QString& root, bool mayCreate, QString* error = nullptr);

  QString value(Secret which) const;
  // Stores one value (the file is kept at mode 0600). Refused in single-file mode.
  bool setValue(Secret which, const QString& value, QString* error = nullptr);

  // The extraction limits the settings give.
  archive::ExtractLimits extractLimits() const;

  QString path() const { return file_.path(); }

 private:
  safefile::SecretsFile file_;
};

}  // namespace brontel
