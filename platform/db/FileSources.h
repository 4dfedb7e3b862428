#pragma once
#include "platform/db/Connection.h"

namespace db {

// Sources that hold one table per file (record files, dBase, Paradox) or a fixed set of them
// (Access, workbooks). Each is a Connection made by connect().
std::unique_ptr<Connection> connectCds(const Params& params, Refusal* why);
std::unique_ptr<Connection> connectDbf(const Params& params, Refusal* why);
std::unique_ptr<Connection> connectParadox(const Params& params, Refusal* why);
std::unique_ptr<Connection> connectAccess(const Params& params, Refusal* why);
std::unique_ptr<Connection> connectWorkbook(const Params& params, Refusal* why);

}  // namespace db
