// What a text box gives back is turned into the stored text by the difference the user typed:
// each case is the stored text, the box's text when filled (as Qt's text boxes give it: line
// ends as LF, no-break spaces as blanks), its text after the edit, and what must be stored.
#include <gtest/gtest.h>

#include "common/typedtext.h"

using common::dominantLineEnd;
using common::keepUntyped;

namespace {
const QString kNbsp(QChar(0x00A0));
}

TEST(TypedText, OnlyWhatWasTypedChangesTheStoredText) {
  struct Case {
    const char* what;
    QString stored, before, after, lineEnd, expected;
  };
  const Case cases[] = {
      {"opened and closed", "a\r\nb\rc\nd" + kNbsp + "e\tf", "a\nb\nc\nd e\tf", "a\nb\nc\nd e\tf", "\r\n",
       "a\r\nb\rc\nd" + kNbsp + "e\tf"},
      {"one letter at the end", "short memo\r\nline two", "short memo\nline two", "short memo\nline twoX", "\r\n",
       "short memo\r\nline twoX"},
      {"one letter at the start", "x\r\ny\rz", "x\ny\nz", "Ax\ny\nz", "\r\n", "Ax\r\ny\rz"},
      {"one letter beside a lone CR", "a\rb", "a\nb", "ax\nb", "\r\n", "ax\rb"},
      {"beside a no-break space", "a" + kNbsp + "b\tc", "a b\tc", "a bX\tc", "\r\n", "a" + kNbsp + "bX\tc"},
      {"a line break typed", "first\r\nsecond", "first\nsecond", "first\n\nsecond", "\r\n",
       "first\r\n\r\nsecond"},
      {"a line break typed in a memo of LF", "one\ntwo", "one\ntwo", "one\ntwo\nthree", "\n", "one\ntwo\nthree"},
      {"a CR LF deleted", "a\r\nb\rc", "a\nb\nc", "ab\nc", "\r\n", "ab\rc"},
      {"a no-break space deleted", "a" + kNbsp + "b", "a b", "ab", "\r\n", "ab"},
      {"everything replaced", "a\r\nb", "a\nb", "z", "\r\n", "z"},
      {"typed into an empty memo", "", "", "one\ntwo", "\r\n", "one\r\ntwo"},
      {"a middle word replaced", "one\r\ntwo\r\nthree", "one\ntwo\nthree", "one\nTWO\nthree", "\r\n",
       "one\r\nTWO\r\nthree"},
      // A box whose text does not line up with the stored one gives its own.
      {"not lined up", "abc", "abcd", "abcdX", "\r\n", "abcdX"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keepUntyped(c.stored, c.before, c.after, c.lineEnd), c.expected) << c.what;
}

TEST(TypedText, NewLinesTakeTheLineEndTheTextUsesMost) {
  struct Case {
    QString text;
    const char* expected;
  };
  const Case cases[] = {{"a\r\nb\r\nc\nd", "\r\n"}, {"a\nb\nc\r\nd", "\n"}, {"a\rb\rc\nd", "\r"},
                        {"one line", "fallback"}, {"", "fallback"},
                        // A tie goes to CR LF, then to LF.
                        {"a\r\nb\nc", "\r\n"}, {"a\r\nb\rc", "\r\n"}, {"a\nb\rc", "\n"},
                        {"a\r\nb\nc\rd", "\r\n"}};
  for (const Case& c : cases)
    EXPECT_EQ(dominantLineEnd(c.text, "fallback"), QString(c.expected)) << c.text.toStdString();
}
