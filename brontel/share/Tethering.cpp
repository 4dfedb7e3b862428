/*
 * Connects this program's manager and profile texts to the general tethering classes. A search
 * begins in FindList and its result arrives through the endManagersDiscovery signal, where the
 * pairing is done, so FindList itself returns no peers.
 */
#include "brontel/share/Tethering.h"

#include "brontel/share/TetheringRules.h"

namespace brontel {

TetheringManager::TetheringManager(QObject* parent)
    : tethering::Manager(tethering_rules::kManagerText, {}, parent) {
  setObjectName(QStringLiteral("TethMangr1"));
  connect(this, &tethering::Manager::endManagersDiscovery, this,
          &TetheringManager::TethMangr1EndManagersDiscovery);
}

void TetheringManager::FindList() {
  const QStringList paired = pairedManagers();
  // paired is a local copy of the list, so unpairing cannot shift the entries still to be visited.
  for (qsizetype i = paired.size() - 1; i >= 0; --i) unpairManager(paired[i]);
  discoverManagers();
}

void TetheringManager::TethMangr1EndManagersDiscovery(
    const QList<tethering::RemoteManager>& managers) {
  for (const tethering::RemoteManager& m : managers)
    if (tethering_rules::shouldPair(m.text)) pairManager(m);
}

TetheringAppProfile::TetheringAppProfile(TetheringManager* manager, QObject* parent)
    : tethering::AppProfile(manager, tethering_rules::kProfilePrefix, QStringLiteral("a"), parent) {
  setObjectName(QStringLiteral("TetheringAppProfile1"));
}

}  // namespace brontel
