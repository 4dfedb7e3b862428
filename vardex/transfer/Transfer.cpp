/*
 * Creates the transfer windows and connects the web download window's help requests to the host.
 */
#include "vardex/transfer/Transfer.h"

#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/transfer/ftp/TFTPForm1.h"
#include "vardex/transfer/web/TGetURL1.h"

namespace vardex {

void installTransferWindows(FrameHost& host) {
  auto* web = new TGetURL1(host, host.frameWidget());
  // The frame widget is the connection's context, so the lambda holding the host reference is
  // disconnected when that widget is destroyed.
  QObject::connect(web, &TGetURL1::helpRequested, host.frameWidget(),
                   [&host](const QString& page) { host.ShowHelpPage(page); });
  host.tools().replace(&TToolWindows::GetURL1, web);
}

QWidget* createFtpWindow(FrameHost& host) { return new TFTPForm1(host); }

}  // namespace vardex
