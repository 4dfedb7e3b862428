#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/keyring/Keyring.h"

namespace {

TEST(Keyring, WithoutABusTheOwnerOnlyFileHoldsSecrets) {
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QTemporaryDir dir;
  const QString file = dir.filePath("Secrets.ini");
  keyring::Keyring keys("suite-test", file);
  EXPECT_FALSE(keys.serviceAvailable());
  EXPECT_FALSE(keys.lookup("cloud", "token").has_value());
  ASSERT_TRUE(keys.store("cloud", "Dropbox/token", "s3cr=t;x"));
  EXPECT_EQ(QFile::permissions(file) & 0x0077, 0);
  EXPECT_EQ(keys.lookup("cloud", "Dropbox/token").value_or("?"), "s3cr=t;x");
  EXPECT_FALSE(keys.lookup("cloud", "Other/token").has_value());
  ASSERT_TRUE(keys.remove("cloud", "Dropbox/token"));
  EXPECT_FALSE(keys.lookup("cloud", "Dropbox/token").has_value());

  // With no file named there is nowhere to keep a secret: refused, said so.
  keyring::Keyring none("suite-test");
  QString error;
  EXPECT_FALSE(none.store("cloud", "k", "v", &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(Keyring, ABusWithoutASecretServiceCountsAsAbsent) {
  // An address nobody listens on: the answer must come back (absent), not hang.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  keyring::Keyring keys("suite-test");
  EXPECT_FALSE(keys.serviceAvailable());
}

}  // namespace
