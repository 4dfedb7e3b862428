/*
 * Fetches the picture at a web address and opens a window for it once it has decoded. open() only
 * starts the fetch and returns; the finished handler puts the image in picture_, opens the window,
 * then clears it, so take() has something to give only while openChild() runs. The address then
 * goes into the window list, the combo box and the history.
 */
#include "vardex/app/WebPictureOpen.h"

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

WebPictureOpener::WebPictureOpener(TTamsel1& main) : QObject(&main), main_(main) {
  setObjectName(QStringLiteral("WebPictureOpener"));
}

WebPictureOpener& WebPictureOpener::of(TTamsel1& main) {
  // The lookup goes by the object name set in the constructor; without that name each call would
  // make another opener.
  if (auto* found = main.findChild<WebPictureOpener*>(QStringLiteral("WebPictureOpener"),
                                                     Qt::FindDirectChildrenOnly))
    return *found;
  return *new WebPictureOpener(main);
}

void WebPictureOpener::open(const QString& address) {
  // Each call has its own fetch object, so a second address can be opened while the first is still
  // loading.
  auto* fetch = new webfetch::PictureFetch(this);
  fetch->fetcher().setExtraCaFile(loadSecrets(Globals1.ROOTPATH).value(kExtraCAFile).trimmed());
  const auto status = [this](const QString& text) {
    if (!main_.StatusPanels.isEmpty()) main_.StatusPanels[0]->setText(text);
  };
  status(QStringLiteral("Fetching %1").arg(address));
  // The status lambda is captured by value because open() has returned by the time these signals
  // arrive.
  connect(&fetch->fetcher(), &webfetch::Fetcher::progress, this, [status, address](qint64 done, qint64) {
    status(QStringLiteral("Fetching %1 - %2 KB").arg(address).arg(done / 1024));
  });
  connect(fetch, &webfetch::PictureFetch::finished, this,
          [this, fetch, address, status](const webfetch::PictureResult& r) {
            // The fetch is still emitting this signal, so it is deleted later from the event loop,
            // not here.
            fetch->deleteLater();
            // The message below adds its own full stop, so "Timed out." goes in as "Timed out".
            QString why = !r.fetch.ok ? r.fetch.error : r.decodeError;
            while (why.endsWith(u'.')) why.chop(1);
            if (r.image.isNull()) {
              status(QStringLiteral("Cannot open %1").arg(address));
              ui::warning(&main_, applicationTitle(),
                          QStringLiteral("%1 could not be opened: %2.").arg(address, why));
              return;
            }
            status(address);
            picture_ = r.image;
            Globals1.URLFILE_FLG = true;
            Globals1.CURRENT_FILE = address;
            main_.openChild(ChildKind::Picture);
            // Flag and image hold for that one call; a window opened later must not find them
            // still set.
            Globals1.URLFILE_FLG = false;
            picture_ = QImage();
            main_.addWindowListItem(address);
            main_.TCMBWIN->addItem(address);
            const QDateTime now = QDateTime::currentDateTime();
            const QLocale locale;
            main_.AddHistoryEntry(address + QStringLiteral(" - ") +
                                      locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                                      locale.toString(now.time(), QLocale::LongFormat),
                                  1);
            // With a single window open, the combo box moves to the entry just appended, at index
            // count() - 1.
            if (main_.mdiArea()->subWindowList().size() == 1)
              main_.TCMBWIN->setCurrentIndex(main_.TCMBWIN->count() - 1);
            emit opened(address);
          });
  fetch->fetch(QUrl(address));
}

QImage WebPictureOpener::take() {
  QImage picture = picture_;
  picture_ = QImage();
  return picture;
}

}  // namespace vardex
