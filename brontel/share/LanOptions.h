#pragma once
class QComboBox;
class QPushButton;
class QWidget;

namespace brontel {

struct SharedState;
class TabHost;

struct LanOptionControls {
  QWidget* page = nullptr;
  QComboBox* CMBUSERS = nullptr;
  QPushButton* ConnectBtn = nullptr;
};

// The local-network part of the options dialog's "Options" page: the peer list, the Connect
// button and the access code (masked, four digits, saved as soon as it is complete or cleared).
LanOptionControls makeLanOptions(TabHost& host, QWidget* parent);

}  // namespace brontel
