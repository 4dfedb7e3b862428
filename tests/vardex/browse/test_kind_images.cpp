/*
 * Checks which image number a file gets from its extension, asked with a whole path or with the
 * extension alone. Upper and lower case count the same, and a name without an extension gets the
 * unknown image.
 */
#include <gtest/gtest.h>

#include "vardex/browse/KindImages.h"

using namespace vardex::kindimages;

TEST(KindImages, PathsTakeTheImageOfTheirKind) {
  struct Case {
    QString path;
    int image;
  };
  // "/u/a." ends in its dot, so the extension is empty and the path counts as unknown, just like
  // README. A bare name without a folder works too.
  const QList<Case> cases = {
      {"/p/a.jpg", kPicture},      {"/p/A.PNG", kPicture},
      {"/m/a.wav", kSound},        {"/m/a.aiff", kSound},    // media rows 0 and 5
      {"/m/a.mid", kMusic},        {"/m/a.mp3", kMusic},
      {"/m/a.wma", kMusic},        // rows 9 and 17: the first row decides
      {"/m/a.mp4", kVideo},        {"/m/a.avi", kVideo},     {"/m/a.cda", kVideo},
      {"/t/a.txt", kText},         {"/t/a.csv", kText},      {"/t/a.rtf", kText},
      {"/t/a.htm", kDocument},     {"/t/a.doc", kDocument},  {"/t/a.pdf", kDocument},
      {"/d/a.dbf", kDatabase},     {"/d/a.XLS", kDatabase},
      {"/z/a.zip", kArchive},      {"/z/a.Cab", kArchive},
      {"/u/a.xyz", kUnknown},      {"/u/README", kUnknown},  {"/u/a.", kUnknown},
      {"/my.photos/README", kUnknown},  // a dot in a folder above is no extension
      {"/my.photos/a.mp3", kMusic},      {"b.jpg", kPicture},
  };
  for (const Case& c : cases) EXPECT_EQ(imageForPath(c.path), c.image) << c.path.toStdString();
}

TEST(KindImages, ExtensionsWithOrWithoutDotInAnyCase) {
  for (const QString ext : {".jpg", "JPG", "jpg", ".JpG"}) EXPECT_EQ(imageForExtension(ext), kPicture);
  // Nothing is left once the dot is taken off, so both texts are unknown.
  EXPECT_EQ(imageForExtension(""), kUnknown);
  EXPECT_EQ(imageForExtension("."), kUnknown);
}
