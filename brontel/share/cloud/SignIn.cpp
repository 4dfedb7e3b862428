/*
 * Obtains access tokens from the cloud services by showing a sign-in page and catching its answer.
 * The two OAuth classes listen on a loopback port and let a Qt flow object do the exchange, while
 * ImplicitSignIn watches the addresses the window visits and takes the token from one of them. The
 * windows come from one shared SignInBrowser. OAuth1SignIn and OAuth2SignIn end through
 * endSignIn(), which frees the port and the flow before it reports, so a callback may start
 * another sign-in at once. refresh() needs no window and works apart from a running sign-in.
 */
#include "brontel/share/cloud/SignIn.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QOAuth1>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrlQuery>

#include "brontel/share/cloud/CloudNetwork.h"
#include "brontel/share/cloud/CloudRules.h"
#include "platform/ui/Prompter.h"

namespace brontel::cloud {

namespace {

// Borrowed, not owned: it is not deleted here, so it has to stay alive while it is set.
SignInBrowser* installed = nullptr;
// Asked once at most, when a browser is first needed and none is installed.
std::function<SignInBrowser*()> makeDefault;

// The sign-in library logs addresses with codes and tokens in them.
void quietNetworkAuth() {
  // A static initialiser runs a single time, however many sign-in objects are made.
  // setFilterRules() replaces the rules set by an earlier call, so a later call elsewhere in the
  // program has to repeat this rule or the addresses are logged again.
  static const bool once = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.networkauth*=false"));
    return true;
  }();
  (void)once;
}

// Used when no window can be shown: the desktop's browser. Only the loopback listeners can
// catch its answer, so Facebook's sign-in cannot finish there.
class DesktopBrowser : public SignInBrowser {
 public:
  // Neither callback is kept or called, so a closed browser tab goes unnoticed here; the sign-in
  // waits for its listener's answer or for cancel().
  void open(const QUrl& url, std::function<bool(const QUrl&)>, std::function<void()>) override;
  void close() override {}
};

// Ends a browser sign-in of either kind: stops the local listener, drops the flow, closes the
// sign-in window and reports once.
template <typename Flow>
void endSignIn(QObject* owner, QOAuthHttpServerReplyHandler*& listener, Flow*& flow,
               TokensDone& pending, const Tokens& tokens, const QString& error) {
  // Closing frees the port at once, so the next sign-in can listen on it. The deletion waits for
  // the event loop because this may be running inside a signal of the same object.
  if (listener) {
    listener->close();
    listener->deleteLater();
    listener = nullptr;
  }
  // Disconnected first, so that a late signal from the flow cannot end the sign-in a second time
  // before the deletion takes place.
  if (flow) {
    flow->disconnect(owner);
    flow->deleteLater();
    flow = nullptr;
  }
  // The callback is taken out before the window closes, because closing may call back into the
  // sign-in, which then finds nothing left to report. It runs last, when the members are already
  // clear for a new start().
  TokensDone done = std::move(pending);
  pending = nullptr;
  signInBrowser().close();
  if (done) done(tokens, error);
}

}  // namespace

// An installed browser wins. Otherwise a default is made on first use and kept until the program
// ends, so setDefaultSignInBrowser() has no effect once that has happened.
SignInBrowser& signInBrowser() {
  if (installed) return *installed;
  static SignInBrowser* fallback = makeDefault ? makeDefault() : new DesktopBrowser;
  return *fallback;
}

// Passing null goes back to the default browser.
void setSignInBrowser(SignInBrowser* browser) { installed = browser; }
void setDefaultSignInBrowser(std::function<SignInBrowser*()> make) { makeDefault = std::move(make); }

// The generator fills whole 32-bit words, so bytes has to be a multiple of four or the last ones
// are left unset. The result uses only letters, digits, "-" and "_" and fits into an address
// unencoded: 24 bytes give 32 characters, 48 give 64.
QByteArray randomText(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
  return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The S256 form of PKCE: the hash of the verifier's text, as base64url without padding. The 32
// bytes of the hash give 43 characters.
QByteArray pkceChallenge(const QByteArray& verifier) {
  return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// --- OAuth 2 with a code -----------------------------------------------------------------------

OAuth2SignIn::OAuth2SignIn(CloudNetwork& network, QObject* parent)
    : QObject(parent), network_(network) {
  quietNetworkAuth();
}

OAuth2SignIn::~OAuth2SignIn() = default;

// Runs the code flow up to the tokens. done is called once, unless cancel() or another start()
// gives this sign-in up first; when the port is taken it is called before start() returns.
void OAuth2SignIn::start(const OAuth2Settings& s, TokensDone done) {
  // Has to come before done_ is set, since cancel() clears it and would drop the new callback.
  cancel();
  done_ = std::move(done);
  // Never the port-only constructor: it listens on every address.
  listener_ = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, s.port, this);
  // Checked before the page is shown: without a listener the user could sign in and the answer
  // would have nowhere to go.
  if (!listener_->isListening()) {
    finish({}, tr("Port %1 on this computer is in use; the sign-in cannot receive its answer.")
                   .arg(s.port));
    return;
  }
  flow_ = new QOAuth2AuthorizationCodeFlow(&network_, this);
  flow_->setAuthorizationUrl(s.authorizeUrl);
  flow_->setAccessTokenUrl(s.tokenUrl);
  flow_->setClientIdentifier(s.clientId);
  flow_->setClientIdentifierSharedKey(s.clientSecret);
  flow_->setScope(s.scope);
  flow_->setUserAgent(kUserAgent);
  // The service sends the state back with its answer, and the flow refuses an answer with another
  // one. That ties the answer to this attempt.
  flow_->setState(QString::fromLatin1(randomText(24)));
  flow_->setReplyHandler(listener_);
  // Made anew for each start() and captured by value below, so both stages use the same verifier.
  // The 64 characters lie within the 43 to 128 that PKCE allows.
  const QByteArray verifier = randomText(48);
  const bool offline = s.offline;
  flow_->setModifyParametersFunction(
      [verifier, offline](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* p) {
        // The browser's address carries only the hash. The verifier itself goes out later, in the
        // direct request for the token, and proves that the same program asked for the code.
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
          p->insert(QStringLiteral("code_challenge"), pkceChallenge(verifier));
          p->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
          // Google sends a refresh token only when offline access is asked for.
          if (offline) p->insert(QStringLiteral("access_type"), QStringLiteral("offline"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
          p->insert(QStringLiteral("code_verifier"), verifier);
        }
      });
  connect(flow_, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
    signInBrowser().open(
        url, [](const QUrl&) { return false; },  // our listener takes the answer
        [self = QPointer<OAuth2SignIn>(this)] {
          // Once the code has arrived the status is no longer NotAuthenticated, so closing the
          // window then does not break off the token request. The guarded pointer covers a browser
          // that calls back after this object is gone.
          if (self && self->running() && self->flow_ &&
              self->flow_->status() == QAbstractOAuth::Status::NotAuthenticated)
            self->finish({}, tr("The sign-in window was closed."));
        });
  });
  connect(flow_, &QAbstractOAuth::granted, this, [this] {
    // The values are copied out before finish(), which gives up the flow they come from.
    Tokens t;
    t.access = flow_->token();
    t.refresh = flow_->refreshToken();
    t.expires = flow_->expirationAt();
    finish(t, {});
  });
  connect(flow_, &QAbstractOAuth2::error, this,
          [this](const QString& error, const QString& description, const QUrl&) {
            // The description is the readable text but is optional in OAuth 2, so the bare error
            // code stands in for it.
            finish({}, description.isEmpty() ? error : description);
          });
  // One failure may raise both this signal and the one above. The first to arrive disconnects the
  // flow, so done still gets a single report.
  connect(flow_, &QAbstractOAuth::requestFailed, this,
          [this](QAbstractOAuth::Error) { finish({}, tr("The service refused the sign-in.")); });
  flow_->grant();
}

// Safe to reach from a signal of the flow or the listener, since both are deleted later and not on
// the spot.
void OAuth2SignIn::finish(const Tokens& tokens, const QString& error) {
  endSignIn(this, listener_, flow_, done_, tokens, error);
}

void OAuth2SignIn::cancel() {
  done_ = nullptr;  // given up: nobody is told
  // Skipped when nothing is running, because ending also closes the shared window, which another
  // sign-in may be using.
  if (listener_ || flow_) finish({}, {});
}

// Trades a stored refresh token for a new access token with one form POST. It leaves the listener,
// the flow and done_ alone, so it can run beside a sign-in.
void OAuth2SignIn::refresh(const OAuth2Settings& s, const QString& refreshToken, TokensDone done) {
  if (refreshToken.isEmpty()) {
    // Queued, so that done does not run before refresh() has returned, just as with a real
    // request.
    QMetaObject::invokeMethod(this, [done] { done({}, tr("No refresh token is stored.")); },
                              Qt::QueuedConnection);
    return;
  }
  QUrlQuery form;
  form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
  // Encoded by hand because a plus sign left as it is in a form body would be read as a space.
  form.addQueryItem(QStringLiteral("refresh_token"), QString::fromLatin1(QUrl::toPercentEncoding(refreshToken)));
  form.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(s.clientId)));
  form.addQueryItem(QStringLiteral("client_secret"), QString::fromLatin1(QUrl::toPercentEncoding(s.clientSecret)));
  QNetworkRequest r(s.tokenUrl);
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  CloudNetwork::whenDone(network_.post(r, form.query(QUrl::FullyEncoded).toLatin1()), this,
                         [done, refreshToken](const QByteArray& body, const QString& error) {
                           if (!error.isEmpty()) return done({}, error);
                           const QJsonObject o = QJsonDocument::fromJson(body).object();
                           Tokens t;
                           t.access = o.value("access_token").toString();
                           // A service may leave the refresh token out when the old one stays
                           // valid. The old one is then handed back, so the caller can store the
                           // result as it is.
                           t.refresh = o.value("refresh_token").toString(refreshToken);
                           // The service gives a lifetime in seconds, which is turned into a
                           // moment in UTC: 3600 means one hour from now. Without the member,
                           // expires stays unset.
                           if (o.contains("expires_in"))
                             t.expires = QDateTime::currentDateTimeUtc().addSecs(
                                 o.value("expires_in").toInteger());
                           if (t.access.isEmpty()) return done({}, tr("The service sent no token."));
                           done(t, {});
                         });
}

// --- Facebook: the token in the login-success address -------------------------------------------

void ImplicitSignIn::start(const QUrl& dialogUrl, const QUrl& successUrl, const QString& appId,
                           const QString& scope, TokensDone done) {
  // No port is opened here. The token comes in the fragment of the success address, which a
  // browser does not send to any server, so the window's own addresses have to be watched.
  done_ = std::move(done);
  state_ = QString::fromLatin1(randomText(24));
  QUrl url(dialogUrl);
  // Starts from the query the dialog address already has, so its own parameters are kept.
  QUrlQuery q(url);
  q.addQueryItem(QStringLiteral("client_id"), appId);
  q.addQueryItem(QStringLiteral("redirect_uri"), successUrl.toString());
  q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("token"));
  q.addQueryItem(QStringLiteral("scope"), scope);
  q.addQueryItem(QStringLiteral("state"), state_);
  url.setQuery(q);
  // Shared by the address check and the closed-window callback. The first of them to report
  // empties done_, so a window closed after the answer is not reported as a failure, and a deleted
  // object is left alone.
  auto finish = [self = QPointer<ImplicitSignIn>(this)](const Tokens& t, const QString& error) {
    if (!self || !self->done_) return;
    TokensDone d = std::move(self->done_);
    self->done_ = nullptr;
    d(t, error);
  };
  signInBrowser().open(
      url,
      [successUrl, state = state_, finish](const QUrl& at) {
        // Compared without query and fragment, because the answer adds its values there. Other
        // pages on the way, such as the login form, return false and are left to load.
        if (at.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) !=
            successUrl.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery))
          return false;
        const QUrlQuery answer(at.fragment());
        // Checked before the token is read, so an answer from another attempt is not taken. The
        // state has no characters that need encoding, so the plain comparison holds.
        if (answer.queryItemValue(QStringLiteral("state")) != state) {
          finish({}, tr("The sign-in answer did not belong to this sign-in."));
          return true;
        }
        Tokens t;
        t.access = answer.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
        // A missing or unreadable number becomes 0, and expires then stays unset.
        const qint64 expiresIn = answer.queryItemValue(QStringLiteral("expires_in")).toLongLong();
        if (expiresIn > 0) t.expires = QDateTime::currentDateTimeUtc().addSecs(expiresIn);
        if (t.access.isEmpty()) {
          const QString why = QUrlQuery(at).queryItemValue(QStringLiteral("error_description"),
                                                           QUrl::FullyDecoded);
          finish({}, why.isEmpty() ? tr("The service sent no token.") : why);
        } else {
          finish(t, {});
        }
        return true;
      },
      [finish] { finish({}, tr("The sign-in window was closed.")); });
}

// --- Flickr: OAuth 1.0a ---------------------------------------------------------------------------

OAuth1SignIn::OAuth1SignIn(CloudNetwork& network, QObject* parent)
    : QObject(parent), network_(network) {
  quietNetworkAuth();
}

OAuth1SignIn::~OAuth1SignIn() = default;

void OAuth1SignIn::cancel() {
  done_ = nullptr;
  // As in the OAuth 2 class, done_ is already empty here, so finish() only cleans up and tells
  // nobody.
  if (listener_ || flow_) finish({}, {});
}

// Three steps under one base address: a temporary token, the user's consent in the browser, then
// the lasting token. As with OAuth 2, a port in use is reported before start() returns.
void OAuth1SignIn::start(const OAuth1Settings& s, TokensDone done) {
  cancel();
  done_ = std::move(done);
  listener_ = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, s.port, this);
  if (!listener_->isListening()) {
    finish({}, tr("Port %1 on this computer is in use; the sign-in cannot receive its answer.")
                   .arg(s.port));
    return;
  }
  flow_ = new QOAuth1(&network_, this);
  flow_->setClientCredentials(s.apiKey, s.secret);
  flow_->setTemporaryCredentialsUrl(QUrl(s.baseUrl + QStringLiteral("/request_token")));
  flow_->setAuthorizationUrl(QUrl(s.baseUrl + QStringLiteral("/authorize")));
  flow_->setTokenCredentialsUrl(QUrl(s.baseUrl + QStringLiteral("/access_token")));
  flow_->setSignatureMethod(QOAuth1::SignatureMethod::Hmac_Sha1);
  flow_->setReplyHandler(listener_);
  flow_->setModifyParametersFunction(
      [](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* p) {
        // Flickr reads the wanted permission from the consent page's address, so it is added at
        // that stage only. Write access is what uploading and editing need.
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization)
          p->insert(QStringLiteral("perms"), QStringLiteral("write"));
      });
  connect(flow_, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
    signInBrowser().open(
        url, [](const QUrl&) { return false; },
        [self = QPointer<OAuth1SignIn>(this)] {
          if (self && self->running() && self->flow_ &&
              self->flow_->status() != QAbstractOAuth::Status::Granted &&
              self->flow_->status() != QAbstractOAuth::Status::TemporaryCredentialsReceived)
            self->finish({}, tr("The sign-in window was closed."));
        });
  });
  connect(flow_, &QAbstractOAuth::granted, this, [this] {
    Tokens t;
    t.access = flow_->token();
    // OAuth 1 signs each later call with this secret, so the access token is of no use without it.
    // No expiry is set.
    t.secret = flow_->tokenSecret();
    // The account's id comes as an extra field beside the tokens, which saves a request for it. It
    // is empty when the service leaves it out.
    t.user = flow_->extraTokens().value(QStringLiteral("user_nsid")).toString();
    finish(t, {});
  });
  connect(flow_, &QAbstractOAuth::requestFailed, this,
          [this](QAbstractOAuth::Error) { finish({}, tr("The service refused the sign-in.")); });
  // Comes last, after the connections are made, so that no signal of the flow is missed.
  flow_->grant();
}

void OAuth1SignIn::finish(const Tokens& tokens, const QString& error) {
  endSignIn(this, listener_, flow_, done_, tokens, error);
}

void DesktopBrowser::open(const QUrl& url, std::function<bool(const QUrl&)>, std::function<void()>) {
  ui::prompter().openUrl(url);
}

}  // namespace brontel::cloud
