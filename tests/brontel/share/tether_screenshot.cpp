// Shows the received-items window with two pictures sent by another program on loopback, for a
// screenshot:  tether-screenshot [OUT.png]   (with OUT.png the window saves itself and quits).
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "brontel/app/TTamsel1.h"
#include "brontel/share/TTetherWin1.h"
#include "brontel/app/TetheringShare.h"
#include "platform/tethering/Tethering.h"
#include "platform/ui/Guard.h"

namespace {

// Draws a 320 by 240 gradient with centred white text and returns it as PNG bytes, the form in
// which the peer sends it.
QByteArray picture(QColor from, QColor to, const QString& text) {
  QImage image(320, 240, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 320, 240);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(image.rect(), g);
  p.setPen(Qt::white);
  p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
  p.drawText(image.rect(), Qt::AlignCenter, text);
  // The painter has to let go of the image before it is saved.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  QTemporaryDir root;
  // SUITE_BIN_DIR wins over the bin folder two levels above the program; "/Styles" is added in
  // both cases. The files are copied into the temporary root because that is the folder startUp is
  // given.
  const QDir shipped(qEnvironmentVariable("SUITE_BIN_DIR", QCoreApplication::applicationDirPath() + "/../../bin") + "/Styles");
  // QFile::copy creates no folders, so this one has to exist first.
  QDir().mkpath(root.filePath("Styles"));
  for (const QString& f : shipped.entryList(QDir::Files))
    QFile::copy(shipped.filePath(f), root.filePath("Styles/" + f));
  const quint16 port = 47950;
  {
    // Leaving this block writes the settings out before startUp, and the code must match the
    // peer's password source.
    QSettings ini(root.filePath("Secrets.ini"), QSettings::IniFormat);
    ini.setValue("Network/AccessCode", "1234");
    ini.setValue("Network/DiscoveryScope", "loopback");
    ini.setValue("Network/DiscoveryPort", port);
  }
  QTemporaryDir peerTemp;
  tethering::Manager peer(QStringLiteral("Lumadexia"), {port, true, 300});
  tethering::AppProfile profile(&peer, QStringLiteral("LumadexiaApp1:Bo 7"), QStringLiteral("a"));
  peer.setPasswordSource([](const QString&) { return QStringLiteral("1234"); });
  peer.setTemporaryFolder(peerTemp.path());
  profile.setEnabled(true);
  peer.setEnabled(true);

  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  window.show();
  // The sends below address the first remote profile, so the peer has to list the window first.
  QTest::qWaitFor([&] { return peer.remoteProfiles().size() == 1; }, 15000);
  for (const auto& [from, to, text] : {std::tuple{QColor(20, 90, 160), QColor(120, 200, 240), "Harbour"},
                                        std::tuple{QColor(170, 60, 20), QColor(250, 200, 80), "Sunset"}}) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(picture(from, to, QString::fromLatin1(text)));
    buffer->open(QIODevice::ReadOnly);
    // A new spy for each picture, connected before the send, so that the wait is for this transfer
    // and gives Harbour up to 15 seconds to finish before Sunset starts.
    QSignalSpy done(&profile, &tethering::AppProfile::sendFinished);
    profile.sendStream(peer.remoteProfiles().at(0), QStringLiteral("PictureLumadexiaApp1:x|ready"),
                       std::move(buffer));
    done.wait(15000);
  }
  brontel::TTetherWin1* win = window.TetherWin1();
  if (out.isEmpty()) return app.exec();
  QTest::qWait(300);  // let the window paint once before it is grabbed
  // The exit status tells a script whether the picture was written: 0 for saved, 1 for not.
  return win->grab().save(out) ? 0 : 1;
}
