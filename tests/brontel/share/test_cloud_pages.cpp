#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrlQuery>

#include <QSettings>
#include <QSignalSpy>

#include "brontel/organizer/OrganizeTab.h"
#include "platform/tethering/Tethering.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/share/CloudPanel.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/FacebookPage.h"
#include "brontel/share/FlickrPage.h"
#include "brontel/share/GooglePage.h"
#include "brontel/share/Tethering.h"
#include "brontel/share/cloud/CloudNetwork.h"
#include "brontel/share/cloud/CloudRules.h"
#include "brontel/share/cloud/FlickrClient.h"
#include "brontel/share/cloud/TokenStore.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/brontel/share/CloudStandIn.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

namespace {

using brontel::cloud::kUserAgent;
using brontel::cloud::TokenFile;
using brontel::cloud::Tokens;
using brontel::cloud::TokenStore;
using cloud_tests::StandIn;
using cloud_tests::StandInBrowser;
using cloud_tests::waitFor;

// PNG loses nothing, so tests can compare a pixel of the received picture with the exact colour
// given here.
QByteArray png(QColor colour, QSize size = {40, 30}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Seeds are JSON, which can't hold raw bytes, so picture data goes in as Base64 text.
QString media(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// Builds the familiar octal number from four permissions: owner read 0400, owner write 0200, group
// read 040 and others' read 04. A file that only its owner can read and write gives 0400 + 0200 =
// 0600.
int unixMode(const QString& path) {
  const QFile::Permissions p = QFileInfo(path).permissions();
  return (p & QFile::ReadOwner ? 0400 : 0) | (p & QFile::WriteOwner ? 0200 : 0) |
         (p & QFile::ReadGroup ? 040 : 0) | (p & QFile::ReadOther ? 04 : 0);
}

// A started main window whose cloud pages talk to this test's part of the stand-in.
struct CloudWindow : brontel_tests::StartedWindow {
  StandIn standIn;
  // Registered while the members are built, so it is in place before start() runs.
  StandInBrowser browser;
  // Set before the constructor body changes the current folder, so it holds the folder to go back
  // to.
  QString before = QDir::currentPath();

  // The callback runs before start(), which lets a test put settings files in the data folder for
  // the window to find. Inside this constructor the parameter before hides the member of the same
  // name. With configured false the secrets stay as the window loaded them.
  explicit CloudWindow(bool configured = true, const std::function<void(CloudWindow&)>& before = {}) {
    if (before) before(*this);
    EXPECT_TRUE(start());
    // Has to follow start(), because the secrets are reached through the window.
    if (configured) standIn.configure(window->secrets());
    // Upload work files are written to the current folder.
    QDir::setCurrent(root.path());
  }
  // Leaves the temporary folder before the base class is taken down.
  ~CloudWindow() { QDir::setCurrent(before); }

  brontel::CloudTab* tab() const { return window->cloud(); }
  brontel::CloudPanel* panel() const { return tab()->panel(); }
  QPushButton* button(const char* name) const { return find<QPushButton>(name); }
  QTreeWidget* list(const char* name) const { return find<QTreeWidget>(name); }
  QString caption(const char* name) const { return button(name)->text(); }
  // Acts as a mouse click on a row. Setting the current item does not send itemClicked, so it is
  // sent by hand. The row has to exist already, so wait for the list to fill first.
  void select(QTreeWidget* list, int row) {
    list->setCurrentItem(list->topLevelItem(row));
    emit list->itemClicked(list->topLevelItem(row), 0);
  }
  // Returns false if the page is still busy when waitFor's time is up, so wrap it in an ASSERT
  // where later checks need a quiet page.
  bool idle(const brontel::CloudPage* page) { return waitFor([&] { return !page->busy(); }); }
};

// Every request but the user's browser's carries our user-agent text.
void expectOurAgentEverywhere(const StandIn& standIn) {
  int ours = 0;
  for (const QJsonObject& e : standIn.log()) {
    const QString agent = e.value("agent").toString();
    // The sign-in browser stands for the user's own browser and marks its requests with kAgent.
    if (agent == StandInBrowser::kAgent) continue;
    EXPECT_EQ(agent, kUserAgent) << e.value("path").toString().toStdString();
    ++ours;
  }
  // Without this an empty log would pass, since the loop would have compared nothing.
  EXPECT_GT(ours, 0);
}

// Checks the pages as they are before any connection, then clicks each Connect button with no keys
// set.
TEST(CloudPages, StartStateAndConnectWithoutAKey) {
  CloudWindow w(false);
  for (const char* name : {"GConnectBtn", "flickrConnectBtn", "FBConnectBtn", "DBConnectBtn"})
    EXPECT_EQ(w.caption(name), "Connect") << name;
  for (const char* name : {"GUploadBtn", "GDownloadBtn", "flUploadBtn", "flDownloadBtn", "FBUploadBtn",
                           "FBDownloadBtn", "FBFeedBtn", "CldSndBtn", "DBCrtFolderBtn", "DBDownloadBtn",
                           "DBUploadBtn"})
    EXPECT_FALSE(w.button(name)->isEnabled()) << name;
  EXPECT_TRUE(w.list("CloudListView1")->isHidden());
  EXPECT_TRUE(w.find<QProgressBar>("ProgressBar1")->isHidden());
  EXPECT_EQ(w.find<QLabel>("Label43")->text(), "Photo to Send");
  EXPECT_EQ(w.find<QLabel>("Label44")->text(), "Received Photo");
  const QStringList pages = {"Google", "flickr", "Facebook", "DropBox"};
  for (int i = 0; i < pages.size(); ++i) EXPECT_EQ(w.tab()->TabControl3()->tabText(i), pages[i]);

  // Without keys Connect says which settings to fill in and where; the photo services' caption
  // then reads "DisConnect" until the next click, Dropbox's stays.
  struct Case {
    // One service's expected behaviour. opening is the word put before "component" in the message,
    // settings are the key names the message has to mention, and captionAfter is the button's text
    // after the failed click.
    const char* button;
    const char* opening;
    QStringList settings;
    const char* captionAfter;
  };
  const Case cases[] = {
      {"GConnectBtn", "client", {"Google/ClientId", "Google/ClientSecret"}, "DisConnect"},
      {"flickrConnectBtn", "client", {"Flickr/ApiKey", "Flickr/Secret"}, "DisConnect"},
      {"FBConnectBtn", "client", {"Facebook/AppId", "Facebook/AppSecret"}, "DisConnect"},
      {"DBConnectBtn", "Storage", {"Dropbox/AppKey", "Dropbox/AppSecret"}, "Connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    w.prompter.messages.clear();
    // The message count is checked right after the click, so the message has to be given before
    // the click returns.
    w.button(c.button)->click();
    ASSERT_EQ(w.prompter.texts().size(), 1);
    const QString text = w.prompter.texts().first();
    EXPECT_TRUE(text.startsWith(QString("Please provide a valid application ID for the %1 component").arg(c.opening)))
        << text.toStdString();
    for (const QString& key : c.settings) EXPECT_TRUE(text.contains(key)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir(w.root.path()).filePath("Secrets.ini"))) << text.toStdString();
    EXPECT_EQ(w.caption(c.button), c.captionAfter);
    w.prompter.messages.clear();
    // For a caption that changed, the second click only puts "Connect" back and must not repeat
    // the message.
    if (QString(c.captionAfter) != "Connect") {
      w.button(c.button)->click();
      EXPECT_EQ(w.caption(c.button), "Connect");
      EXPECT_TRUE(w.prompter.texts().isEmpty());
    }
  }
  // Missing keys have to stop the sign-in before a browser is opened.
  EXPECT_EQ(w.browser.opened, 0);
  EXPECT_FALSE(w.button("CldSndBtn")->isEnabled());
}

// Follows a full sign-in, then a disconnect and a second sign-in.
TEST(CloudPages, GoogleSignsInOnLoopbackOnlyKeepsTokensOwnerOnlyAndDisconnects) {
  CloudWindow w;
  w.standIn.seed({{"google_albums", QJsonArray{QJsonObject{{"id", "a1"}, {"title", "Holiday"},
                                                           {"coverPhotoBaseUrl", "https://x/c"}}}}});
  // Set before the click, because the browser looks at the port in the moment it is opened.
  w.browser.watchPort = 8889;
  w.button("GConnectBtn")->click();
  // The captions differ only in one capital: "DisConnect" stands while the sign-in is under way,
  // "Disconnect" once the service is connected. Comparisons here depend on that letter.
  EXPECT_EQ(w.caption("GConnectBtn"), "DisConnect");
  ASSERT_TRUE(waitFor([&] { return w.list("ListVewAlbs")->topLevelItemCount() == 1; }));
  EXPECT_EQ(w.caption("GConnectBtn"), "Disconnect");
  EXPECT_EQ(w.list("ListVewAlbs")->topLevelItem(0)->text(0), "Holiday");
  EXPECT_EQ(w.list("ListVewAlbs")->topLevelItem(0)->text(1), "https://x/c");
  EXPECT_TRUE(w.window->GCONNECTED_FLG);
  EXPECT_TRUE(w.button("GUploadBtn")->isEnabled());
  EXPECT_TRUE(w.button("CldSndBtn")->isEnabled());

  // While the user signed in, the listener was there for this computer only, and it is gone.
  EXPECT_EQ(w.browser.listening, QStringList({"127.0.0.1"}));
  // Once the sign-in is over nothing may listen on the port any more.
  EXPECT_TRUE(cloud_tests::listeners(8889).isEmpty());
  const QUrlQuery asked(w.browser.urls.value(0));
  // The sign-in address has to carry a hashed code challenge, which ties the later token request
  // to this program, and a state value, which ties the redirect to this request.
  EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");
  EXPECT_FALSE(asked.queryItemValue("state").isEmpty());

  const QString file = w.path("picasa.ini");
  EXPECT_EQ(unixMode(file), 0600);
  EXPECT_TRUE(TokenFile(file).load().value("access_token").startsWith("google-access"));
  expectOurAgentEverywhere(w.standIn);

  w.button("GConnectBtn")->click();
  EXPECT_EQ(w.caption("GConnectBtn"), "Connect");
  EXPECT_FALSE(w.window->GCONNECTED_FLG);
  EXPECT_FALSE(w.button("CldSndBtn")->isEnabled());
  // Disconnecting empties the token file but leaves the file itself in place.
  EXPECT_TRUE(TokenFile(file).load().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(file));
  w.button("GConnectBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.caption("GConnectBtn") == "Disconnect"; }));
  // The tokens were dropped, so the second connect had to open the browser again: once before and
  // once now makes 2.
  EXPECT_EQ(w.browser.opened, 2);
}

// Starts from a stored token that the service refuses, so the page has to renew it without the
// user. Then lists and receives a picture, and uploads twice.
TEST(CloudPages, GoogleRefreshesARefusedTokenOnceAndUploadsIntoTheExpressAlbum) {
  CloudWindow w;
  const QByteArray picture = png(Qt::darkGreen);
  w.standIn.seed({{"google_albums",
                   QJsonArray{QJsonObject{{"id", "a1"},
                                          {"title", "Holiday"},
                                          {"items", QJsonArray{QJsonObject{{"id", "i1"},
                                                                           {"filename", "beach.png"},
                                                                           {"description", "At the sea"},
                                                                           {"baseUrl", w.standIn.base + "/media/beach.png"}}}}}}},
                  {"media", QJsonObject{{"beach.png", media(picture)}}}});
  // Both tokens are needed: access is the one to be refused, refresh the one that gets a new
  // access token.
  Tokens stored;
  stored.access = "google-stored";
  stored.refresh = "google-refresh";
  QString error;
  ASSERT_TRUE(TokenStore(w.path("picasa.ini"), "google").save(stored, &error));
  // Has to come before the click, so that the first request with the stored token is already
  // refused.
  w.standIn.expireTokens();
  w.button("GConnectBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.list("ListVewAlbs")->topLevelItemCount() == 1; }));
  EXPECT_EQ(w.caption("GConnectBtn"), "Disconnect");
  // One token request and no browser show that the refresh token was used, and used only once. The
  // new access token must also have replaced the old one in the file.
  EXPECT_EQ(w.standIn.count("/google/token", "POST"), 1);
  EXPECT_EQ(w.browser.opened, 0);
  EXPECT_NE(TokenFile(w.path("picasa.ini")).load().value("access_token"), "google-stored");

  // An album's pictures, and one of them received.
  w.select(w.list("ListVewAlbs"), 0);
  ASSERT_TRUE(waitFor([&] { return w.list("ListVewPhots")->topLevelItemCount() == 1; }));
  EXPECT_EQ(w.list("ListVewPhots")->topLevelItem(0)->text(1), "At the sea");
  w.select(w.list("ListVewPhots"), 0);
  // received() is null until the picture has been fetched and decoded, which makes it the sign to
  // wait for.
  ASSERT_TRUE(waitFor([&] { return !w.panel()->received().isNull(); }));
  EXPECT_EQ(w.panel()->received().pixel(1, 1), QColor(Qt::darkGreen).rgb());
  EXPECT_EQ(w.panel()->Edit14(), "At the sea");
  EXPECT_EQ(w.find<QLabel>("Label24")->text(), "beach.png");

  // Upload: the express album is made once, then reused.
  QImage toSend(20, 20, QImage::Format_RGB32);
  toSend.fill(Qt::red);
  w.panel()->setToSend(toSend, "red.jpg");
  // Messages are not cleared between rounds, so round 1 waits for one message and round 2 for two.
  for (int round = 1; round <= 2; ++round) {
    w.button("GUploadBtn")->click();
    ASSERT_TRUE(waitFor([&] { return w.prompter.messages.size() == round; }));
    EXPECT_EQ(w.prompter.messages.last().text, "Photo to Send successfully uploaded to Google Plus Photos.");
  }
  // Two uploads but one new album: the second upload has to find the album the first one made.
  EXPECT_EQ(w.standIn.count("/google/v1/albums", "POST"), 1);
  EXPECT_EQ(w.standIn.count("/google/v1/mediaItems:batchCreate"), 2);
  EXPECT_EQ(w.tab()->google()->FindGoogleAlbum("Brontel Express Album"), 1);
  // The upload's work file goes to the current folder, which CloudWindow has set to the test's
  // root.
  EXPECT_EQ(QDir(w.root.path()).entryList({"SndtoGooglePls*.jpg"}).size() >= 1, true);
  expectOurAgentEverywhere(w.standIn);
}

// One set with two photos chosen to differ. p1 has a place, two tags and two sizes, small.png in
// gray and one.png in blue, so the colour tells which size was fetched. p2 has no place and no
// tags, which tests the empty columns.
QJsonObject flickrSeed(const StandIn& s) {
  return {{"flickr_sets", QJsonArray{QJsonObject{{"id", "s1"}, {"title", "Trip"}, {"description", "Alps"},
                                                 {"photos", QJsonArray{"p1", "p2"}}}}},
          {"flickr_photos",
           QJsonObject{{"p1", QJsonObject{{"title", "One"}, {"description", "first"},
                                          {"tags", QJsonArray{"t1", "t2"}},
                                          {"location", QJsonArray{"52.5", "4.25"}},
                                          {"sizes", QJsonArray{"small.png", "one.png"}}}},
                       {"p2", QJsonObject{{"title", "Two"}, {"description", ""}, {"tags", QJsonArray{}},
                                          {"sizes", QJsonArray{"one.png"}}}}}},
          {"media", QJsonObject{{"one.png", media(png(Qt::blue))}, {"small.png", media(png(Qt::gray))}}}};
  (void)s;
}

// Connects with a stored token, reads a set and a photo, and uploads one. OAuth 1 signs with a
// token secret as well, so the stored record needs both values.
TEST(CloudPages, FlickrStoredTokenListsSetsAndPhotosCarryPlaceAndTags) {
  CloudWindow w;
  w.standIn.seed(flickrSeed(w.standIn));
  Tokens stored;
  stored.access = "flickr-stored";
  stored.secret = "flickr-stored-secret";
  QString error;
  ASSERT_TRUE(TokenStore(w.path("flickr.ini"), "flickr").save(stored, &error));
  w.button("flickrConnectBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.list("ListVewSets")->topLevelItemCount() == 1; }));
  EXPECT_EQ(w.browser.opened, 0);
  EXPECT_EQ(w.caption("flickrConnectBtn"), "Disconnect");
  EXPECT_TRUE(w.window->YCONNECTED_FLG);
  EXPECT_EQ(w.list("ListVewSets")->topLevelItem(0)->text(1), "Alps");
  // The sets are listed before the page has finished its work, so the photo stream is checked only
  // once the page is idle.
  ASSERT_TRUE(w.idle(w.tab()->flickr()));
  EXPECT_EQ(w.tab()->flickr()->photoStream().size(), 2);

  QTreeWidget* photos = w.list("ListVewPhots2");
  w.select(w.list("ListVewSets"), 0);
  ASSERT_TRUE(waitFor([&] { return photos->topLevelItemCount() == 2; }));
  EXPECT_EQ(photos->topLevelItem(0)->text(0), "One");
  // The place is joined with a space, "52.5" and "4.25" giving "52.5 4.25", and the tags with a
  // semicolon, "t1;t2". Both columns carry data and stay hidden from the user.
  EXPECT_EQ(photos->topLevelItem(0)->text(2), "52.5 4.25");
  EXPECT_EQ(photos->topLevelItem(0)->text(3), "t1;t2");
  EXPECT_EQ(photos->topLevelItem(1)->text(2), "");
  EXPECT_TRUE(photos->isColumnHidden(2) && photos->isColumnHidden(3));

  // The largest size is the one received.
  w.select(photos, 0);
  ASSERT_TRUE(waitFor([&] { return !w.panel()->received().isNull(); }));
  // Blue is one.png; gray would mean that the small size had been fetched.
  EXPECT_EQ(w.panel()->received().pixel(0, 0), QColor(Qt::blue).rgb());
  EXPECT_EQ(w.find<QLabel>("Label44")->text(), "One");
  EXPECT_EQ(w.panel()->Edit14(), "first");

  QImage toSend(20, 20, QImage::Format_RGB32);
  toSend.fill(Qt::yellow);
  w.panel()->setToSend(toSend, "sun.jpg");
  // This text becomes the uploaded photo's description, which the new row shows in its second
  // column.
  w.find<QLineEdit>("Edit13C")->setText("Sunny day");
  w.button("flUploadBtn")->click();
  // The set held two photos, so a third row shows that the list was brought up to date after the
  // upload.
  ASSERT_TRUE(waitFor([&] { return photos->topLevelItemCount() == 3; }));
  EXPECT_EQ(w.prompter.texts(), QStringList({"Photo to Send successfully uploaded to flickr."}));
  EXPECT_EQ(photos->topLevelItem(2)->text(0), "Photo to Send");
  EXPECT_EQ(photos->topLevelItem(2)->text(1), "Sunny day");
  expectOurAgentEverywhere(w.standIn);
}

TEST(CloudPages, FlickrSignsInOnItsLoopbackPortAndEverySignatureCounts) {
  CloudWindow w;
  w.standIn.seed(flickrSeed(w.standIn));
  w.browser.watchPort = 8880;
  w.button("flickrConnectBtn")->click();
  EXPECT_EQ(w.caption("flickrConnectBtn"), "DisConnect");
  ASSERT_TRUE(waitFor([&] { return w.caption("flickrConnectBtn") == "Disconnect"; }));
  ASSERT_TRUE(waitFor([&] { return w.list("ListVewSets")->topLevelItemCount() == 1; }));
  EXPECT_EQ(w.browser.listening, QStringList({"127.0.0.1"}));
  const QMap<QString, QString> kept = TokenFile(w.path("flickr.ini")).load();
  EXPECT_TRUE(kept.value("access_token").startsWith("flickr-access"));
  EXPECT_FALSE(kept.value("token_secret").isEmpty());
  EXPECT_EQ(unixMode(w.path("flickr.ini")), 0600);

  // The stand-in takes a call only with the right signature.
  brontel::cloud::CloudNetwork network;
  ASSERT_TRUE(network.setExtraCaFile(cloud_tests::caFile(), nullptr));
  // Both rounds use the same key and token and differ only in the consumer secret. The right one
  // names the user, the wrong one must be refused; otherwise the Flickr tests would prove nothing
  // about signing.
  for (const char* secret : {"flickr-secret", "wrong-secret"}) {
    brontel::cloud::FlickrClient client(network, w.standIn.base + "/flickr/services", w.standIn.base + "/flickr/services");
    client.setConsumer("flickr-key", secret);
    client.setToken(kept.value("access_token"), kept.value("token_secret"));
    bool done = false;
    QString user, error;
    client.testLogin([&](const QString& u, const QString& e) {
      user = u;
      error = e;
      done = true;
    });
    // The callback writes to this round's local variables by reference, so the round has to wait
    // for it before going on.
    ASSERT_TRUE(waitFor([&] { return done; }));
    if (QByteArray(secret) == "flickr-secret")
      EXPECT_EQ(user, "1234@N01") << error.toStdString();
    else
      EXPECT_EQ(error, "Invalid signature");
  }
}

// Twelve feed entries, more than the ten the page is expected to show, and an album with one
// unnamed and one named photo. The number i appears in the name, the text and the like count, so a
// row can be matched to its entry.
QJsonObject facebookSeed(const StandIn& s) {
  QJsonArray feed;
  for (int i = 0; i < 12; ++i) {
    // The day is 1 + i % 9, which stays one digit after the fixed zero: i = 8 gives 09 and i = 9
    // starts again at 01.
    QJsonObject item{{"id", QString("f%1").arg(i)},
                     {"created_time", "2026-12-0" + QString::number(1 + i % 9) + "T08:30:00+0000"},
                     {"from", QJsonObject{{"name", "Friend " + QString::number(i)}}},
                     {"likes", QJsonObject{{"summary", QJsonObject{{"total_count", i}}}}}};
    // Odd entries have only a story and even ones only a message, so both sources of the text
    // column are covered.
    if (i % 2) item.insert("story", "Story " + QString::number(i));
    else item.insert("message", "Message " + QString::number(i));
    feed.append(item);
  }
  return {{"fb_albums", QJsonArray{QJsonObject{
                            {"id", "al1"}, {"name", "Summer"}, {"updated_time", "2026-06-01T10:00:00+0000"},
                            {"cover", "cover.png"},
                            {"photos", QJsonArray{QJsonObject{{"id", "ph1"}, {"created_time", "2026-06-01T10:00:00+0000"},
                                                              {"images", QJsonArray{QJsonObject{{"source", s.base + "/media/one.png"}}}}},
                                                  QJsonObject{{"id", "ph2"}, {"name", "Beach day"},
                                                              {"created_time", "2026-06-02T10:00:00+0000"},
                                                              {"images", QJsonArray{QJsonObject{{"source", s.base + "/media/one.png"}}}}}}}}}},
          {"fb_feed", feed},
          {"media", QJsonObject{{"one.png", media(png(Qt::magenta))}, {"cover.png", media(png(Qt::cyan))}}}};
}

// The service redirects to its success page instead of a loopback port, so the program's watch has
// to recognise that address in the browser. Then the page is switched to the feed and back, and a
// picture is received and sent.
TEST(CloudPages, FacebookSignsInThroughTheSuccessAddressAndSwitchesToTheFeed) {
  CloudWindow w;
  w.standIn.seed(facebookSeed(w.standIn));
  brontel::FacebookPage* page = w.tab()->facebook();
  w.button("FBConnectBtn")->click();
  // Waits for the photos and for an idle page, since the rest of the page may still be filling
  // when the photo rows appear.
  ASSERT_TRUE(waitFor([&] { return w.list("CloudListView4")->topLevelItemCount() == 2 && !page->busy(); }));
  EXPECT_TRUE(w.window->FCONNECTED_FLG);
  EXPECT_EQ(page->account(), "Test User");
  EXPECT_EQ(w.caption("FBConnectBtn"), "Disconnect");
  EXPECT_TRUE(TokenFile(w.path("facebook.ini")).load().value("access_token").startsWith("fb-access"));
  EXPECT_EQ(w.list("CloudListView3")->topLevelItem(0)->text(0), "Summer");
  // ph1 was seeded without a name, so its row shows the fallback text.
  EXPECT_EQ(w.list("CloudListView4")->topLevelItem(0)->text(0), "No Description");
  EXPECT_EQ(w.list("CloudListView4")->topLevelItem(1)->text(0), "Beach day");
  EXPECT_TRUE(w.prompter.messages.isEmpty());
  // "user_photos" is asked once.
  const QString scope = QUrlQuery(w.browser.urls.value(0)).queryItemValue("scope", QUrl::FullyDecoded);
  EXPECT_EQ(scope.count("user_photos"), 1);

  w.button("FBFeedBtn")->click();
  ASSERT_TRUE(waitFor([&] { return !page->busy(); }));
  QTreeWidget* feed = w.list("CloudListView1");
  EXPECT_FALSE(feed->isHidden());
  EXPECT_TRUE(w.list("CloudListView3")->isHidden());
  EXPECT_EQ(w.caption("FBFeedBtn"), "Albums");
  // Ten rows from the twelve seeded entries.
  ASSERT_EQ(feed->topLevelItemCount(), 10);
  // Row 1 comes from i = 1: one like, "Friend 1" and, as i is odd, its story. Row 0 has a message
  // instead.
  EXPECT_EQ(feed->topLevelItem(1)->text(0), "1");
  EXPECT_EQ(feed->topLevelItem(1)->text(1), "Friend 1");
  EXPECT_EQ(feed->topLevelItem(1)->text(2), "Story 1");
  EXPECT_EQ(feed->topLevelItem(0)->text(2), "Message 0");
  // The date is shown with the day before the month, and without seconds.
  EXPECT_EQ(feed->topLevelItem(0)->text(3), "01/12/2026 08:30");
  w.button("FBFeedBtn")->click();
  // A second click goes back to the albums and hides the feed again.
  EXPECT_EQ(w.caption("FBFeedBtn"), "Load Feed");
  EXPECT_TRUE(feed->isHidden());

  w.select(w.list("CloudListView4"), 1);
  ASSERT_TRUE(waitFor([&] { return !w.panel()->received().isNull(); }));
  EXPECT_EQ(w.panel()->Edit14(), "Beach day");

  QImage toSend(20, 20, QImage::Format_RGB32);
  toSend.fill(Qt::black);
  w.panel()->setToSend(toSend, "night.jpg");
  w.button("FBUploadBtn")->click();
  ASSERT_TRUE(waitFor([&] { return !w.prompter.messages.isEmpty(); }));
  EXPECT_EQ(w.prompter.texts(), QStringList({"Photo to Send successfully uploaded to facebook."}));
  expectOurAgentEverywhere(w.standIn);
}

TEST(CloudPages, FacebookErrorsWhileFillingAfterSignInAreNotShown) {
  CloudWindow w;
  w.standIn.seed(facebookSeed(w.standIn));
  // Set before the click, so that the album request made while the page fills is the one to fail.
  w.standIn.failNext("/facebook/v2/me/albums");
  w.button("FBConnectBtn")->click();
  // The feed still reaches its ten rows, so one failed request must not stop the rest of the
  // filling.
  ASSERT_TRUE(waitFor([&] { return w.window->FCONNECTED_FLG && w.list("CloudListView1")->topLevelItemCount() == 10; }));
  ASSERT_TRUE(w.idle(w.tab()->facebook()));
  EXPECT_TRUE(w.prompter.messages.isEmpty());
  // The failure shows only as an empty album list, with no message to the user.
  EXPECT_EQ(w.list("CloudListView3")->topLevelItemCount(), 0);
}

// Saves one received picture under several chosen names, then cancels a dialog on another page to
// show that the pages share the last folder.
TEST(CloudPanel, DownloadsKeepTheirNameRulesAndTheNextDialogStartsWhereTheLastSaved) {
  CloudWindow w(false);
  QImage received(12, 12, QImage::Format_RGB32);
  received.fill(Qt::green);
  w.panel()->setReceived(received);
  w.panel()->setEdit14("beach");
  const QString dir = w.path("pics");
  QDir().mkpath(dir + "/my.pics");
  // Each pair is the name chosen and the file expected. A name without a dot gets ".jpg", the
  // space after "beach.png " is dropped, and in the last case the dot in "my.pics" is enough for
  // no ending to be added. That case has to stay last, because the checks below expect its folder
  // to be the remembered one.
  const std::pair<QString, QString> cases[] = {
      {dir + "/beach", dir + "/beach.jpg"},
      {dir + "/beach.png ", dir + "/beach.png"},
      {dir + "/my.pics/beach", dir + "/my.pics/beach"},
  };
  for (const auto& [chosen, written] : cases) {
    // Queues the answer that the next file dialog will give.
    w.prompter.files << chosen;
    w.tab()->google()->GDownloadBtnClick();
    EXPECT_TRUE(QFileInfo::exists(written)) << written.toStdString();
    EXPECT_EQ(w.find<QLabel>("Label24")->text(), written);
  }
  EXPECT_EQ(w.window->WKDWNLD_PATH, dir + "/my.pics/");
  // The next dialog starts there; cancelling it writes nothing and moves nothing.
  w.tab()->facebook()->FBDownloadBtnClick();
  // The offered name is the remembered folder, the text of Edit14 and ".jpg".
  EXPECT_EQ(w.prompter.saveDialogs.last().path, dir + "/my.pics/beach.jpg");
  EXPECT_EQ(w.prompter.saveDialogs.last().caption, "Save Photo from Social Network");
  EXPECT_EQ(w.prompter.saveDialogs.last().offeredFilter,
            brontel::cloud::filterAt(brontel::cloud::qtFilter(w.window->WKFILTER), 3));
  EXPECT_EQ(w.window->WKDWNLD_PATH, dir + "/my.pics/");
  // Only the file from the loop above is there, so the cancelled dialog wrote nothing.
  EXPECT_EQ(QDir(dir + "/my.pics").entryList(QDir::Files), QStringList({"beach"}));
}

// Adds the received picture to an album under a name already taken, under a new one, and under
// names that must be refused.
TEST(CloudPanel, AddKeepsAnExistingFileAndNeverLeavesTheReceivedFolder) {
  CloudWindow w(false);
  QImage received(12, 12, QImage::Format_RGB32);
  received.fill(Qt::green);
  w.panel()->setReceived(received);
  auto* albums = w.find<QComboBox>("CMBALBUMS2");
  albums->clear();
  albums->addItems({"Trip", "Holiday"});
  // Index 1 is the second entry, "Holiday", which is the album read back below.
  w.panel()->CMBALBUMS2Change(1);
  const QString folder = w.window->SAVETOFLDR;
  QDir().mkpath(folder);
  const QString existing = QDir(folder).filePath("old.jpg");
  // The text is no picture and the file gets an old date, so if Add wrote to it the content or the
  // time would give it away.
  testing_support::writeFile(existing, "not really a picture");
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime stamp = QDateTime::fromString("2020-01-02T03:04:05", Qt::ISODate);
  // Qt can set a file's time only while the file is open.
  ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  f.close();

  w.panel()->setEdit14("old.jpg");
  w.button("CAddAlbBtn")->click();
  w.panel()->setEdit14("fresh");
  w.button("CAddAlbBtn")->click();
  // The existing file stays untouched, yet it is added to the album next to the newly written
  // fresh.jpg.
  EXPECT_EQ(QFileInfo(existing).lastModified(), stamp);
  EXPECT_EQ(testing_support::readFile(existing), "not really a picture");
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("fresh.jpg")));
  QStringList added;
  for (const auto& item : w.window->organize()->organizer().itemsOf("Photo Albums", "Holiday")) added << item.filePath;
  // Sorted because the order in the album doesn't matter here; within one folder "fresh.jpg" comes
  // before "old.jpg".
  added.sort();
  EXPECT_EQ(added, QStringList({QDir(folder).filePath("fresh.jpg"), existing}));

  // A name that leads out of the folder, an empty one and one with a subfolder. Each has to give
  // exactly one message.
  for (const char* name : {"../x", "", "a/b.jpg"}) {
    w.prompter.messages.clear();
    w.panel()->setEdit14(name);
    w.button("CAddAlbBtn")->click();
    EXPECT_EQ(w.prompter.messages.size(), 1) << name;
  }
  // Looks for the file both with and without the ".jpg" that a name without an ending can be
  // given.
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("../x.jpg")));
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("../x")));
}

// Covers three ways to fill the picture to send: the Move button, a click on Image6 and the Open
// dialog.
TEST(CloudPanel, MoveCopiesTheReceivedPictureAndOpenLoadsThePictureToSend) {
  CloudWindow w(false);
  QImage received(12, 12, QImage::Format_RGB32);
  received.fill(Qt::green);
  w.panel()->setReceived(received);
  w.panel()->setEdit14("lake.jpg");
  w.button("CldMovBtn")->click();
  EXPECT_EQ(w.panel()->toSend(), received);
  EXPECT_EQ(w.panel()->Edit13C(), "lake.jpg");

  // A new name, so the next check can tell the click on the picture from the button press before
  // it.
  w.panel()->setEdit14("other.jpg");
  auto* image6 = w.find<QLabel>("Image6");
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers the event before it returns and does not take ownership, so the event can
  // live on the stack.
  QCoreApplication::sendEvent(image6, &release);
  EXPECT_EQ(w.panel()->Edit13C(), "other.jpg");

  // The file name starts with a space on purpose; the caption is expected without it.
  const QString file = w.path(" opened.png");
  testing_support::writeFile(file, png(Qt::red));
  w.prompter.files << file;
  w.button("CldOpenBtn")->click();
  EXPECT_EQ(w.panel()->Edit13C(), "opened.png");
  EXPECT_EQ(w.panel()->toSend().pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(w.prompter.lastSelectedFilter.left(4), "Jpg ");
}

// The window's sharing settings: this access code, peers looked for on loopback at port.
std::function<void(CloudWindow&)> sharingOnLoopback(quint16 port, const QString& code) {
  // Values are captured by copy, because CloudWindow runs the function later. The QSettings object
  // writes its file when it goes out of scope, so Secrets.ini is complete before the window
  // starts.
  return [port, code](CloudWindow& c) {
    QSettings ini(c.path("Secrets.ini"), QSettings::IniFormat);
    ini.setValue("Network/AccessCode", code);
    ini.setValue("Network/DiscoveryScope", "loopback");
    ini.setValue("Network/DiscoveryPort", port);
  };
}

// Another program of ours on loopback that proves the given access code.
struct LoopbackPeer {
  // The access code, the temporary folder and the profile are set up before the manager is
  // enabled, so the peer doesn't appear on the network half prepared.
  LoopbackPeer(quint16 port, const QString& code)
      : manager("Lumadexia", {port, true, 300}), profile(&manager, "LumadexiaApp1:Bo 7", "a") {
    manager.setPasswordSource([code](const QString&) { return code; });
    manager.setTemporaryFolder(temp.path());
    profile.setEnabled(true);
    manager.setEnabled(true);
  }
  // Members are destroyed in reverse order: the profile goes before the manager it points to, and
  // the temporary folder goes last, after both that may use it.
  QTemporaryDir temp;
  tethering::Manager manager;
  tethering::AppProfile profile;
};

// Connects the window with a peer that has the same access code, then checks that the picture sent
// is the one that arrives.
TEST(CloudPanel, SendHandsThePictureToSendToTheConnectedPeer) {
  // Not the port of the next test, so the two can't find each other's programs.
  const quint16 port = 47910;
  CloudWindow w(true, sharingOnLoopback(port, "1234"));
  // Another program of ours on loopback, with the same access code.
  LoopbackPeer peer(port, "1234");
  tethering::Manager& manager = peer.manager;
  tethering::AppProfile& profile = peer.profile;
  w.window->show();
  // Both ends have to see the connection: the window reports Connected and the peer lists one
  // remote profile.
  ASSERT_TRUE(waitFor([&] { return w.window->Connected && manager.remoteProfiles().size() == 1; }));

  // A connect to a service makes Send available.
  Tokens stored;
  stored.access = "fb-stored";
  QString error;
  ASSERT_TRUE(TokenStore(w.path("facebook.ini"), "facebook").save(stored, &error));
  w.button("FBConnectBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.window->FCONNECTED_FLG; }));
  ASSERT_TRUE(w.button("CldSndBtn")->isEnabled());

  QImage toSend(16, 12, QImage::Format_RGB32);
  toSend.fill(Qt::darkCyan);
  w.panel()->setToSend(toSend, "cyan.jpg");
  QByteArray arrived;
  QObject::connect(&profile, &tethering::AppProfile::resourceReceived,
                   [&](const tethering::ReceivedResource& r) {
                     // The stream can be missing, and it is read here, while the resource is being
                     // handed over.
                     if (r.stream) arrived = r.stream->readAll();
                   });
  w.button("CldSndBtn")->click();
  ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
  // Decoded again and compared by size and one pixel, so the test doesn't depend on the file
  // format used for sending.
  const QImage received = QImage::fromData(arrived);
  EXPECT_EQ(received.size(), toSend.size());
  EXPECT_EQ(received.pixel(3, 3), QColor(Qt::darkCyan).rgb());
}

TEST(CloudPanel, ASendThatNoPeerAnswersTellsTheSender) {
  // Another program on loopback, but with a different access code, and then none set at all.
  const quint16 port = 47912;
  // First a code that differs from the peer's "9999", then an empty one. Each round builds its own
  // window and peer, and the messages expected at the end differ.
  for (const char* code : {"1234", ""}) {
    SCOPED_TRACE(code);
    CloudWindow w(true, sharingOnLoopback(port, code));
    LoopbackPeer peer(port, "9999");
    tethering::AppProfile& profile = peer.profile;
    bool arrived = false;
    QObject::connect(&profile, &tethering::AppProfile::resourceReceived,
                     [&](const tethering::ReceivedResource&) { arrived = true; });
    // Created before the window is shown, so that no finished search is missed.
    QSignalSpy discovered(static_cast<tethering::Manager*>(w.window->TethMangr1()),
                          &tethering::Manager::endManagersDiscovery);
    w.window->show();
    // The other program is found on the network, but it cannot prove the code.
    if (!QString(code).isEmpty()) {
      // Each recorded signal carries the list of managers found. Waiting for a list with an entry
      // makes sure the peer was really seen, so that the refusal below comes from the code and not
      // from an absent peer.
      ASSERT_TRUE(waitFor([&] {
        for (const QList<QVariant>& found : discovered)
          if (!found.value(0).value<QList<tethering::RemoteManager>>().isEmpty()) return true;
        return false;
      }));
    }

    Tokens stored;
    stored.access = "fb-stored";
    QString error;
    ASSERT_TRUE(TokenStore(w.path("facebook.ini"), "facebook").save(stored, &error));
    w.button("FBConnectBtn")->click();
    ASSERT_TRUE(waitFor([&] { return w.window->FCONNECTED_FLG; }));
    ASSERT_TRUE(w.button("CldSndBtn")->isEnabled());
    QImage toSend(16, 12, QImage::Format_RGB32);
    toSend.fill(Qt::darkCyan);
    w.panel()->setToSend(toSend, "cyan.jpg");
    // Leaves only what Send itself says to be counted.
    w.prompter.messages.clear();
    w.button("CldSndBtn")->click();
    // Checked without waiting, so the sender has to be told before the click returns.
    ASSERT_EQ(w.prompter.texts().size(), 1);
    const QString told = w.prompter.texts().first();
    EXPECT_TRUE(told.startsWith("Nothing was sent.")) << told.toStdString();
    // With no code the message says that none is set; with a different one it speaks of using the
    // same code.
    EXPECT_TRUE(told.contains(QString(code).isEmpty() ? "No access code is set" : "same access code"))
        << told.toStdString();
    EXPECT_FALSE(arrived);
  }
}

}  // namespace
