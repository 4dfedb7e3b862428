/*
 * Checks the folder tree model against small folder trees written to disk for each test. The
 * fixture fills a temporary folder, points the model at it and reads rows back as display texts,
 * so order and filtering are compared as plain name lists. Rows below the root appear only after
 * load() on their parent, hence the tests load before they look deeper. One test does without the
 * fixture and writes its names as raw bytes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "brontel/browse/FolderTreeModel.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

using brontel::FolderTreeModel;

namespace {

class FolderTreeModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed case shows that sorting ignores case: byte order would put Sub before empty, while
    // the expected list has empty first. The two dot files must stay out of the listing.
    for (const char* f : {"b.txt", "A.jpg", "c.TIF", ".hidden.txt", "Sub/inner.txt",
                          "Sub/deeper/x.jpg", "empty/.keep"})
      testing_support::writeFile(dir.filePath(QString::fromLatin1(f)), "x");
    ASSERT_TRUE(QFile::link(dir.filePath("b.txt"), dir.filePath("link.txt")));
    model.setRootPath(dir.path());
  }
  // Reads only rows the model already holds and never calls load(), so an unread folder gives an
  // empty list.
  QStringList names(const QModelIndex& parent = {}) {
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
      out << model.index(r, 0, parent).data().toString();
    return out;
  }
  QTemporaryDir dir;
  FolderTreeModel model;
};

}  // namespace

TEST_F(FolderTreeModelTest, FoldersFirstHiddenLeftOutChildrenOnDemand) {
  EXPECT_EQ(names(), QStringList({"empty", "Sub", "A.jpg", "b.txt", "c.TIF", "link.txt"}));
  const QModelIndex sub = model.child({}, "Sub");
  ASSERT_TRUE(sub.isValid());
  EXPECT_TRUE(model.hasChildren(sub));
  EXPECT_EQ(model.rowCount(sub), 0);  // not read until asked
  // The spy starts after the root was read, so it counts only what load(sub) adds: one insertion
  // for both children, and still one after the second load.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.load(sub);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(names(sub), QStringList({"deeper", "inner.txt"}));
  EXPECT_EQ(model.filePath(model.child(sub, "inner.txt")), dir.filePath("Sub/inner.txt"));
  model.load(sub);  // read once only
  EXPECT_EQ(inserted.count(), 1);

  // A folder that holds only hidden entries loses its expander once read.
  const QModelIndex empty = model.child({}, "empty");
  EXPECT_TRUE(model.hasChildren(empty));
  model.load(empty);
  EXPECT_FALSE(model.hasChildren(empty));
  EXPECT_FALSE(model.hasChildren(model.child({}, "b.txt")));
}

TEST_F(FolderTreeModelTest, NameFiltersShowOnlyMatchingFilesButEveryFolder) {
  struct Case { QStringList filters; QStringList shown; };
  const Case cases[] = {
      {{"*.tif", "*.tiff"}, {"empty", "Sub", "c.TIF"}},
      {{"*.*"}, {"empty", "Sub", "A.jpg", "b.txt", "c.TIF", "link.txt"}},
      {{}, {"empty", "Sub", "A.jpg", "b.txt", "c.TIF", "link.txt"}},
      {{"b*"}, {"empty", "Sub", "b.txt"}},
      {{"*.none"}, {"empty", "Sub"}},
  };
  for (const Case& c : cases) {
    // Each pass replaces the filters on the same model, so a case also shows that nothing of the
    // one before lingers. An empty list hides no file.
    model.setNameFilters(c.filters);
    EXPECT_EQ(names(), c.shown) << qPrintable(c.filters.join(u';'));
  }
  model.setNameFilters({"*.jpg"});
  const QModelIndex deeper = model.child(model.child({}, "Sub"), "deeper");
  EXPECT_FALSE(deeper.isValid());  // Sub is not read yet
  model.load(model.child({}, "Sub"));
  // Looked up afresh, since the index taken before Sub was read is invalid.
  model.load(model.child(model.child({}, "Sub"), "deeper"));
  EXPECT_EQ(names(model.child(model.child({}, "Sub"), "deeper")), QStringList({"x.jpg"}));
}

TEST_F(FolderTreeModelTest, ColumnsAndColours) {
  const QModelIndex jpg = model.child({}, "A.jpg");
  const auto cell = [&](int column) {
    return model.index(jpg.row(), column).data().toString();
  };
  EXPECT_EQ(cell(FolderTreeModel::TypeColumn), "JPG File");
  EXPECT_FALSE(cell(FolderTreeModel::ModifiedColumn).isEmpty());
  EXPECT_EQ(model.headerData(FolderTreeModel::SpaceColumn, Qt::Horizontal).toString(),
            "Free Space");
  EXPECT_FALSE(jpg.data(Qt::ForegroundRole).isValid());
  // The callback gets the type text, not the file name; nullopt leaves the role invalid, so the
  // view keeps its own text colour.
  model.colourOf = [](const QString& type) -> std::optional<QColor> {
    if (type == QLatin1String("JPG File")) return QColor(Qt::red);
    return std::nullopt;
  };
  EXPECT_EQ(jpg.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(model.child({}, "Sub").data(Qt::ForegroundRole).isValid());
}

TEST_F(FolderTreeModelTest, AFolderThatCannotBeReadShowsNothing) {
  model.setRootPath(dir.filePath("missing"));
  EXPECT_EQ(model.rowCount(), 0);
  model.setRootPath(QString());
  EXPECT_EQ(model.rowCount(), 0);
}

// Names are bytes: one that is not UTF-8 is shown escaped and marked (and cannot be used), and
// one with a line break stays on one line.
TEST(FolderTreeNames, UndecodableAndMultiLineNamesAreShownOnOneLine) {
  QTemporaryDir dir;
  // The path is built as bytes and opened with fopen, because a lone E9 byte is not valid UTF-8
  // and would not survive a trip through QString.
  const QByteArray base = QFile::encodeName(dir.path()) + '/';
  for (const QByteArray& raw : {QByteArray("caf\xE9.txt"), QByteArray("new\nline.txt"), QByteArray("plain.txt")}) {
    const QByteArray full = base + raw;
    FILE* out = ::fopen(full.constData(), "w");
    ASSERT_NE(out, nullptr) << raw.constData();
    ::fclose(out);
  }
  FolderTreeModel model;
  model.setRootPath(dir.path());
  ASSERT_EQ(model.rowCount(), 3);
  QStringList shown;
  for (int r = 0; r < 3; ++r) shown << model.index(r, 0).data().toString();
  EXPECT_TRUE(shown.contains("caf\\xE9.txt  [name not in UTF-8]")) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains("new\\nline.txt")) << shown.join('|').toStdString();
  for (int r = 0; r < 3; ++r) {
    const QModelIndex i = model.index(r, 0);
    EXPECT_EQ(model.isExact(i), !i.data().toString().startsWith("caf")) << r;
    EXPECT_FALSE(i.data().toString().contains('\n'));
  }
  // The exact multi-line name still leads to its file.
  EXPECT_TRUE(QFileInfo(model.filePath(model.child({}, "new\nline.txt"))).isFile());
}
