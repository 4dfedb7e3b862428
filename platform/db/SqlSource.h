#pragma once
#include <QSqlDatabase>

#include "platform/db/Connection.h"

namespace db {

// SQLite and Firebird through Qt SQL. Each connection has a name of its own, removed with it.
class SqlConnection : public Connection {
 public:
  enum class Engine { Sqlite, Firebird };
  ~SqlConnection() override;

  static std::unique_ptr<SqlConnection> connect(Engine engine, const Params& params, Refusal* why);

  QStringList tables() override;
  std::unique_ptr<Table> open(const QString& table, QString* error) override;
  QString database() const override { return path_; }

 private:
  SqlConnection() = default;
  Engine engine_ = Engine::Sqlite;
  QString name_;
  QString path_;
};

}  // namespace db
