#pragma once
// A SQLite database whose views never end, beside a table that reads: one view never gives its
// first row (it sorts an endless list), the other gives rows without end.
inline constexpr const char kEndlessViewsSql[] =
    "CREATE TABLE kept (v TEXT); INSERT INTO kept VALUES ('still here');"
    "CREATE VIEW sorted AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
    "SELECT x FROM n ORDER BY x DESC;"
    "CREATE VIEW endless AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
    "SELECT x FROM n;";
// A view that ends, but whose rows each take a long count to make: a page of it needs seconds,
// far more than a read on the window's thread may take, and far less than a worker's limit.
inline constexpr const char kSlowViewSql[] =
    "CREATE TABLE seeds (v INTEGER); INSERT INTO seeds VALUES (1), (2), (3);"
    "CREATE VIEW slow AS SELECT v, (WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
    "WHERE i < 4000000 + v) SELECT count(*) FROM c) AS n FROM seeds;";
