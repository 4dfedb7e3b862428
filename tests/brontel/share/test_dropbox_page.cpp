/*
 * Drives the Dropbox page of a started window through its buttons and tree, against an account on
 * a local server. Two clients reach that account: the page's own, which is under test, and remote,
 * with which the fixture seeds files and looks at the outcome independently of the tree. Answers
 * for file dialogs and text boxes are queued in the prompter before the click that opens them.
 * Work goes on after a click returns, so a test waits for a tree item, a message or idle() before
 * its next step.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "brontel/share/CloudPanel.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/DropboxPage.h"
#include "brontel/share/cloud/CloudRules.h"
#include "brontel/share/cloud/DropboxClient.h"
#include "brontel/share/cloud/TokenStore.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/brontel/share/CloudStandIn.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

namespace {

using brontel::DropboxPage;
using brontel::cloud::DropboxClient;
using brontel::cloud::DropboxEntry;
using brontel::cloud::TokenFile;
using cloud_tests::waitFor;

// One flat colour in a lossless format, so a single pixel is enough to recognise the picture
// later, and encoding the same colour again gives the size to expect. The bytes are PNG whatever
// name they are uploaded under.
QByteArray png(QColor colour) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A window connected to an account on the stand-in holding /Pics (photo.JpEg, photo.gif) and
// /notes.txt.
struct DropboxWindow : brontel_tests::StartedWindow {
  cloud_tests::StandIn standIn;
  cloud_tests::StandInBrowser browser;
  DropboxClient remote{standIn.base, standIn.base};

  DropboxWindow() {
    EXPECT_TRUE(start());
    standIn.configure(window->secrets());
    QString error;
    EXPECT_TRUE(remote.setExtraCaFile(cloud_tests::caFile(), &error));
    remote.setAccessToken("test-token");
    run([&](auto done) { remote.createFolder("/Pics", done); });
    const std::pair<const char*, QByteArray> files[] = {
        {"/Pics/photo.JpEg", png(Qt::darkRed)}, {"/Pics/photo.gif", "GIF89a not really"}, {"/notes.txt", "some notes\n"}};
    // Every file goes through the same seed.bin, which works because run() waits for each upload
    // to finish before the next round overwrites it.
    for (const auto& [remotePath, bytes] : files) {
      const QString local = path("seed.bin");
      testing_support::writeFile(local, bytes);
      run([&](auto done) { remote.upload(local, remotePath, done); });
    }
  }
  // Expects success itself, so a step that fails while the account is being seeded is reported
  // here and not as a puzzling failure later.
  void run(const std::function<void(DropboxClient::Done)>& call) {
    bool finished = false;
    QString error;
    call([&](const QString& e) {
      error = e;
      finished = true;
    });
    EXPECT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(error, "");
  }
  // Asks the account directly, so the names are those the service holds, whatever the page's tree
  // shows at that moment.
  QStringList remoteNames(const QString& folder) {
    QStringList names;
    bool finished = false;
    remote.listFolder(folder, [&](const QList<DropboxEntry>& entries, const QString&) {
      for (const DropboxEntry& e : entries) names << e.name;
      finished = true;
    });
    EXPECT_TRUE(waitFor([&] { return finished; }));
    return names;
  }
  DropboxPage* page() const { return window->cloud()->dropbox(); }
  QTreeWidget* tree() const { return find<QTreeWidget>("TreeView4"); }
  QPushButton* button(const char* name) const { return find<QPushButton>(name); }
  QString label(const char* name) const { return find<QLabel>(name)->text(); }
  bool idle() { return waitFor([&] { return !page()->busy(); }); }
  // Connects with the stored token; the tree is filled.
  void connectStored() {
    brontel::cloud::Tokens t;
    t.access = "test-token";
    QString error;
    ASSERT_TRUE(brontel::cloud::TokenStore(path("dropbox.ini"), "dropbox").save(t, &error));
    button("DBConnectBtn")->click();
    ASSERT_TRUE(waitFor([&] { return item("/notes.txt") != nullptr; }));
    ASSERT_TRUE(idle());
  }
  // Searches all levels of the tree and compares the whole path, case included. A null result also
  // serves the tests as the sign that an entry has not been loaded yet.
  QTreeWidgetItem* item(const QString& remotePath) const {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if (DropboxPage::entryOf(*it).path == remotePath) return *it;
    return nullptr;
  }
  // setCurrentItem alone does not emit itemClicked, so the signal is sent by hand to give the page
  // what a mouse click would.
  void select(const QString& remotePath) {
    QTreeWidgetItem* node = item(remotePath);
    ASSERT_NE(node, nullptr) << remotePath.toStdString();
    tree()->setCurrentItem(node);
    emit tree()->itemClicked(node, 0);
  }
};

TEST(DropboxPage, StoredTokensFillTheTreeAndDisconnectKeepsThem) {
  DropboxWindow w;
  w.connectStored();
  EXPECT_EQ(w.button("DBConnectBtn")->text(), "DisConnect");
  for (const char* name : {"DBCrtFolderBtn", "DBDownloadBtn", "DBUploadBtn"})
    EXPECT_TRUE(w.button(name)->isEnabled()) << name;
  ASSERT_NE(w.item("/Pics/photo.gif"), nullptr);
  EXPECT_EQ(w.item("/Pics/photo.gif")->parent(), w.item("/Pics"));
  EXPECT_EQ(w.browser.opened, 0);

  // The same button now disconnects; the token file has to survive this so that the next
  // connection needs no sign-in.
  w.button("DBConnectBtn")->click();
  EXPECT_EQ(w.button("DBConnectBtn")->text(), "Connect");
  EXPECT_FALSE(w.button("DBUploadBtn")->isEnabled());
  EXPECT_EQ(TokenFile(w.path("dropbox.ini")).load().value("access_token"), "test-token");
}

TEST(DropboxPage, SignsInWhenNoTokenIsStored) {
  DropboxWindow w;
  // Set before the click, because the sign-in opens the browser during the connection. The check
  // below accepts one listening address only, the loopback one.
  w.browser.watchPort = 8887;
  w.button("DBConnectBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.item("/notes.txt") != nullptr; }));
  ASSERT_TRUE(w.idle());
  EXPECT_EQ(w.browser.opened, 1);
  EXPECT_EQ(w.browser.listening, QStringList({"127.0.0.1"}));
  EXPECT_EQ(w.button("DBConnectBtn")->text(), "DisConnect");
  EXPECT_TRUE(w.button("DBUploadBtn")->isEnabled());
  EXPECT_TRUE(TokenFile(w.path("dropbox.ini")).load().value("access_token").startsWith("dropbox-access"));
}

TEST(DropboxPage, PicturesArePreviewedThroughATemporaryLinkOthersOnlyShowDetails) {
  DropboxWindow w;
  w.connectStored();
  w.select("/Pics/photo.JpEg");
  ASSERT_TRUE(waitFor([&] { return !w.window->cloud()->panel()->received().isNull(); }));
  ASSERT_TRUE(w.idle());
  EXPECT_EQ(w.window->cloud()->panel()->received().pixel(0, 0), QColor(Qt::darkRed).rgb());
  EXPECT_EQ(w.window->cloud()->panel()->Edit14(), "photo.JpEg");
  EXPECT_EQ(w.label("FileName"), "photo.JpEg");
  EXPECT_EQ(w.label("Size"), QString::number(png(Qt::darkRed).size()));
  // The service sends no creation time: the modification time stands in.
  EXPECT_EQ(w.label("Created"),
            brontel::cloud::createdText({}, QDateTime::fromString("2026-03-14T22:05:07Z", Qt::ISODate)));
  EXPECT_EQ(w.standIn.count("/2/files/get_temporary_link"), 1);
  for (const QJsonObject& e : w.standIn.log()) EXPECT_FALSE(e.value("path").toString().contains("sharing"));

  // The cache key changes whenever an image is replaced or altered, so an equal key later proves
  // that the preview was left alone, which comparing pixels could not tell from a reload of the
  // same picture.
  const qint64 shown = w.window->cloud()->panel()->received().cacheKey();
  w.select("/Pics/photo.gif");
  ASSERT_TRUE(w.idle());
  EXPECT_EQ(w.label("FileName"), "photo.gif");
  EXPECT_EQ(w.window->cloud()->panel()->received().cacheKey(), shown);
  EXPECT_EQ(w.standIn.count("/2/files/get_temporary_link"), 1);
}

TEST(DropboxPage, WithoutALinkThePreviewIsDownloadedBesideTheUsersOwnFiles) {
  DropboxWindow w;
  w.connectStored();
  const QString folder = w.window->WKDWNLD_PATH;
  ASSERT_TRUE(QDir().mkpath(folder));
  // A picture of the user's own under the name the preview uses is never replaced.
  testing_support::writeFile(QDir(folder).filePath("a.jpg"), "the user's own");
  // The first round finds a.jpg taken and has to write a-2.jpg. The second has to recognise
  // a-2.jpg as its own and overwrite it; a version that merely looked for a free name would go on
  // to a-3.jpg.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Clearing the picture makes the wait below see this round's preview and not the last one.
    // Selecting the folder in between makes the photo a new selection again in the second round.
    w.window->cloud()->panel()->setReceived({});
    w.select("/Pics");
    w.standIn.failNext("/2/files/get_temporary_link");
    w.select("/Pics/photo.JpEg");
    ASSERT_TRUE(waitFor([&] { return !w.window->cloud()->panel()->received().isNull(); }));
    ASSERT_TRUE(w.idle());
    EXPECT_EQ(w.window->cloud()->panel()->received().pixel(0, 0), QColor(Qt::darkRed).rgb());
    EXPECT_EQ(testing_support::readFile(QDir(folder).filePath("a.jpg")), "the user's own");
    // The preview's own file is the one a later preview replaces.
    EXPECT_EQ(QFileInfo(QDir(folder).filePath("a-2.jpg")).size(), png(Qt::darkRed).size());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("a-3.jpg")));
    EXPECT_FALSE(QFileInfo::exists(QDir(w.window->TEMP_PATH).filePath("a.jpg")));
  }
}

TEST(DropboxPage, DownloadOffersTheFilterOfItsKindAndOpensTheFileAfterwards) {
  DropboxWindow w;
  w.connectStored();
  const QString before = w.window->DOCFILE;
  const QString target = w.path("down/notes.txt");
  QDir().mkpath(w.path("down"));
  w.select("/notes.txt");
  w.button("DBDownloadBtn")->click();  // cancelled
  EXPECT_EQ(w.window->DOCFILE, before);
  EXPECT_FALSE(QFileInfo::exists(target));
  const auto offered = w.prompter.saveDialogs.last();
  EXPECT_TRUE(offered.filter.endsWith("All Files (*)")) << offered.filter.toStdString();
  EXPECT_TRUE(offered.offeredFilter.startsWith("Icon ")) << offered.offeredFilter.toStdString();
  EXPECT_EQ(offered.path, w.window->WKDWNLD_PATH + "notes.txt");
  // Taken after the notes.txt dialog, so the comparison at the end covers the later dialogs,
  // including the one for a photo.
  const QString shared = w.window->WKFILTER;

  w.prompter.files << target;
  w.button("DBDownloadBtn")->click();
  ASSERT_TRUE(waitFor([&] { return !w.prompter.messages.isEmpty(); }));
  EXPECT_EQ(w.prompter.texts(), QStringList({"File notes.txt downloaded"}));
  EXPECT_EQ(testing_support::readFile(target), "some notes\n");
  // The file is opened only after the message about the download, hence a second wait.
  EXPECT_TRUE(waitFor([&] { return w.window->DOCFILE == target; }));
  EXPECT_TRUE(w.find<QProgressBar>("ProgressBar1")->isHidden());

  w.select("/Pics/photo.JpEg");
  ASSERT_TRUE(w.idle());
  w.button("DBDownloadBtn")->click();
  EXPECT_TRUE(w.prompter.saveDialogs.last().filter.endsWith("*.wmf *.WMF)"));
  // The shared filter of the photo downloads is the Dropbox dialog's business no more.
  EXPECT_EQ(w.window->WKFILTER, shared);
}

TEST(DropboxPage, UploadsLandInTheChosenFolderAndFoldersWhereTheSelectionSays) {
  DropboxWindow w;
  w.connectStored();
  QStringList files;
  for (const char* name : {"a.png", "b.txt", "c.png"}) {
    files << w.path(name);
    testing_support::writeFile(files.last(), QByteArray(name) == "b.txt" ? QByteArray("text") : png(Qt::blue));
  }
  w.select("/Pics");
  w.prompter.fileLists << files;
  w.button("DBUploadBtn")->click();
  // c.png is the last of the three in the list, so its arrival in the tree is taken as the end of
  // the batch.
  ASSERT_TRUE(waitFor([&] { return w.item("/Pics/c.png") != nullptr; }));
  ASSERT_TRUE(w.idle());
  // Names sort by character code, capitals before small letters: photo.JpEg comes before photo.gif
  // because J is less than g.
  EXPECT_EQ(w.remoteNames("/Pics"), QStringList({"a.png", "b.txt", "c.png", "photo.JpEg", "photo.gif"}));
  EXPECT_EQ(w.window->cloud()->panel()->Edit13C(), "c.png");
  EXPECT_EQ(w.label("ProgressLabel"), "Uploading File - c.png");

  // A file chosen in the tree stands for its folder.
  w.select("/Pics/photo.gif");
  w.prompter.fileLists << QStringList{w.path("a.png")};
  testing_support::writeFile(w.path("d"), png(Qt::white));
  // Replaces the list queued just above, so the dialog returns only d. That name has no extension,
  // and the upload is expected to arrive as d.jpg.
  w.prompter.fileLists.last() = QStringList{w.path("d")};
  w.button("DBUploadBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.item("/Pics/d.jpg") != nullptr; }));

  w.tree()->setCurrentItem(nullptr);
  w.prompter.messages.clear();
  w.button("DBUploadBtn")->click();
  EXPECT_EQ(w.prompter.texts(), QStringList({"Select a Dropbox folder to upload into."}));

  // Folder: at the top when a file is chosen, inside a chosen folder.
  ASSERT_TRUE(w.idle());
  // Folders and uploads treat a chosen file differently: an upload goes into the file's folder, as
  // above, while a new folder goes to the top level.
  w.select("/Pics/photo.gif");
  w.prompter.textAnswers << QString("Top");
  w.window->cloud()->panel()->setEdit14("suggested");
  w.button("DBCrtFolderBtn")->click();
  EXPECT_EQ(w.prompter.textBoxes.last(), QStringList({"Name", "Name for new folder", "suggested"}));
  ASSERT_TRUE(waitFor([&] { return w.item("/Top") != nullptr; }));
  ASSERT_TRUE(w.idle());
  w.select("/Pics");
  w.prompter.textAnswers << QString("Inner");
  w.button("DBCrtFolderBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.item("/Pics/Inner") != nullptr; }));
  ASSERT_TRUE(w.idle());
  // No value stands for a cancelled name box. Nothing may be started then, so busy() is checked
  // straight after the click without a wait.
  w.prompter.textAnswers << std::nullopt;
  w.button("DBCrtFolderBtn")->click();
  EXPECT_FALSE(w.page()->busy());
}

TEST(DropboxPage, LargeUploadsGoInASessionShowProgressAndStop) {
  DropboxWindow w;
  w.connectStored();
  // 3000 bytes exceed the limit of 1000 and are cut by 400 into seven full chunks and a last one
  // of 200. Start and finish take one each, which leaves the six appends counted below.
  w.page()->client()->setSessionLimits(1000, 400);
  QStringList seen;
  // Slots run in the order they were connected. The page has to have set its label before this one
  // reads it, or the text for the last chunk, 3000 of 3000, would never be seen.
  QObject::connect(w.page()->client(), &DropboxClient::transferProgress, w.page(),
                   [&] { seen << w.label("ProgressLabel"); });
  QByteArray big(3000, 'x');
  testing_support::writeFile(w.path("big.bin"), big);
  w.select("/Pics");
  w.prompter.fileLists << QStringList{w.path("big.bin")};
  w.button("DBUploadBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.item("/Pics/big.bin") != nullptr; }));
  EXPECT_TRUE(seen.contains("400 of 3000 uploaded")) << seen.join(", ").toStdString();
  EXPECT_TRUE(seen.contains("3000 of 3000 uploaded"));
  EXPECT_EQ(w.standIn.count("/2/files/upload_session/append_v2"), 6);

  // Stopped after its first chunk: nothing arrives, nothing is said.
  ASSERT_TRUE(w.idle());
  testing_support::writeFile(w.path("stop.bin"), big);
  // Stops through the page and not the client: a stop the user asked for must end without a
  // message, although the upload did not complete.
  QObject::connect(w.page()->client(), &DropboxClient::transferProgress, w.page(), [&] { w.page()->stop(); });
  w.select("/Pics");
  w.prompter.fileLists << QStringList{w.path("stop.bin")};
  w.prompter.messages.clear();
  w.button("DBUploadBtn")->click();
  ASSERT_TRUE(w.idle());
  ASSERT_TRUE(waitFor([&] { return w.item("/Pics/big.bin") != nullptr; }));
  // The tree could lag behind, so the account itself is asked whether the stopped file arrived.
  EXPECT_FALSE(w.remoteNames("/Pics").contains("stop.bin"));
  EXPECT_TRUE(w.prompter.messages.isEmpty());
}

}  // namespace
