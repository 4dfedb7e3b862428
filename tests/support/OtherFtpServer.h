#pragma once
// A second FTP server (pyftpdlib) for one test, on a free port of 127.0.0.1 other than 21:
// user "other", password "secret", home the given folder. It ends with the object.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

class OtherFtpServer {
 public:
  explicit OtherFtpServer(const QString& home) {
    static const char* const kScript = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
users = DummyAuthorizer()
users.add_user("other", "secret", sys.argv[1], perm="elradfmwMT")
FTPHandler.authorizer = users
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(kScript), home});
    if (process_.waitForStarted() && process_.waitForReadyRead(20000))
      port_ = process_.readLine().trimmed().toInt();
  }
  ~OtherFtpServer() {
    process_.kill();
    process_.waitForFinished();
  }
  // 0 when the server did not start.
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_ = 0;
};

}  // namespace testing_support
