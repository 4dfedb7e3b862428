/*
 * These tests check the system information helpers without a window. The parsers get fixed text,
 * so their results are exact on any machine, while collect() reads the real one and is only
 * checked for its shape and for values that must not be empty.
 */
#include <gtest/gtest.h>

#include "vardex/tools/SysInfo.h"
#include "tests/support/QtPrinting.h"

using namespace vardex;

TEST(SysInfo, MemoryFiguresFromMeminfo) {
  const QString text =
      "MemTotal:       16777216 kB\nMemFree:         1000 kB\nMemAvailable:    4194304 kB\n"
      "Buffers:            0 kB\nSwapTotal:             0 kB\nSwapFree:              0 kB\n"
      "CommitLimit:    8388608 kB\nCommitted_AS:   2097152 kB\n";
  // Figures in kB become bytes: 16777216 * 1024 = 17179869184.
  const sysinfo::Memory m = sysinfo::parseMemInfo(text);
  ASSERT_TRUE(m.read);
  EXPECT_EQ(m.total, 17179869184LL);
  EXPECT_EQ(m.available, 4294967296LL);
  EXPECT_EQ(m.commitLimit - m.committed, 6442450944LL);
  // The load counts what is not available: (16777216 - 4194304) / 16777216 = 75 percent. Using
  // MemFree, only 1000 kB here, would give nearly 100.
  EXPECT_EQ(sysinfo::memoryLoad(m), 75);
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const struct {
    qint64 value;
    const char* shown;
  } cases[] = {{m.total, "17,179,869,184"}, {m.swapTotal, ""}, {999, "999"}, {1000, "1,000"}};
  // Zero is shown as an empty text, and grouping starts at 1000.
  for (const auto& c : cases) EXPECT_EQ(sysinfo::formatCount(c.value, us), c.shown) << c.value;
  EXPECT_EQ(sysinfo::formatCount(1234567, QLocale(QLocale::German, QLocale::Germany)), "1.234.567");
  EXPECT_FALSE(sysinfo::parseMemInfo("garbage\n").read);
  // An unread Memory has no total to divide by, and its load is 0.
  EXPECT_EQ(sysinfo::memoryLoad(sysinfo::Memory{}), 0);
}

TEST(SysInfo, ProcessorAndSystemNames) {
  // The first "model name" line wins, with the tab and blanks around the colon removed.
  EXPECT_EQ(sysinfo::cpuModel("processor\t: 0\nvendor_id\t: X\nmodel name\t: Example CPU @ 2.0GHz\n"
                              "model name\t: second\n"),
            "Example CPU @ 2.0GHz");
  EXPECT_EQ(sysinfo::cpuModel("processor : 0\nFeatures : fp\n"), "");
  // The NAME line must not be taken for PRETTY_NAME, and the quotes are dropped.
  EXPECT_EQ(sysinfo::prettyName("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(sysinfo::prettyName("PRETTY_NAME=Plain\n"), "Plain");
  EXPECT_EQ(sysinfo::prettyName("ID=x\n"), "");
}

TEST(SysInfo, CollectsFifteenValues) {
  const QStringList values = sysinfo::collect();
  // The sizes are asserted first because the indexes below rely on them.
  ASSERT_EQ(values.size(), 15);
  ASSERT_EQ(sysinfo::captions().size(), 15);
  EXPECT_EQ(sysinfo::captions()[11], "System Version:");
  EXPECT_FALSE(values[0].isEmpty());   // host name
  EXPECT_FALSE(values[7].isEmpty());   // physical memory
  EXPECT_TRUE(values[11].contains("Qt "));
}
