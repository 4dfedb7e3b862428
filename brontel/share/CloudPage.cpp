/*
 * Gives a cloud page its shared machinery: a nested count of running calls drives the button row
 * and the busy bar, and network calls and picture loads report through it. begin and end have to
 * be paired, since the buttons come back and idle goes out only when the count returns to zero. A
 * picture load holds one count of its own, with loading_ marking that it is still owed an end.
 */
#include "brontel/share/CloudPage.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QProgressBar>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/cloud/CloudNetwork.h"
#include "brontel/share/cloud/CloudRules.h"
#include "platform/ui/Prompter.h"
#include "platform/webfetch/PictureFetch.h"

namespace brontel {

CloudPage::CloudPage(TabHost& host, CloudPanel& panel, const char* name, QWidget* parent)
    : QWidget(parent), host_(host), state_(host.state()), panel_(panel), network_(*new cloud::CloudNetwork(this)) {
  setObjectName(QString::fromLatin1(name));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  barWidget_ = new QWidget(this);
  bar_ = new QHBoxLayout(barWidget_);
  bar_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(barWidget_);
  busyBar_ = new QProgressBar(this);
  busyBar_->setObjectName(QString::fromLatin1(name) + QStringLiteral("Busy"));
  // An equal minimum and maximum makes Qt show a moving bar instead of a percentage.
  busyBar_->setRange(0, 0);
  busyBar_->setMaximumHeight(8);
  busyBar_->setTextVisible(false);
  busyBar_->hide();
  column->addWidget(busyBar_);
  // stop is virtual, so Escape reaches a derived page's override. The context limits the key to
  // moments when the focus is in this page or its children.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &CloudPage::stop);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
}

void CloudPage::stop() {
  network_.abortAll();
  if (loading_) {
    loader_->abort();  // ends it without an answer
    loading_ = false;
    end();
  }
}

// Only the step from 0 to 1 changes the widgets, so a second call started during the first leaves
// them alone.
void CloudPage::begin() {
  if (busy_++ == 0) {
    barWidget_->setEnabled(false);
    busyBar_->show();
  }
}

void CloudPage::end() {
  // A surplus end is ignored; otherwise the count would go negative and the next begin would not
  // disable the buttons.
  if (busy_ == 0) return;
  if (--busy_ == 0) {
    barWidget_->setEnabled(true);
    busyBar_->hide();
    emit idle();
  }
}

QTreeWidget* CloudPage::makeList(const char* name, const QStringList& columns) {
  auto* list = new QTreeWidget(this);
  list->setObjectName(QString::fromLatin1(name));
  list->setHeaderLabels(columns);
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  return list;
}

bool CloudPage::isConnectCaption(const QString& caption) { return caption == QLatin1String("Connect"); }

void CloudPage::reportError(const QString& text) {
  ui::critical(this, QStringLiteral("Brontel Express"), text);
}

void CloudPage::message(const QString& text) {
  ui::information(this, QStringLiteral("Brontel Express"), text);
}

void CloudPage::missingKeys(const QString& opening, std::initializer_list<Secret> settings) {
  QStringList keys;
  for (Secret which : settings) keys << SecretSettings::key(which);
  // Both texts are filled in by one arg call, so a percent sign with a digit inside opening is not
  // taken for a placeholder.
  message(QStringLiteral("%1.\n\nThis service needs keys of your own from its maker: fill in %2 in the "
                         "settings file %3, then press Connect again.")
              .arg(opening, keys.join(QStringLiteral(" and ")),
                   QDir(state_.ROOTPATH).filePath(SecretSettings::fileName())));
}

QString CloudPage::secret(Secret which) const { return host_.secrets().value(which).trimmed(); }

QString CloudPage::tokenFile(const char* name) const {
  return QDir(state_.ROOTPATH).filePath(QString::fromLatin1(name));
}

bool CloudPage::prepareNetwork() {
  QString error;
  if (network_.setExtraCaFile(secret(Secret::ExtraCAFile), &error)) return true;
  reportError(error);
  return false;
}

void CloudPage::loadPicture(const QUrl& url, std::function<void(const QImage&)> done) {
  if (!loader_) {
    loader_ = new webfetch::PictureFetch(this);
    loader_->fetcher().setUserAgent(cloud::kUserAgent);
  }
  if (loading_) {
    loader_->abort();
    loading_ = false;
    end();
  }
  loader_->fetcher().setExtraCaFile(secret(Secret::ExtraCAFile));
  // The loader is reused, so the former connection must go, or an earlier done would run again
  // with the new picture.
  loader_->disconnect(this);
  connect(loader_, &webfetch::PictureFetch::finished, this,
          [this, done = std::move(done)](const webfetch::PictureResult& r) {
            if (!loading_) return;
            loading_ = false;
            end();
            done(r.image);
          });
  // Set before fetch, because the handler drops a result that arrives while loading_ is false.
  loading_ = true;
  begin();
  loader_->fetch(url);
}

}  // namespace brontel
