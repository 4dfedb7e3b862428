// The web pictures window's logic without the window: address kinds, the kept list, names.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "brontel/app/FileTypes.h"
#include "brontel/share/web/WebList.h"

namespace {

TEST(WebList, KindsComeFromTheExtensionWithoutQueryOrCase) {
  using K = brontel::WebKind;
  const struct {
    const char* address;
    K kind;
  } cases[] = {
      {"http://h/a.jpg", K::Picture},      {"http://h/a.PNG", K::Other},  // not the window's list
      {"http://h/a.jpe", K::Picture},      {"http://h/a.ICNS", K::Picture},
      {"http://h/a.wmf", K::Picture},      {"http://h/a.j2k", K::Picture},
      {"http://h/a.jpeg?w=200#x", K::Picture}, {"http://h/a.mp4", K::Media},
      {"http://h/a.MP3", K::Media},        {"http://h/a.avi", K::Other},  // not the window's list
      {"http://h/page.html", K::Other},    {"http://h/noext", K::Other},
      {"http://h.jpg/", K::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(brontel::webAddressKind(QString::fromUtf8(c.address)), c.kind);
  }
  // The whole address is compared without regard to case, host and path alike. The next check
  // shows that .jpg and .jpeg stay different entries although both are pictures.
  EXPECT_TRUE(brontel::isWebAddressListed({"http://H/A.jpg"}, "http://h/a.JPG"));
  EXPECT_FALSE(brontel::isWebAddressListed({"http://h/a.jpg"}, "http://h/a.jpeg"));
}

TEST(WebList, TheListFileIsUtf8WithCrLfAndReadsLfToo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("PictList.ini");
  // The old entry proves that loading replaces what the list held, even when there is no file to
  // read.
  QStringList got{"stale"};
  ASSERT_TRUE(brontel::LoadPictList(path, &got));  // missing: empty
  EXPECT_TRUE(got.isEmpty());

  ASSERT_TRUE(brontel::SavePictList(path, {"http://h/ä.jpg", "http://h/b.mp3"}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Bytes are compared rather than text, so the two-byte UTF-8 form of ä and the CR LF after the
  // last entry both count.
  EXPECT_EQ(f.readAll(), QString("http://h/ä.jpg\r\nhttp://h/b.mp3\r\n").toUtf8());
  f.close();
  ASSERT_TRUE(brontel::SavePictList(path, {}));
  EXPECT_EQ(QFileInfo(path).size(), 0);

  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The blank line must not become an empty entry, nor the final LF a third one.
  f.write("http://h/a.jpg\n\nhttp://h/b.jpg\n");
  f.close();
  ASSERT_TRUE(brontel::LoadPictList(path, &got));
  EXPECT_EQ(got, QStringList({"http://h/a.jpg", "http://h/b.jpg"}));

  // A folder in the file's place: the write fails and says so.
  EXPECT_FALSE(brontel::SavePictList(dir.filePath("no/such/PictList.ini"), {"x"}));
}

TEST(WebList, PicturesAreSaidToBeInTempUnderASafeName) {
  // The name is what follows the last "/", with the query cut off. In the second case that is
  // "..%2F..%2Fevil.jpg", whose encoded slashes could lead out of Temp once decoded, and the fixed
  // name web.jpg takes its place.
  const struct {
    const char* address;
    const char* target;
  } cases[] = {
      {"http://h/x/photo.jpg?size=2", "/data/Temp/photo.jpg"},
      {"http://h/..%2F..%2Fevil.jpg", "/data/Temp/web.jpg"},
      {"photo.jpg", "/data/Temp/photo.jpg"},  // no "/": the whole address
  };
  for (const auto& c : cases)
    EXPECT_EQ(brontel::webPictureTarget("/data", QString::fromUtf8(c.address)), QString::fromUtf8(c.target));
}

}  // namespace
