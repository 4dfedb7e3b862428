/*
 * Gives access by enum value to a settings file of named texts. The kKeys table ties each Secret
 * to its key and starting value; the constructor hands that layout to file_, which does the
 * loading, lookup and storing. The methods here translate a Secret into its key and pass the call
 * on. Values from the file are there only after load has read it from the data root.
 */
#include "brontel/app/SecretSettings.h"

#include <iterator>

#include <QDir>

namespace brontel {

namespace {

// Rows are found by the value of which, not by position, so their order may differ from the
// enum's.
struct SecretKey {
  Secret which;
  const char* key;
  // Text even for numbers, such as "64"; whoever reads the setting converts it, as extractLimits
  // does.
  const char* defaultValue;
};

// The settings file's layout: key and starting value of each secret.
constexpr SecretKey kKeys[] = {
    {Secret::DropboxKey, "Dropbox/AppKey", ""},
    {Secret::DropboxSecret, "Dropbox/AppSecret", ""},
    {Secret::StorePage, "Help/StorePage", ""},
    // The database server's own administrator account, as the server ships it.
    {Secret::DatabaseUser, "Database/User", "SYSDBA"},
    {Secret::DatabasePassword, "Database/Password", "masterkey"},
    {Secret::NetworkCode, "Network/AccessCode", ""},
    {Secret::ExtraCAFile, "Network/ExtraCAFile", ""},
    {Secret::MailServerListPage, "Mail/ServerListPage", ""},
    {Secret::DiscoveryPort, "Network/DiscoveryPort", "45871"},
    {Secret::DiscoveryScope, "Network/DiscoveryScope", "network"},
    {Secret::DatabaseServer, "Database/Server", ""},
    {Secret::ExtractLimitMiB, "Archive/ExtractLimitMiB", ""},
    {Secret::MailMessageLimitMiB, "Mail/MessageLimitMiB", "64"},
    {Secret::GoogleClientId, "Google/ClientId", ""},
    {Secret::GoogleClientSecret, "Google/ClientSecret", ""},
    {Secret::FlickrApiKey, "Flickr/ApiKey", ""},
    {Secret::FlickrSecret, "Flickr/Secret", ""},
    {Secret::FacebookAppId, "Facebook/AppId", ""},
    {Secret::FacebookAppSecret, "Facebook/AppSecret", ""},
    {Secret::GoogleAuthorizeUrl, "Google/AuthorizeUrl", "https://accounts.google.com/o/oauth2/v2/auth"},
    {Secret::GoogleTokenUrl, "Google/TokenUrl", "https://oauth2.googleapis.com/token"},
    {Secret::GoogleApiBase, "Google/ApiBase", "https://photoslibrary.googleapis.com"},
    {Secret::FlickrOAuthBase, "Flickr/OAuthBase", "https://www.flickr.com/services/oauth"},
    {Secret::FlickrApiBase, "Flickr/ApiBase", "https://api.flickr.com/services"},
    {Secret::FlickrUploadBase, "Flickr/UploadBase", "https://up.flickr.com/services"},
    {Secret::FacebookDialogUrl, "Facebook/DialogUrl", "https://www.facebook.com/v2.12/dialog/oauth"},
    {Secret::FacebookLoginSuccessUrl, "Facebook/LoginSuccessUrl",
     "https://www.facebook.com/connect/login_success.html"},
    {Secret::FacebookGraphBase, "Facebook/GraphBase", "https://graph.facebook.com/v2.12"},
    {Secret::DropboxAuthorizeUrl, "Dropbox/AuthorizeUrl", "https://www.dropbox.com/oauth2/authorize"},
    {Secret::DropboxTokenUrl, "Dropbox/TokenUrl", "https://api.dropboxapi.com/oauth2/token"},
    {Secret::DropboxApiBase, "Dropbox/ApiBase", "https://api.dropboxapi.com"},
    {Secret::DropboxContentBase, "Dropbox/ContentBase", "https://content.dropboxapi.com"},
};
// Stops the build when a Secret is added without a row. It compares counts, so each Secret must
// also appear in exactly one row.
static_assert(std::size(kKeys) == static_cast<std::size_t>(Secret::Count), "one key per setting");

// Takes the first matching row; a value without a row, such as Secret::Count, gives an empty key.
const char* keyOf(Secret which) {
  for (const SecretKey& k : kKeys)
    if (k.which == which) return k.key;
  return "";
}

QList<safefile::SecretKey> fileLayout() {
  QList<safefile::SecretKey> keys;
  // Only key and starting value are passed on, because file_ works with key texts and does not
  // know the enum.
  for (const SecretKey& k : kKeys) keys.append(safefile::SecretKey{k.key, k.defaultValue});
  return keys;
}

}  // namespace

QString SecretSettings::fileName() { return QStringLiteral("Secrets.ini"); }

QString SecretSettings::key(Secret which) { return QString::fromLatin1(keyOf(which)); }

SecretSettings::SecretSettings() : file_(fileLayout()) {}

bool SecretSettings::load(const QString& root, bool mayCreate, QString* error) {
  // filePath adds the separator if root lacks one, so "/data" gives "/data/Secrets.ini".
  return file_.load(QDir(root).filePath(fileName()), mayCreate, error);
}

QString SecretSettings::value(Secret which) const { return file_.value(keyOf(which)); }

archive::ExtractLimits SecretSettings::extractLimits() const {
  // Worked out from the setting's text on each call; no copy is kept here that could go stale.
  return archive::extractLimitsFromMiB(value(Secret::ExtractLimitMiB));
}

bool SecretSettings::setValue(Secret which, const QString& value, QString* error) {
  return file_.setValue(keyOf(which), value, error);
}

}  // namespace brontel
