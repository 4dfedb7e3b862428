#pragma once
#include <QString>
#include <optional>

namespace keyring {

// Secrets of one program, each found by a service ("mail") and a key ("Home/pop"). They go to
// the desktop's Secret Service when one answers on the session bus; otherwise, when the caller
// named one, to an INI file only its owner can read. The keyring never starts a bus or a
// service, and counts as absent when none answers within two seconds.
class Keyring {
 public:
  // application names the items in the Secret Service ("brontel"); fallbackFile may be empty
  // (callers that keep their own fallback ask serviceAvailable() and act themselves).
  explicit Keyring(const QString& application, const QString& fallbackFile = QString());

  // Asks the Secret Service once per object (later calls return the first answer).
  bool serviceAvailable();

  bool store(const QString& service, const QString& key, const QString& secret,
             QString* error = nullptr);
  // nullopt when nothing is stored (or nothing can be reached).
  std::optional<QString> lookup(const QString& service, const QString& key);
  bool remove(const QString& service, const QString& key, QString* error = nullptr);

 private:
  QString application_;
  QString fallbackFile_;
  std::optional<bool> available_;
};

}  // namespace keyring
