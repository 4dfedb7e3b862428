// The e-mail window made for a small frame of its own (no main window): in send mode it starts
// with the frame's selected files attached, and its Help asks the frame for the page.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/transfer/mail/OpenEMail.h"
#include "vardex/transfer/mail/TEMail2.h"
#include "tests/support/Waits.h"

TEST(EMailOnHost, SendModeAttachesTheFramesSelectionAndHelpAsksTheFrame) {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  vardex::Globals1 = vardex::TGlobals{};
  vardex::Globals1.ROOTPATH = dir.path();
  vardex::Globals1.EMAIL_MODE = QStringLiteral("S");
  testing_support::VardexFrameHost host;
  host.selected = {dir.path() + "/a.jpg", dir.path() + "/b.txt"};
  std::unique_ptr<QWidget> window(vardex::mail::createEMailWindow(host));
  auto* mail = qobject_cast<vardex::mail::TEMail2*>(window.get());
  ASSERT_TRUE(mail);
  mail->show();
  auto* attached = mail->findChild<QListWidget*>("ListBox1");
  ASSERT_TRUE(attached);
  ASSERT_TRUE(QTest::qWaitFor([&] { return attached->count() == 2; }, testing_support::kPatientMs));
  EXPECT_EQ(attached->item(1)->text(), dir.path() + "/b.txt");
  mail->findChild<QToolButton*>("HelpBtn")->click();
  EXPECT_EQ(host.help, QStringList{"sending files over the internet.htm"});
}
