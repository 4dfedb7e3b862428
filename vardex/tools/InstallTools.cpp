/*
 * Creates six tool windows as children of the main frame and sets each in its place in the host's
 * TToolWindows through a member pointer. Two dialogs receive the host itself; the other four know
 * nothing of it and emit signals, which are connected here to the host's services.
 */
#include "vardex/tools/InstallTools.h"

#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/locate/TSetFolder1.h"
#include "vardex/settings/TSetConf1.h"
#include "vardex/tools/TAbout1.h"
#include "vardex/tools/TDBLogin1.h"
#include "vardex/tools/TQuikTips1.h"
#include "vardex/tools/TSysInfo1.h"

namespace vardex {

void installSmallTools(FrameHost& host) {
  TToolWindows& tools = host.tools();
  tools.replace(&TToolWindows::SetFolder1, new TSetFolder1(host, host.frameWidget()));
  tools.replace(&TToolWindows::SetConf1, new TSetConf1(host, host.frameWidget()));

  auto* login = new TDBLogin1(host.frameWidget());
  // The frame widget is the context object, so the connection ends when the frame is destroyed.
  // The lambda holds only a reference, so host must live as long as the signal can fire.
  QObject::connect(login, &TDBLogin1::helpRequested, host.frameWidget(),
                   [&host](const QString& page) { host.ShowHelpPage(page); });
  tools.replace(&TToolWindows::DBLogin1, login);

  auto* info = new TSysInfo1(host.frameWidget());
  QObject::connect(info, &TSysInfo1::helpRequested, host.frameWidget(),
                   [&host](const QString& page) { host.ShowHelpPage(page); });
  tools.replace(&TToolWindows::SysInfo1, info);

  auto* about = new TAbout1(host.frameWidget());
  QObject::connect(about, &TAbout1::helpRequested, host.frameWidget(),
                   [&host](const QString& page) { host.ShowHelpPage(page); });
  QObject::connect(about, &TAbout1::fileRequested, host.frameWidget(), [&host](const QString& path) {
    // Set first, so that code reading CURRENT_FILE during ProcessFile finds the path passed to it.
    Globals1.CURRENT_FILE = path;
    host.ProcessFile(path);
  });
  tools.replace(&TToolWindows::About1, about);

  auto* tips = new TQuikTips1(host.frameWidget());
  QObject::connect(tips, &TQuikTips1::helpRequested, host.frameWidget(),
                   [&host](const QString& page) { host.ShowHelpPage(page); });
  tools.replace(&TToolWindows::QuikTips1, tips);
}

}  // namespace vardex
