#pragma once
#include <QString>

#include "platform/safefile/SecretsFile.h"

class QWidget;

namespace vardex {

// Vardex's "Secrets.ini" beside its data: a private certificate authority trusted besides the
// system's, the web page that lists common providers' mail servers, and the most one received
// mail message may take in MiB (larger ones are listed, never fetched; 64 by default).
inline constexpr char kExtraCAFile[] = "Network/ExtraCAFile";
inline constexpr char kServerListPage[] = "Mail/ServerListPage";
inline constexpr char kMessageLimitMiB[] = "Mail/MessageLimitMiB";
// The product's web page ("Go" in the e-mail window with nothing selected); empty: the suite
// has no web site, and the shipped contents page stands in for it.
inline constexpr char kProductPage[] = "Help/ProductPage";

// The file in folder, written with its defaults (mode 0600) when missing.
safefile::SecretsFile loadSecrets(const QString& folder);

// Hands the server list page to the desktop: only an http or https address; empty, nothing.
// False when there was nothing it could open.
bool openServerListPage(const QString& page);

}  // namespace vardex
