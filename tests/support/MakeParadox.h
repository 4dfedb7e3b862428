#pragma once
// Paradox tables for tests, written with pxlib itself (the test target links pxlib).
#include <gtest/gtest.h>
extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <cstdlib>

namespace testing_support {

// A table of two fields, an alpha name of 10 characters and a long quantity, one record per
// name with the quantities 5, 6, 7 ... in order.
inline void makeParadox(const QString& file, const char* nameField, const char* qtyField,
                        const QStringList& names) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  // pxlib takes the field array and names over and frees them with its own allocator.
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "fields"));
  fields[0] = {PX_strdup(doc, nameField), pxfAlpha, 10, 0};
  fields[1] = {PX_strdup(doc, qtyField), pxfLong, 4, 0};
  ASSERT_EQ(PX_create_file(doc, fields, 2, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  for (int i = 0; i < names.size(); ++i) {
    char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
    QByteArray name = names[i].toLatin1();
    PX_put_data_alpha(doc, data, 10, name.data());
    PX_put_data_long(doc, data + 10, 4, 5 + i);
    PX_put_record(doc, data);
    free(data);
  }
  PX_close(doc);
  PX_delete(doc);
}

// A table of an alpha name of 10 characters and a memo field of 40 bytes, one record per
// (name, memo) pair. Paradox keeps a memo's first bytes in the record itself; memos short
// enough to fit there need no ".MB" file, so none is written.
inline void makeParadoxMemo(const QString& file, const QList<QPair<QByteArray, QByteArray>>& rows) {
  constexpr int kMemo = 40;
  PX_boot();
  pxdoc_t* doc = PX_new();
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "fields"));
  fields[0] = {PX_strdup(doc, "Name"), pxfAlpha, 10, 0};
  fields[1] = {PX_strdup(doc, "Notes"), pxfMemoBLOb, kMemo, 0};
  ASSERT_EQ(PX_create_file(doc, fields, 2, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  for (auto [name, memo] : rows) {
    ASSERT_LE(memo.size(), kMemo - 10) << "a longer memo would need the .MB file";
    char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
    PX_put_data_alpha(doc, data, 10, name.data());
    ASSERT_EQ(PX_put_data_blob(doc, data + 10, kMemo, memo.data(), int(memo.size())), 0);
    PX_put_record(doc, data);
    free(data);
  }
  PX_close(doc);
  PX_delete(doc);
}

}  // namespace testing_support
