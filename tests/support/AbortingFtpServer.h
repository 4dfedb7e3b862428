#pragma once
// An FTP server on 127.0.0.1 that signs anyone in, lists one file "photo.jpg", and lets every
// file be fetched or stored, but
// ends each transfer with "426 Connection closed; transfer aborted." once the data has moved:
// the failure a broken server or a dropped data connection gives after the last byte.
#include <QProcess>
#include <QString>

namespace testing_support {

class AbortingFtpServer {
 public:
  // bytes: how much each fetch sends before the 426.
  explicit AbortingFtpServer(int bytes = 100000) {
    static const char* const kScript = R"(
import socket, sys, threading
data = b'x' * int(sys.argv[1])
def serve(c):
    f = c.makefile('rwb', buffering=0)
    f.write(b'220 ready\r\n')
    passive = None
    for line in f:
        word = line.strip().split(b' ', 1)[0].upper()
        if word == b'USER': f.write(b'331 password please\r\n')
        elif word == b'PASS': f.write(b'230 signed in\r\n')
        elif word == b'PWD': f.write(b'257 "/" is the folder\r\n')
        elif word == b'TYPE': f.write(b'200 type set\r\n')
        elif word == b'SIZE': f.write(b'213 %d\r\n' % len(data))
        elif word in (b'EPSV', b'PASV'):
            passive = socket.socket()
            passive.bind(('127.0.0.1', 0))
            passive.listen(1)
            port = passive.getsockname()[1]
            if word == b'EPSV':
                f.write(b'229 Entering Extended Passive Mode (|||%d|)\r\n' % port)
            else:
                f.write(b'227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n' % (port // 256, port % 256))
        elif word == b'LIST':
            f.write(b'150 here it comes\r\n')
            d, _ = passive.accept()
            d.sendall(b'-rw-r--r-- 1 o g %d Jan 02  2023 photo.jpg\r\n' % len(data))
            d.close()
            f.write(b'226 listed\r\n')
        elif word in (b'RETR', b'STOR'):
            f.write(b'150 opening the data connection\r\n')
            d, _ = passive.accept()
            if word == b'RETR':
                d.sendall(data)
            else:
                while d.recv(65536):
                    pass
            d.close()
            f.write(b'426 Connection closed; transfer aborted.\r\n')
        elif word == b'QUIT':
            f.write(b'221 bye\r\n')
            break
        else:
            f.write(b'502 not here\r\n')
    c.close()
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(5)
print(s.getsockname()[1], flush=True)
while True:
    threading.Thread(target=serve, args=(s.accept()[0],), daemon=True).start()
)";
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(kScript), QString::number(bytes)});
    if (process_.waitForStarted() && process_.waitForReadyRead(20000))
      port_ = process_.readLine().trimmed().toInt();
  }
  ~AbortingFtpServer() {
    process_.kill();
    process_.waitForFinished();
  }
  // 0 when the server did not start.
  int port() const { return port_; }
  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

 private:
  QProcess process_;
  int port_ = 0;
};

}  // namespace testing_support
