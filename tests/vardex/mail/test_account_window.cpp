#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/ScriptedPrompter.h"
#include "vardex/transfer/mail/AccountStore.h"
#include "vardex/transfer/mail/TEMailCfg1.h"

using namespace vardex::mail;
using testing_support::ScriptedPrompter;

namespace {

struct AccountWindow : ::testing::Test {
  void SetUp() override {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // passwords in memory: no desktop service here
    window.setFolder(dir.path());
  }
  QLineEdit* edit(const char* name) { return window.findChild<QLineEdit*>(name); }
  void click(const char* name) { window.findChild<QToolButton*>(name)->click(); }
  void type(const char* name, const QString& text) {
    QLineEdit* e = edit(name);
    e->clear();
    QTest::keyClicks(e, text);
  }
  void fillPop3(const QString& name, const QString& pop) {
    type("Edit6", "mj@x.org");
    type("Edit1", name);
    type("Edit2", pop);
    window.Edit2Exit();
    type("Edit4", "mary-jane");
    type("Edit5", "pw1");
    window.Edit5Exit();
  }
  QTemporaryDir dir;
  ScriptedPrompter prompter;
  TEMailCfg1 window;
};

TEST_F(AccountWindow, EmptyFolderOpensOnANewRowAndSaveChecksTheShownPage) {
  window.show();
  ASSERT_TRUE(QFile::exists(dir.filePath("FileCnfg.sdb")));
  EXPECT_EQ(window.state(), TEMailCfg1::RowState::Inserting);
  EXPECT_EQ(edit("Edit3")->text(), "110");
  EXPECT_EQ(edit("Edit8")->text(), "25");
  EXPECT_EQ(window.findChild<QComboBox*>("CMBTYPE")->currentText(), "Simple Login");
  EXPECT_EQ(edit("Edit5")->echoMode(), QLineEdit::Password);
  prompter.messages.clear();  // the one notice that passwords stay in memory

  // On the POP3 page a blank name stops Save with its message.
  click("TSaveBtn");
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].text, "        You must Enter a Name for the EMail Account.");
  EXPECT_EQ(window.rowCount(), 0);

  // On the SMTP page only its fields count: empty POP3 fields still store.
  window.findChild<QTabWidget*>()->setCurrentIndex(1);
  type("Edit7", "smtp.x.org");
  type("Edit9", "mary-jane");
  type("Edit10", "pw2");
  click("TSaveBtn");
  EXPECT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(window.rowCount(), 1);
  EXPECT_EQ(window.state(), TEMailCfg1::RowState::Browsing);
  EXPECT_EQ(window.shown().SMTPServerPassword, "pw2");
}

// Owned by the main window, as the program makes it, it still opens where it was designed to.
TEST(AccountWindowPlace, OpensAt600By250OverTheMainWindow) {
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QTemporaryDir dir;
  ScriptedPrompter prompter;
  QWidget main;
  main.setGeometry(0, 0, 740, 626);
  main.show();
  auto* accounts = new TEMailCfg1(&main);
  accounts->setFolder(dir.path());
  accounts->show();
  EXPECT_EQ(accounts->pos(), QPoint(600, 250));
  EXPECT_EQ(accounts->size(), QSize(505, 325));
}

TEST_F(AccountWindow, FillingNamesakesNavigatingAndDeleting) {
  window.show();
  fillPop3("Home", "pop.b.org");
  EXPECT_EQ(edit("Edit7")->text(), "smtp.b.org");
  EXPECT_EQ(edit("Edit10")->text(), "pw1");
  window.CpyUsrBtnClick();
  EXPECT_EQ(edit("Edit9")->text(), "mj@x.org");
  click("TSaveBtn");
  ASSERT_EQ(window.rowCount(), 1);

  // Add stores nothing new for a browsed row; the namesake orders by its POP3 server.
  click("TAddBtn");
  fillPop3("Home", "POP.a.org");
  EXPECT_EQ(edit("Edit7")->text(), "");  // capitals fill nothing
  type("Edit7", "out.a.org");
  type("Edit9", "u");
  type("Edit10", "p");
  click("TSaveBtn");
  ASSERT_EQ(window.rowCount(), 2);
  click("TPriorBtn");
  click("TPriorBtn");
  EXPECT_EQ(window.shown().POPServerName, "POP.a.org");
  click("TNextBtn");
  EXPECT_EQ(window.shown().POPServerName, "pop.b.org");
  // A second save of a row read back passes: the boxes hold the stored passwords.
  click("TEditBtn");
  click("TSaveBtn");
  EXPECT_EQ(window.shown().POPServerPassword, "pw1");

  const int before = prompter.messages.size();
  click("TDeleteBtn");
  EXPECT_EQ(prompter.messages.size(), before);  // no question
  EXPECT_EQ(window.rowCount(), 1);
  EXPECT_EQ(window.shown().POPServerName, "POP.a.org");
}

// Add, fill in and Save as a user does on a fresh folder: the file holds the one account, with
// no empty one beside it; a new row left blank is dropped when the user moves on.
TEST_F(AccountWindow, AddFillAndSaveStoreOneAccount) {
  window.show();
  prompter.messages.clear();
  click("TAddBtn");
  fillPop3("Home", "pop.b.org");
  click("TSaveBtn");
  ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
  click("TAddBtn");
  click("TPriorBtn");
  window.close();

  AccountStore store;
  ASSERT_TRUE(store.open(dir.path(), nullptr)) << store.error().toStdString();
  const auto rows = store.accounts();
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().AccountName, "Home");
  EXPECT_EQ(rows->front().POPServerName, "pop.b.org");
}

TEST_F(AccountWindow, ForeignFileIsNamedAndShowsNoRow) {
  QFile junk(dir.filePath("FileCnfg.sdb"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(2048, 'j'));
  junk.close();
  window.show();
  ASSERT_FALSE(prompter.messages.isEmpty());
  EXPECT_TRUE(prompter.messages[0].text.contains("FileCnfg.sdb"));
  EXPECT_EQ(window.rowCount(), 0);
  EXPECT_FALSE(window.findChild<QToolButton*>("TSaveBtn")->isEnabled());
  EXPECT_TRUE(window.findChild<QToolButton*>("TCancelBtn")->isEnabled());
}

}  // namespace

#include <QSettings>

namespace {

TEST_F(AccountWindow, ServerFieldsOpenOnlyAWebServerListFromThePrivateSettings) {
  // The settings file is made with its keys, readable by its owner only.
  window.Edit2DblClick();
  const QString ini = dir.filePath("Secrets.ini");
  ASSERT_TRUE(QFile::exists(ini));
  EXPECT_EQ(QFile::permissions(ini), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadUser | QFile::WriteUser);
  EXPECT_TRUE(prompter.openedUrls.isEmpty()) << "empty: nothing opens";
  const struct {
    const char* page;
    bool opens;
  } cases[] = {{"https://example.org/servers.htm", true},
               {"http://example.org/list", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"example.org/no-scheme", false}};
  for (const auto& c : cases) {
    {
      QSettings s(ini, QSettings::IniFormat);
      s.setValue("Mail/ServerListPage", c.page);
    }
    prompter.openedUrls.clear();
    QTest::mouseDClick(edit(c.opens ? "Edit7" : "Edit2"), Qt::LeftButton);
    EXPECT_EQ(prompter.openedUrls.size(), c.opens ? 1 : 0) << c.page;
    if (c.opens && !prompter.openedUrls.isEmpty())
      EXPECT_EQ(prompter.openedUrls[0].toString(), c.page);
  }
}

}  // namespace

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

// The fields' pop-up: Cut takes the whole field (as a typed change), a masked password is
// never copied, and the keys act like the items.
TEST_F(AccountWindow, PopupCutsWholeFieldsAndNeverCopiesAMaskedPassword) {
  window.show();
  prompter.messages.clear();
  auto* menu = window.findChild<QMenu*>("PopupMenu1");
  ASSERT_TRUE(menu);
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->objectName() + " " + a->text() + " " + a->shortcut().toString();
  EXPECT_EQ(captions, (QStringList{"mnuCut1 C&ut Ctrl+X", "mnuCopy1 &Copy Ctrl+C", "mnuPaste1 Paste Ctrl+V"}));

  QClipboard* clipboard = QApplication::clipboard();
  fillPop3("Home", "pop.x.org");
  click("TSaveBtn");
  ASSERT_EQ(window.state(), TEMailCfg1::RowState::Browsing);

  struct Case {
    const char* field;
    Qt::Key key;           // with Ctrl; Key_unknown: the menu item below instead
    const char* item;
    QString clipboardAfter;
    QString fieldAfter;
  };
  const Case cases[] = {
      {"Edit1", Qt::Key_C, nullptr, "Home", "Home"},           // nothing selected: the field
      {"Edit4", Qt::Key_unknown, "mnuCut1", "mary-jane", ""},  // copied, then emptied
      {"Edit4", Qt::Key_V, nullptr, "mary-jane", "mary-jane"},
      {"Edit5", Qt::Key_C, nullptr, "before", "pw1"},          // masked: not copied
      {"Edit5", Qt::Key_X, nullptr, "before", "pw1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + (c.item ? c.item : "key"));
    if (c.clipboardAfter == "before") clipboard->setText("before");
    QLineEdit* e = edit(c.field);
    e->setFocus();
    e->deselect();
    if (c.item) window.findChild<QAction*>(c.item)->trigger();
    else QTest::keyClick(e, c.key, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), c.clipboardAfter);
    EXPECT_EQ(e->text(), c.fieldAfter);
  }
  // The cut counted as an edit of the browsed row.
  EXPECT_EQ(window.state(), TEMailCfg1::RowState::Editing);
}

}  // namespace
