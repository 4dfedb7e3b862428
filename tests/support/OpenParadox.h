#pragma once
// A Paradox table opened as the Database tab opens one: its folder is the connection, the
// table is named by its file.
#include <QFileInfo>
#include <QString>
#include <memory>

#include "platform/db/Connection.h"

namespace testing_support {

inline std::unique_ptr<db::Table> openParadox(const QString& file, QString* error) {
  db::Refusal why;
  auto c = db::connect({"DriverID=ODBC", "Database=" + QFileInfo(file).path()}, &why);
  if (!c) {
    *error = why.message;
    return nullptr;
  }
  return c->open(QFileInfo(file).fileName(), error);
}

}  // namespace testing_support
