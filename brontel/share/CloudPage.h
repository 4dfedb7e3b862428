#pragma once
#include <initializer_list>
// What the four service pages share: the busy bar and the buttons held while a call runs,
// Escape to stop, the standard messages, and where the service's settings and tokens are.

#include <QImage>
#include <QList>
#include <QUrl>
#include <functional>
#include <QWidget>

#include "brontel/app/SecretSettings.h"

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace webfetch {
class PictureFetch;
}

namespace brontel {

class CloudPanel;
struct SharedState;
class TabHost;

namespace cloud {
class CloudNetwork;
}

class CloudPage : public QWidget {
  Q_OBJECT
 public:
  CloudPage(TabHost& host, CloudPanel& panel, const char* name, QWidget* parent = nullptr);

  bool busy() const { return busy_ > 0; }
  // Stops what the page has running (Escape).
  virtual void stop();

 signals:
  // Each time the page has no call running any more (tests wait on it).
  void idle();

 protected:
  // The row of buttons held while a call runs; the caller adds its buttons to it.
  QHBoxLayout* toolBar() const { return bar_; }
  QWidget* toolBarWidget() const { return barWidget_; }
  void begin();
  void end();
  // A list of the page: columns with their captions, whole rows selected.
  QTreeWidget* makeList(const char* name, const QStringList& columns);
  // The Connect button's caption rules, shared by the photo pages.
  static bool isConnectCaption(const QString& caption);
  void reportError(const QString& text);
  void message(const QString& text);
  // Tells the user that Connect needs the service's keys, naming the settings to fill in.
  void missingKeys(const QString& opening, std::initializer_list<Secret> settings);
  QString secret(Secret which) const;
  QString tokenFile(const char* name) const;
  // The page's network with the extra authority of the settings; false (and the user told)
  // when that file cannot be read.
  bool prepareNetwork();
  // Loads a picture by address with the page's picture loader (CloudImage1); a load still
  // running is given up first. done follows unless the load is given up or stopped.
  void loadPicture(const QUrl& url, std::function<void(const QImage& picture)> done);

  TabHost& host_;

  SharedState& state_;
  CloudPanel& panel_;
  cloud::CloudNetwork& network_;

 private:
  QWidget* barWidget_;
  QHBoxLayout* bar_;
  QProgressBar* busyBar_;
  webfetch::PictureFetch* loader_ = nullptr;
  bool loading_ = false;
  int busy_ = 0;
};

}  // namespace brontel
