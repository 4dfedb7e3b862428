/*
 * Supplies the fixed choices of the options dialog: folder capacities, looked up by list position
 * or by value, and the file type colours. Each colour entry holds a pointer to a SharedState
 * member, so the same list serves for reading and for changing a colour in a given state.
 */
#include "brontel/app/OptionsChoices.h"

#include <array>

namespace brontel {

namespace {
constexpr std::array<qint64, 10> kCapacities = {2500,  5000,   10000,  25000,  50000,
                                                75000, 100000, 125000, 150000, 200000};
}

QStringList capacityEntries() {
  return {QStringLiteral("2,500"),  QStringLiteral("5,000"),   QStringLiteral("10,000"),
          QStringLiteral("25,000"), QStringLiteral("50,000"),  QStringLiteral("75,000"),
          QStringLiteral("100,000"), QStringLiteral("150,000"), QStringLiteral("200,000")};
}

qint64 capacityAt(int position) {
  // Position 3, the default, gives 25000.
  return position >= 0 && position < 9 ? kCapacities[size_t(position)] : -1;
}

int capacityPosition(qint64 capacity) {
  for (int i = 0; i < 9; ++i)
    if (kCapacities[size_t(i)] == capacity) return i;
  // Only exact values match: 5000 gives 1, 6000 gives -1.
  return -1;
}

const QList<TypeColour>& typeColours() {
  static const QList<TypeColour> colours = {
      {QStringLiteral("Image File Color"), &SharedState::IMAGEFILE_CLR},
      {QStringLiteral("Document File Color"), &SharedState::TEXTFILE_CLR},
      {QStringLiteral("Video File Color"), &SharedState::VIDEOFILE_CLR},
      {QStringLiteral("Music File Color"), &SharedState::MUSICFILE_CLR},
      {QStringLiteral("Sound File Color"), &SharedState::SOUNDFILE_CLR},
      {QStringLiteral("Database File Color"), &SharedState::DATABASEFILE_CLR},
      {QStringLiteral("Folder Color"), &SharedState::FOLDERTILE_CLR},
  };
  return colours;
}

QString asFolderPath(const QString& folder) {
  // Adding a separator to an empty path would turn it into the root directory.
  if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
  return folder + u'/';
}

}  // namespace brontel
