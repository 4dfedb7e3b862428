#include "vardex/tools/InstallTools.h"

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/locate/TSetFolder1.h"
#include "vardex/settings/TSetConf1.h"
#include "vardex/tools/TAbout1.h"
#include "vardex/tools/TDBLogin1.h"
#include "vardex/tools/TQuikTips1.h"
#include "vardex/tools/TSysInfo1.h"

namespace vardex {

void installSmallTools(TTamsel1& main) {
  TToolWindows& tools = main.tools();
  tools.replace(&TToolWindows::SetFolder1, new TSetFolder1(main, &main));
  tools.replace(&TToolWindows::SetConf1, new TSetConf1(main, &main));

  auto* login = new TDBLogin1(&main);
  QObject::connect(login, &TDBLogin1::helpRequested, &main, &TTamsel1::ShowHelpPage);
  tools.replace(&TToolWindows::DBLogin1, login);

  auto* info = new TSysInfo1(&main);
  QObject::connect(info, &TSysInfo1::helpRequested, &main, &TTamsel1::ShowHelpPage);
  tools.replace(&TToolWindows::SysInfo1, info);

  auto* about = new TAbout1(&main);
  QObject::connect(about, &TAbout1::helpRequested, &main, &TTamsel1::ShowHelpPage);
  QObject::connect(about, &TAbout1::fileRequested, &main, [&main](const QString& path) {
    Globals1.CURRENT_FILE = path;
    main.ProcessFile(path);
  });
  tools.replace(&TToolWindows::About1, about);

  auto* tips = new TQuikTips1(&main);
  QObject::connect(tips, &TQuikTips1::helpRequested, &main, &TTamsel1::ShowHelpPage);
  tools.replace(&TToolWindows::QuikTips1, tips);
}

void TTamsel1::SetApplicationColors1Click() {
  Globals1.SETCONF_MODE = QStringLiteral("C");
  showTool(Tools->SetConf1, true);
}

void TTamsel1::SetApplicationOptions1Click() {
  Globals1.SETCONF_MODE = QStringLiteral("O");
  showTool(Tools->SetConf1, true);
}

}  // namespace vardex
