#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace vardex::findtypes {

// One option of the find dialog: its button, caption, hint, the extensions its mask is made of
// and the filter entry it hands over. The last option stands for a typed name (no extensions).
struct FindType {
  const char* button;
  const char* caption;
  const char* hint;
  QStringList extensions;
  int entry;
};

const std::vector<FindType>& table();
// The ";"-separated mask of an option: "*." + each extension.
QString maskOf(const FindType& type);

// The volume root of a folder: where a "beginning of disk" find starts.
QString volumeRootOf(const QString& folder);

}  // namespace vardex::findtypes
