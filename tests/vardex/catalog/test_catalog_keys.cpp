/*
 * Checks how dates and times become the texts a catalog uses. A date turns into an eight-digit
 * year-month-day key and back into a slashed form; a time goes through a locale's long format and
 * then a rule that makes afternoon hours 24-hour ones. The US English locale is built explicitly,
 * so the expected texts do not depend on the machine's settings.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "vardex/catalog/CatalogKeys.h"

using namespace vardex::catalog;

TEST(CatalogKeys, DateKeysPadMonthAndDayAndReadBack) {
  EXPECT_EQ(DateToKey(QDate(2024, 3, 5)), "20240305");
  EXPECT_EQ(DateToKey(QDate(1999, 12, 31)), "19991231");
  EXPECT_EQ(KeyToDate("20240305"), "03/05/2024");
  // A short key gives the characters it has, with both "/" in place.
  EXPECT_EQ(KeyToDate("2024"), "//2024");
  // Year and month are there but no day: 03 comes first, the middle stays empty and 2024 ends the
  // text.
  EXPECT_EQ(KeyToDate("202403"), "03//2024");
  EXPECT_EQ(KeyToDate(""), "//");
}

TEST(CatalogKeys, AfternoonHoursBecomeTwentyFourHourHoursKeepingPm) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const struct {
    QTime time;
    QString format;
    QString key;
  } cases[] = {
      {QTime(15, 4, 5), "h:mm:ss AP", "15:04:05 PM"},
      {QTime(12, 30, 0), "h:mm:ss AP", "12:30:00 PM"},
      {QTime(9, 15, 0), "h:mm:ss AP", "9:15:00 AM"},
      {QTime(23, 59, 59), "hh:mm:ss AP", "23:59:59 PM"},  // two-digit hour before the ":"
      {QTime(0, 5, 0), "h:mm:ss AP", "12:05:00 AM"},
      {QTime(15, 4, 5), "HH:mm:ss", "15:04:05"},  // a 24-hour format is left alone
  };
  // QLocale writes 15:04:05 as "3:04:05 PM", and the rule adds 12 to the 3. 12:30 PM keeps its 12,
  // since adding would give 24.
  for (const auto& c : cases)
    EXPECT_EQ(TimeKeyOfText(us.toString(c.time, c.format)), c.key) << c.format.toStdString();
  // Texts the rule cannot read stay as they are.
  EXPECT_EQ(TimeKeyOfText("PM"), "PM");
  EXPECT_EQ(TimeKeyOfText("x:10 PM"), "x:10 PM");
}

TEST(CatalogKeys, TheLocaleLongTimeFormatCarriesNoZone) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  EXPECT_FALSE(longTimeFormat(us).contains(u't'));
  EXPECT_EQ(TimeToKey(QTime(15, 4, 5), us), "15:04:05 PM");
  EXPECT_LE(TimeToKey(QTime(11, 59, 59), us).size(), 12);
  for (const QLocale& l : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    const QString text = TimeToKey(QTime(15, 4, 5), l);
    EXPECT_TRUE(text.startsWith("15")) << text.toStdString();
    EXPECT_LE(text.size(), 12) << text.toStdString();
  }
}

TEST(CatalogKeys, MidnightShowsTheDateAlone) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QDate day(2024, 3, 5);
  EXPECT_EQ(dateTimeText(QDateTime(day, QTime(0, 0, 0)), us), us.toString(day, QLocale::ShortFormat));
  // One second past midnight is enough to bring the time back.
  EXPECT_EQ(dateTimeText(QDateTime(day, QTime(0, 0, 1)), us),
            us.toString(day, QLocale::ShortFormat) + " 12:00:01 AM");
  EXPECT_EQ(timeText(QTime(0, 0, 0), us), "");
}
