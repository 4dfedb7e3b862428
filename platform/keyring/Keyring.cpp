/*
 * Keeps passwords in the desktop's Secret Service through blocking libsecret calls, or in an INI
 * file when no service answers and a file was named. The first use of store, lookup or remove
 * triggers the availability check, whose answer then settles for the life of the object which of
 * the two places is used. A service that fails later is reported as a failure and never leads to
 * the file. Calls into libsecret run under a shared deadline helper, so a service that hangs
 * cannot hold the caller for long.
 */
#include "platform/keyring/Keyring.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/safefile/Settings.h"
#include <condition_variable>
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")
#include <mutex>
#include <thread>

namespace keyring {

namespace {

// Items carry the application, the service and the key, so `secret-tool lookup application
// brontel service mail key Home/pop` finds one.
const SecretSchema* schema() {
  // Static because libsecret gets a pointer to it on each call. With the don't-match-name flag a
  // search compares the attributes alone, so an item with the same three attributes is found even
  // if it was stored under another schema name. The entry with the null name ends the list.
  static const SecretSchema s = {
      "org.suite.Password",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// The limit applies to one libsecret call, so a first store can wait for it twice: once for the
// check and once for the write.
constexpr int kAnswerMs = 2000;

// Runs a blocking libsecret call with a cancellable that fires after two seconds.
template <typename F>
auto withDeadline(F call) {
  // The calling thread does the work while a second thread watches the clock. Cancelling makes the
  // libsecret call return early with an error, so the call still ends by itself and its result
  // comes back the normal way.
  GCancellable* cancel = g_cancellable_new();
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  std::thread timer([&] {
    std::unique_lock lock(m);
    // The predicate covers a call that ends before this thread starts waiting: finished is already
    // true, the wait returns at once and nothing is cancelled. It also absorbs spurious wake-ups.
    if (!cv.wait_for(lock, std::chrono::milliseconds(kAnswerMs), [&] { return finished; }))
      g_cancellable_cancel(cancel);
  });
  auto result = call(cancel);
  {
    std::lock_guard lock(m);
    finished = true;
  }
  cv.notify_all();
  // The join must come before the unref and the return, because the timer thread uses the
  // cancellable, the mutex and the flag, which all belong to this stack frame.
  timer.join();
  g_object_unref(cancel);
  return result;
}

// Takes ownership: the error is freed here and must not be used afterwards. Null gives an empty
// text, so callers can pass their error pointer whether or not the call failed.
QString takeError(GError* error) {
  if (!error) return QString();
  const QString text = QString::fromUtf8(error->message);
  g_error_free(error);
  return text;
}

// QSettings treats "/" as a group separator, so the one between service and key makes the service
// an INI section. For "mail" and "Home/pop" the result is "mail/Home_pop", the entry Home_pop in
// section [mail].
QString fallbackKey(const QString& service, const QString& key) {
  QString k = key;
  k.replace(u'/', u'_');
  return service + u'/' + k;
}

}  // namespace

Keyring::Keyring(const QString& application, const QString& fallbackFile)
    : application_(application), fallbackFile_(fallbackFile) {}

bool Keyring::serviceAvailable() {
  if (available_) return *available_;
  // Without a session bus there is nothing to ask, and the keyring must not start one.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    available_ = false;
    return false;
  }
  const bool ok = withDeadline([](GCancellable* cancel) {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancel, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    // The service must really be there (owning its bus name), not only reachable by name.
    GDBusProxy* proxy = G_DBUS_PROXY(service);
    // A proxy can exist for a name nobody owns; the owner is null then. The returned string is a
    // copy that has to be freed.
    char* owner = g_dbus_proxy_get_name_owner(proxy);
    const bool there = owner != nullptr;
    g_free(owner);
    g_object_unref(service);
    return there;
  });
  available_ = ok;
  return ok;
}

bool Keyring::store(const QString& service, const QString& key, const QString& secret,
                    QString* error) {
  if (serviceAvailable()) {
    // The UTF-8 copies are named variables because the call receives bare pointers into them,
    // which must stay valid until it returns.
    const QByteArray app = application_.toUtf8(), svc = service.toUtf8(), k = key.toUtf8(),
                     value = secret.toUtf8();
    const QByteArray label = (application_ + u' ' + service + u' ' + key).toUtf8();
    GError* err = nullptr;
    const bool ok = withDeadline([&](GCancellable* cancel) {
      return bool(secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                             label.constData(), value.constData(), cancel, &err,
                                             "application", app.constData(), "service",
                                             svc.constData(), "key", k.constData(), nullptr));
    });
    const QString text = takeError(err);
    if (!ok && error) *error = QStringLiteral("The keyring did not take the password: ") + text;
    return ok;
  }
  if (fallbackFile_.isEmpty()) {
    if (error) *error = QStringLiteral("No keyring answers here.");
    return false;
  }
  // An older file others could read is closed before a secret goes in; the replacement keeps
  // the mode, and a new file is owner-only from the start.
  if (QFileInfo::exists(fallbackFile_))
    QFile::setPermissions(fallbackFile_, QFile::ReadOwner | QFile::WriteOwner);
  return safefile::replaceSettings(
      fallbackFile_, [&](QSettings& ini) { ini.setValue(fallbackKey(service, key), secret); },
      error, safefile::Access::OwnerOnly);
}

std::optional<QString> Keyring::lookup(const QString& service, const QString& key) {
  if (serviceAvailable()) {
    const QByteArray app = application_.toUtf8(), svc = service.toUtf8(), k = key.toUtf8();
    GError* err = nullptr;
    gchar* found = withDeadline([&](GCancellable* cancel) {
      return secret_password_lookup_sync(schema(), cancel, &err, "application", app.constData(),
                                         "service", svc.constData(), "key", k.constData(),
                                         nullptr);
    });
    takeError(err);
    // A missing item and a failed or timed-out call both end here; the error text is dropped, so
    // callers cannot tell the two apart.
    if (!found) return std::nullopt;
    const QString value = QString::fromUtf8(found);
    // Memory from a password lookup goes back through libsecret's own function, which wipes it
    // before freeing. The QString copy is not wiped.
    secret_password_free(found);
    return value;
  }
  if (fallbackFile_.isEmpty() || !QFileInfo::exists(fallbackFile_)) return std::nullopt;
  QSettings ini(fallbackFile_, QSettings::IniFormat);
  const QString name = fallbackKey(service, key);
  // Checked separately so that a stored empty password comes back as an empty string, not as
  // nullopt.
  if (!ini.contains(name)) return std::nullopt;
  return ini.value(name).toString();
}

bool Keyring::remove(const QString& service, const QString& key, QString* error) {
  if (serviceAvailable()) {
    const QByteArray app = application_.toUtf8(), svc = service.toUtf8(), k = key.toUtf8();
    GError* err = nullptr;
    withDeadline([&](GCancellable* cancel) {
      return bool(secret_password_clear_sync(schema(), cancel, &err, "application",
                                             app.constData(), "service", svc.constData(), "key",
                                             k.constData(), nullptr));
    });
    const QString text = takeError(err);
    // Success is judged by the error and not by the returned flag: clearing also returns false
    // when no item matched, and removing something that is not there counts as done.
    if (!text.isEmpty()) {
      if (error) *error = text;
      return false;
    }
    return true;
  }
  if (fallbackFile_.isEmpty() || !QFileInfo::exists(fallbackFile_)) return true;
  return safefile::replaceSettings(
      fallbackFile_, [&](QSettings& ini) { ini.remove(fallbackKey(service, key)); }, error,
      safefile::Access::OwnerOnly);
}

}  // namespace keyring
