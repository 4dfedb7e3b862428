#pragma once
#include <QString>
#include <QStringList>

// The files a dBase or FoxPro table takes along wherever it goes, as the tests of every program
// spell them: each companion extension, with the name in the cases other programs write.
namespace testing_support {

struct CompanionCase {
  const char* name;  // beside the table "x.DBF", as written on disk
  const char* what;  // who writes it so
};

inline const CompanionCase kTableCompanions[] = {
    {"x.DBT", "dBase III and IV memo file"},
    {"x.dbt", "memo file in lower case"},
    {"x.FPT", "FoxPro memo file"},
    {"x.fpt", "FoxPro memo file in lower case"},
    {"X.FPT", "FoxPro memo file under the name in upper case"},
    {"x.Fpt", "memo file in mixed case"},
    {"x.MDX", "dBase IV production index"},
    {"x.mdx", "production index in lower case"},
    {"x.CDX", "FoxPro compound index"},
    {"X.cdx", "compound index in lower case under the name in upper case"},
};

// Files beside a table "x.DBF" that are not its companions.
inline const char* const kNotCompanions[] = {"xy.DBT", "x.DBT.bak", "x.TXT", "x.NDX", "x.dbf.fpt"};

}  // namespace testing_support
