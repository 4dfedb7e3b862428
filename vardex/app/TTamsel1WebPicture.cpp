// A picture named by a web address: fetched and decoded first, off the window's thread; only a
// picture that arrived opens a picture window, and a fetch that fails says why.
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QComboBox>

#include "platform/ui/Prompter.h"
#include "platform/webfetch/PictureFetch.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/settings/Secrets.h"

namespace vardex {

// Starts a picture download and returns at once; the rest happens in the finished handler. A null
// image ends in a warning, while a decoded one is parked in fetchedPicture_ for the time openChild
// runs, where takeFetchedPicture can hand it over, and is then listed and added to the history.
void TTamsel1::openWebPicture(const QString& address) {
  auto* fetch = new webfetch::PictureFetch(this);
  fetch->fetcher().setExtraCaFile(loadSecrets(Globals1.ROOTPATH).value(kExtraCAFile).trimmed());
  const auto status = [this](const QString& text) {
    if (!StatusPanels.isEmpty()) StatusPanels[0]->setText(text);
  };
  status(QStringLiteral("Fetching %1").arg(address));
  connect(&fetch->fetcher(), &webfetch::Fetcher::progress, this, [status, address](qint64 done, qint64) {
    // Whole kilobytes, rounded down: 5000 bytes show as 4 KB.
    status(QStringLiteral("Fetching %1 - %2 KB").arg(address).arg(done / 1024));
  });
  connect(fetch, &webfetch::PictureFetch::finished, this,
          [this, fetch, address, status](const webfetch::PictureResult& r) {
            // Deferred, because the handler is running inside a signal of this very object.
            fetch->deleteLater();
            // A fetch error takes precedence over a decode error. Trailing full stops are cut
            // since the message adds its own.
            QString why = !r.fetch.ok ? r.fetch.error : r.decodeError;
            while (why.endsWith(u'.')) why.chop(1);
            if (r.image.isNull()) {
              status(QStringLiteral("Cannot open %1").arg(address));
              ui::warning(this, applicationTitle(),
                          QStringLiteral("%1 could not be opened: %2.").arg(address, why));
              return;
            }
            status(address);
            fetchedPicture_ = r.image;
            Globals1.URLFILE_FLG = true;
            Globals1.CURRENT_FILE = address;
            openChild(ChildKind::Picture);
            // Flag and picture apply to this one opening, so both are reset before any other
            // window opens.
            Globals1.URLFILE_FLG = false;
            fetchedPicture_ = QImage();
            TCMBWIN->addItem(address);
            const QDateTime now = QDateTime::currentDateTime();
            const QLocale locale;
            AddHistoryEntry(address + QStringLiteral(" - ") +
                                locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                                locale.toString(now.time(), QLocale::LongFormat),
                            1);
            if (MDIArea->subWindowList().size() == 1) TCMBWIN->setCurrentIndex(TCMBWIN->count() - 1);
            emit webPictureOpened(address);
          });
  fetch->fetch(QUrl(address));
}

// Empties the member, so a second call gets a null image.
QImage TTamsel1::takeFetchedPicture() {
  QImage picture = fetchedPicture_;
  fetchedPicture_ = QImage();
  return picture;
}

}  // namespace vardex
