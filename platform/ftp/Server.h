#pragma once
#include <QString>

namespace ftp {

// The server a user typed: "name", "name:port", "ftp://name[:port]" for plain FTP (port 21
// when none is given), "ftps://name[:port]" for explicit FTPS. A trailing "/" is allowed.
struct Server {
  QString host;  // as QUrl encodes it ("[::1]" for IPv6)
  int port = 21;
  bool tls = false;

  // "name" on the standard port, "name port N" otherwise: how messages name the server.
  QString described() const;
};

// False, with the reason in plain words in *why, when the text names no server: empty, another
// scheme, a user or password in it ("user@name"), a folder after the name, a port outside
// 1-65535.
bool parseServer(const QString& typed, Server* server, QString* why);

}  // namespace ftp
