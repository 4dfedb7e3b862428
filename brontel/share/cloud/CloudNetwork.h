#pragma once
// The network access every cloud client shares: the user-agent text and the trusted
// authorities go on every request here, whoever builds it (our clients and the sign-in flows
// of Qt NetworkAuth alike), and Escape can stop whatever is running.

#include <QByteArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <utility>

class QHttpMultiPart;

namespace brontel::cloud {

class CloudNetwork : public QNetworkAccessManager {
  Q_OBJECT
 public:
  explicit CloudNetwork(QObject* parent = nullptr);

  // A PEM file of a certificate authority trusted besides the system's ("" for none).
  bool setExtraCaFile(const QString& path, QString* error);
  // Ends every request still running; their callbacks report an error.
  void abortAll();
  bool busy() const;

  using Handler = std::function<void(const QByteArray& body, const QString& error)>;
  // Calls handler once when reply ends, with the body, or with the service's own error text
  // when it sent one (else the transfer's).
  static void whenDone(QNetworkReply* reply, QObject* context, Handler handler);
  // The error text a service put into its answer, "" when none.
  static QString serviceError(const QByteArray& body);
  // A form upload of one photo: the text fields in order, then the file at localPath as
  // fileField (a JPEG under its own name). Null, with the reason in *error, when the file cannot
  // be read. The form owns the open file; give the form to the reply that sends it.
  static QHttpMultiPart* photoForm(const QList<std::pair<QString, QString>>& fields,
                                   const QString& fileField, const QString& localPath,
                                   QString* error);

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                               QIODevice* outgoingData) override;

 private:
  QSslConfiguration ssl_;
};

}  // namespace brontel::cloud
