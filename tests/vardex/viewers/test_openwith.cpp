/*
 * Runs OpenWithOleServer on real files in a temporary folder, while a ScriptedPrompter records the
 * addresses instead of opening them. The first test walks a table of paths in which
 * ui::launchRefusal must be empty exactly where the file is opened. The second test lets the
 * desktop itself say no to a file that passes the check.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFiles.h"
#include "platform/ui/LaunchCheck.h"
#include "vardex/viewers/OpenWithOleServer.h"

namespace {

TEST(OpenWithOleServer, HandsOnlyPlainDocumentsToTheDesktop) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto make = [&](const char* name, const QByteArray& bytes, bool executable = false) {
    const QString path = dir.filePath(name);
    testing_support::writeFile(path, bytes);
    if (executable) {
      QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
  };
  const QString doc = make("letter.doc", "plain words");
  const QString spaced = make("with space & sign;.txt", "x");
  const QString program = make("tool.txt", "x", true);
  const QString launcher = make("app.DESKTOP", "[Desktop Entry]\nExec=sh -c 'x'\n");
  const QString script = make("run.txt", "#!/bin/sh\necho hi\n");
  // The literal is split after \x7f because E is a hex digit and would be read as part of the
  // escape.
  const QString elf = make("blob.dat", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'));
  const QString fifo = dir.filePath("pipe.txt");
  // Opening a pipe for reading blocks until a writer comes, so a check that opened it to look
  // inside would hang here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = dir.filePath("link.doc");
  ASSERT_TRUE(QFile::link(launcher, link));
  // A link is judged by its target, and the table expects the address of letter.doc, not of the
  // link.
  const QString goodLink = dir.filePath("good-link.txt");
  ASSERT_TRUE(QFile::link(doc, goodLink));

  struct Case {
    QString path;
    bool opened;
    QString url;  // the address handed over
  } cases[] = {
      {doc, true, QUrl::fromLocalFile(doc).toString()},
      {spaced, true, QUrl::fromLocalFile(spaced).toString()},
      {goodLink, true, QUrl::fromLocalFile(doc).toString()},
      {program, false, {}},
      {launcher, false, {}},
      {script, false, {}},
      {elf, false, {}},
      {fifo, false, {}},
      {link, false, {}},
      {dir.path(), false, {}},
      {dir.filePath("missing.doc"), false, {}},
      {"", false, {}},
      {"www.example.de", false, {}},
      {"http://example.org/a.doc", false, {}},
  };
  for (const Case& c : cases) {
    testing_support::ScriptedPrompter prompter;
    EXPECT_EQ(vardex::OpenWithOleServer(c.path), c.opened) << c.path.toStdString();
    EXPECT_EQ(ui::launchRefusal(c.path).isEmpty(), c.opened) << c.path.toStdString();
    if (c.opened) {
      ASSERT_EQ(prompter.openedUrls.size(), 1);
      EXPECT_EQ(prompter.openedUrls.first().toString(), c.url);
    } else {
      EXPECT_TRUE(prompter.openedUrls.isEmpty()) << c.path.toStdString();
    }
  }
}

TEST(OpenWithOleServer, ReportsTheDesktopsAnswer) {
  QTemporaryDir dir;
  const QString doc = dir.filePath("a.doc");
  testing_support::writeFile(doc, "x");
  testing_support::ScriptedPrompter prompter;
  // The file passes the check and is offered once, so the false comes from the desktop's answer.
  prompter.openUrlResult = false;
  EXPECT_FALSE(vardex::OpenWithOleServer(doc));
  EXPECT_EQ(prompter.openedUrls.size(), 1);
}

}  // namespace
