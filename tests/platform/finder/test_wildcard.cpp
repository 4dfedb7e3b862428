/*
 * Pins down how masks are compared with paths and how a file's extension is looked up in a pattern
 * list. Each test walks a table, decodes both strings from UTF-8 and names the row whose answer
 * differs.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/finder/Wildcard.h"

using finder::extensionListed;
using finder::wildcardMatch;

TEST(Wildcard, TableOfMasks) {
  struct Case { const char* mask; const char* text; bool match; };
  // A mask has to cover the whole text, so "*.jpg" refuses "b.jpg.txt". The last row guards
  // against slow matching: its text has no 'b', and trying every way of sharing the letters among
  // the stars would practically never finish.
  const Case cases[] = {
      {"*.jpg", "/home/ann/B.JPG", true},        // case ignored, '*' crosses folders
      {"*.JPG", "/home/ann/b.jpg", true},
      {"*.jpg", "/home/ann/b.jpeg", false},
      {"*.jpg", "/home/ann/b.jpg.txt", false},
      {"*.*", "/home/ann/Makefile", true},        // every file, even without a dot
      {"*.*", "", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a/c", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*/rep*", "/data/Report.txt", true},       // a name beginning with "rep"
      {"*/rep*", "/data/myrep.txt", false},
      {"report.txt", "/data/report.txt", false},  // a bare name never matches a full path
      {"*.été", "/x/Soir.ÉTÉ", true},
      {"*.jpg ", "/x/a.jpg", false},              // a blank is a character like any other
      {"**.png", "/x/a.png", true},
      {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatch(QString::fromUtf8(c.mask), QString::fromUtf8(c.text)), c.match)
        << c.mask << " against " << c.text;
}

TEST(Wildcard, ExtensionInPatternList) {
  struct Case { const char* file; const char* patterns; bool listed; };
  // Only what follows the last dot of the file name counts: "a.tar.gz" is listed by *.GZ but not
  // by *.TAR, and the dot in "dir.d/noext" belongs to the folder. Without an extension, even "*"
  // does not list a file.
  const Case cases[] = {
      {"a.jpg", "*.JPG;*.JPE;*.JPEG", true},
      {"/x/a.JPEG", "*.JPG;*.JPE;*.JPEG", true},
      {"a.jpe", "*.JPG;*.JPEG", false},
      {"Makefile", "*.JPG", false},
      {"a.tar.gz", "*.GZ", true},
      {"a.tar.gz", "*.TAR", false},
      {"noext", "*", false},
      {"a.png", "", false},
      {"dir.d/noext", "*.D", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(extensionListed(QString::fromUtf8(c.file), QString::fromUtf8(c.patterns)), c.listed)
        << c.file << " in " << c.patterns;
}
