#pragma once
#include <QObject>
#include <QString>

#include "platform/tethering/Tethering.h"

namespace brontel {

// Finds the peers on the local network and pairs with those of our own scheme.
class TetheringManager : public tethering::Manager {
  Q_OBJECT
 public:
  explicit TetheringManager(QObject* parent = nullptr);
  // Unpairs every paired manager, last to first, then looks for managers anew; those whose
  // text is ours are paired as the search ends.
  void FindList();

 private:
  void TethMangr1EndManagersDiscovery(const QList<tethering::RemoteManager>& managers);
};

// This program's profile on the local network: peers see its text.
class TetheringAppProfile : public tethering::AppProfile {
  Q_OBJECT
 public:
  explicit TetheringAppProfile(TetheringManager* manager, QObject* parent = nullptr);
};

}  // namespace brontel
