#pragma once
// A SQLite database whose views never end, beside a table that reads: one view never gives its
// first row (it sorts an endless list), the other gives rows without end.
inline constexpr const char kEndlessViewsSql[] =
    "CREATE TABLE kept (v TEXT); INSERT INTO kept VALUES ('still here');"
    "CREATE VIEW sorted AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
    "SELECT x FROM n ORDER BY x DESC;"
    "CREATE VIEW endless AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
    "SELECT x FROM n;";
