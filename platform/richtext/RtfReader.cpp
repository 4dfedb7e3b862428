/*
 * Turns RTF bytes into formatted text in a QTextDocument in one forward pass. A loop sends braces,
 * control sequences and plain characters to their handlers, while a group state, saved at an
 * opening brace and restored at the closing one, decides where text goes and how it looks. Text
 * moves through three buffers: undecoded 8-bit bytes, decoded characters, and a run of one look to
 * insert at the cursor. Buffered text must be flushed before the state it depends on changes. Font
 * and colour tables are gathered on the way and looked up when a run gets its format.
 */
#include "platform/richtext/RtfReader.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <vector>

#include "platform/richtext/Codepages.h"

namespace richtext {

namespace {

enum class Dest { Text, Skip, FontTable, ColorTable };

// What an opening brace saves and a closing one restores. The initial looks are also what \plain
// returns to; 24 half-points are 12 points.
struct GroupState {
  Dest dest = Dest::Text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;
  int color = 0;
  // Stays -1 until a \f is read; runKey() then takes the \deff font.
  int font = -1;
  int uc = 1;
  int codepage = 1252;
};

struct FontEntry {
  QString name;
  int codepage = 0;  // 0: the document's code page
};

// Nesting beyond this is counted but not remembered: real documents stay far below it, and a
// hostile file cannot make the reader grow without bound.
constexpr size_t kMaxDepth = 1024;

// The destinations whose text is not part of the shown document.
bool isSkippedDestination(const QByteArray& word) {
  static const char* const kSkipped[] = {
      "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
      "footerl", "footerr", "footerf", "footnote", "fldinst", "object", "objdata", "xe", "tc",
      "txe", "rxe", "bkmkstart", "bkmkend", "annotation", "atnid", "atnauthor", "comment",
      "author", "operator", "title", "subject", "keywords", "doccomm", "creatim", "revtim",
      "printim", "buptim", "listtable", "listoverridetable", "rsidtbl", "generator", "themedata",
      "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "revtbl", "filetbl",
      "pgdsctbl", "pn", "pntxta", "pntxtb", "nonshppict", "shpinst", "sp", "sn", "sv", "upr",
      "template", "docvar", "fchars", "lchars", "mmathPr", "wgrffmtfilter", "ftnsep",
      "ftnsepc", "aftnsep", "aftnsepc", "falt", "panose", "fname"};
  for (const char* name : kSkipped) {
    if (word == name) return true;
  }
  return false;
}

class Reader {
 public:
  Reader(QByteArray in, QTextDocument* doc) : in_(std::move(in)), cursor_(doc) {}

  // Ends with the input or when the outermost group closes. Each branch steps past its byte first,
  // so the loop advances even when the handler does nothing.
  void run() {
    const qsizetype n = in_.size();
    while (pos_ < n && !finished_) {
      const char c = in_.at(pos_);
      if (c == '{') {
        ++pos_;
        openGroup();
      } else if (c == '}') {
        ++pos_;
        closeGroup();
      } else if (c == '\\') {
        ++pos_;
        controlSequence();
      } else {
        ++pos_;
        plainByte(c);
      }
    }
    // The last paragraph need not end in \par, and the input may stop inside a group: what is
    // still buffered goes in here.
    flush();
    insertRun();
    alignParagraph();
  }

 private:
  // ---- groups ----
  void openGroup() {
    flush();
    skipFallback_ = 0;
    ignorableNext_ = false;
    // Groups past the limit share the state of the last remembered one; overflow_ counts them so
    // that their closing braces pop nothing.
    if (stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(st_);
  }

  void closeGroup() {
    // Must come before the restore below: buffered text still needs this group's destination, look
    // and code page.
    flush();
    skipFallback_ = 0;
    ignorableNext_ = false;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    // The last entry of a table may lack its semicolon. A colour is committed here only if a
    // component was read, or every normally ended table would gain an empty entry.
    if (st_.dest == Dest::FontTable) commitFont();
    if (st_.dest == Dest::ColorTable && colorStarted_) commitColor();
    if (stack_.empty()) {
      finished_ = true;  // the document's own group ended; what follows is not RTF
      return;
    }
    st_ = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) finished_ = true;
  }

  // ---- control words and symbols ----
  void controlSequence() {
    const qsizetype n = in_.size();
    if (pos_ >= n) return;
    const char c = in_.at(pos_);
    if (isLetter(c)) {
      QByteArray word;
      while (pos_ < n && isLetter(in_.at(pos_))) {
        // Letters past the 32nd are consumed but not stored, so they do not turn up as text.
        if (word.size() < 32) word.append(in_.at(pos_));
        ++pos_;
      }
      bool hasParam = false;
      bool negative = false;
      long long value = 0;
      // A minus sign belongs to the number only when a digit follows; otherwise it is left to be
      // read as text.
      if (pos_ < n && in_.at(pos_) == '-' && pos_ + 1 < n && isDigit(in_.at(pos_ + 1))) {
        negative = true;
        ++pos_;
      }
      int digits = 0;
      while (pos_ < n && isDigit(in_.at(pos_))) {
        // Ten digits fit a long long; later ones are consumed without being added. \fs99999999999
        // gives 9999999999 here, 2147483647 after the clamp, and 3276 half-points in
        // controlWord().
        if (digits < 10) value = value * 10 + (in_.at(pos_) - '0');
        ++digits;
        ++pos_;
        hasParam = true;
      }
      // One space after a control word is its delimiter; a second one is text.
      if (pos_ < n && in_.at(pos_) == ' ') ++pos_;
      if (negative) value = -value;
      value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
      const bool ignorable = ignorableNext_;
      ignorableNext_ = false;
      // A control word counts as one fallback character. \bin is let through because its raw data
      // must be jumped over, or those bytes would be parsed as RTF.
      if (skipFallback_ > 0 && word != "bin") {
        --skipFallback_;
        return;
      }
      controlWord(word, hasParam, static_cast<int>(value), ignorable);
      return;
    }
    ++pos_;
    if (c == '\'') {
      int byte = -1;
      // Both digits must lie within the input: \'e9 gives 14 * 16 + 9 = 233.
      if (pos_ + 2 <= n) {
        const int hi = hexValue(in_.at(pos_));
        const int lo = hexValue(in_.at(pos_ + 1));
        if (hi >= 0 && lo >= 0) byte = hi * 16 + lo;
      }
      if (byte < 0) return;  // a broken escape stands for nothing
      pos_ += 2;
      if (skipFallback_ > 0) {
        --skipFallback_;
        return;
      }
      // Collected rather than decoded at once, so that a character whose bytes are written as
      // several \'hh escapes is decoded whole.
      pendingBytes_.append(static_cast<char>(byte));
      return;
    }
    if (c == '*') {
      // Holds for the next control word alone; a brace clears it too.
      ignorableNext_ = true;
      return;
    }
    if (skipFallback_ > 0) {
      --skipFallback_;
      return;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}':
        character(QChar(char16_t(c)));
        break;
      case '~': character(QChar(char16_t(0x00A0))); break;
      case '-': character(QChar(char16_t(0x00AD))); break;
      case '_': character(QChar(char16_t(0x2011))); break;
      // Of an escaped CR LF the CR makes the paragraph, and plainByte() then drops the LF.
      case '\r':
      case '\n': paragraph(); break;
      case '\t': character(QChar(u'\t')); break;
      default: break;  // \: \| and unknown symbols carry no text
    }
  }

  void controlWord(const QByteArray& w, bool hasParam, int v, bool ignorable) {
    // Destinations first: they decide where the rest of the group goes.
    if (w == "fonttbl") return setDest(Dest::FontTable);
    if (w == "colortbl") return setDest(Dest::ColorTable);
    if (w == "ud") return setDest(Dest::Text);
    // A field result inside a skipped destination stays hidden.
    if (w == "fldrslt") return setDest(st_.dest == Dest::Skip ? Dest::Skip : Dest::Text);
    if (isSkippedDestination(w)) return setDest(Dest::Skip);
    if (w == "bin") return skipBinary(hasParam ? v : 0);
    // After \*, a word that gets this far hides its whole group, even one that would otherwise
    // format text.
    if (ignorable && !isKnownWord(w)) return setDest(Dest::Skip);

    flushBytes();
    if (w == "u") return unicode(v);
    if (w == "uc") {
      st_.uc = std::clamp(hasParam ? v : 1, 0, 16);
      return;
    }
    if (w == "par" || w == "sect" || w == "page" || w == "row") return paragraph();
    if (w == "line") return character(QChar(char16_t(0x2028)));
    if (w == "tab" || w == "cell") return character(QChar(u'\t'));
    if (w == "emdash") return character(QChar(char16_t(0x2014)));
    if (w == "endash") return character(QChar(char16_t(0x2013)));
    if (w == "lquote") return character(QChar(char16_t(0x2018)));
    if (w == "rquote") return character(QChar(char16_t(0x2019)));
    if (w == "ldblquote") return character(QChar(char16_t(0x201C)));
    if (w == "rdblquote") return character(QChar(char16_t(0x201D)));
    if (w == "bullet") return character(QChar(char16_t(0x2022)));

    flush();  // everything below changes how later text looks
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || v != 0;
    if (w == "b") st_.bold = on;
    else if (w == "i") st_.italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" ||
             w == "uldash" || w == "ulwave")
      st_.underline = on;
    else if (w == "ulnone") st_.underline = false;
    else if (w == "pard" || w == "ql") align_ = {};
    else if (w == "qc") align_ = Qt::AlignHCenter;
    else if (w == "qr") align_ = Qt::AlignRight;
    else if (w == "qj") align_ = Qt::AlignJustify;
    else if (w == "fs") st_.halfPoints = (hasParam && v > 0) ? std::min(v, 3276) : 24;
    else if (w == "cf") st_.color = std::max(0, v);
    else if (w == "f") selectFont(v);
    else if (w == "plain") {
      st_.bold = st_.italic = st_.underline = false;
      st_.halfPoints = 24;
      st_.color = 0;
      // Goes through selectFont() so that the code page returns with the font.
      selectFont(deff_);
    } else if (w == "deff") deff_ = v;
    else if (w == "ansicpg") {
      if (hasParam && v > 0) ansiCodepage_ = v;
      st_.codepage = ansiCodepage_;
    } else if (w == "mac") ansiCodepage_ = st_.codepage = 10000;
    else if (w == "pc") ansiCodepage_ = st_.codepage = 437;
    else if (w == "pca") ansiCodepage_ = st_.codepage = 850;
    else if (w == "fcharset") {
      // The character set belongs to the entry begun by the latest \f; before one there is nothing
      // to attach it to.
      if (st_.dest == Dest::FontTable && currentFont_ >= 0) {
        fonts_[currentFont_].codepage = codepageForCharset(v);
      }
    } else if (w == "red" || w == "green" || w == "blue") {
      if (st_.dest == Dest::ColorTable) {
        const int c = std::clamp(v, 0, 255);
        // Makes \red0\green0\blue0 a real black, distinct from an entry that names no components.
        colorStarted_ = true;
        if (w == "red") red_ = c;
        else if (w == "green") green_ = c;
        else blue_ = c;
      }
    }
  }

  static bool isKnownWord(const QByteArray& w) {
    return w == "ud" || w == "fonttbl" || w == "colortbl";
  }

  void setDest(Dest d) {
    flush();
    st_.dest = d;
  }

  // In the font table \f begins an entry, so the one before it is finished first; elsewhere it
  // selects a font for the text that follows.
  void selectFont(int index) {
    if (st_.dest == Dest::FontTable) {
      commitFont();
      currentFont_ = index;
      fonts_[index];
      return;
    }
    st_.font = index;
    const auto it = fonts_.find(index);
    // A font that is not in the table, or has no code page of its own, uses the document's.
    st_.codepage = (it != fonts_.end() && it->second.codepage != 0) ? it->second.codepage
                                                                    : ansiCodepage_;
  }

  void skipBinary(int count) {
    flush();
    const qsizetype left = in_.size() - pos_;
    // Clamped to the bytes left, so a negative or oversized count cannot move pos_ outside the
    // input.
    pos_ += std::clamp<qsizetype>(count, 0, left);
  }

  void unicode(int v) {
    // RTF writes these as signed 16-bit numbers: -244 + 65536 = 65292, which is U+FF0C.
    const auto unit = static_cast<char16_t>(v < 0 ? v + 65536 : v);
    if (unit != 0) character(QChar(unit));
    skipFallback_ = st_.uc;
  }

  // ---- text ----
  void plainByte(char c) {
    // Line breaks in the source are not text, and they do not use up a fallback character.
    if (c == '\r' || c == '\n' || c == '\0') return;
    if (skipFallback_ > 0) {
      --skipFallback_;
      return;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      pendingBytes_.append(c);  // 8-bit text where 7-bit belongs: read in the code page
      return;
    }
    character(QChar(char16_t(c)));
  }

  // Routes one decoded character by destination. Bytes still waiting are decoded first, so that
  // they keep their place before it.
  void character(QChar ch) {
    flushBytes();
    if (st_.dest == Dest::FontTable && ch == u';') {
      // Moves the collected name into fontName_, where commitFont() looks for it.
      flush();
      commitFont();
      return;
    }
    if (st_.dest == Dest::ColorTable) {
      if (ch == u';') commitColor();
      return;
    }
    if (st_.dest == Dest::Skip) return;
    pending_.append(ch);
  }

  void flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    const QByteArray bytes = pendingBytes_;
    // Cleared before the characters are passed on, because character() calls back into this
    // function; with bytes still here the recursion would not end.
    pendingBytes_.clear();
    const QString text = decodeCodepage(bytes, st_.codepage);
    for (QChar ch : text) character(ch);
  }

  void paragraph() {
    flush();
    if (st_.dest != Dest::Text) return;
    // A run never spans two paragraphs: it is inserted and its block aligned before the cursor
    // moves on.
    insertRun();
    alignParagraph();
    cursor_.insertBlock();
  }

  // A paragraph takes the alignment in force at its end; a new one would inherit it otherwise.
  void alignParagraph() {
    QTextBlockFormat format = cursor_.blockFormat();
    if (align_) {
      if (format.alignment() == align_ && format.hasProperty(QTextFormat::BlockAlignment)) return;
      format.setAlignment(align_);
    } else {
      if (!format.hasProperty(QTextFormat::BlockAlignment)) return;
      // Removed rather than set to left, since hasFormatting() takes the presence of this property
      // as formatting.
      format.clearProperty(QTextFormat::BlockAlignment);
    }
    cursor_.setBlockFormat(format);
  }

  // Moves the decoded characters to the font name or the current run, or drops them, as the
  // destination asks.
  void flush() {
    flushBytes();
    if (pending_.isEmpty()) return;
    QString text = sanitized(pending_);
    pending_.clear();
    if (st_.dest == Dest::FontTable) {
      fontName_ += text;
      return;
    }
    if (st_.dest != Dest::Text) return;
    // Text is collected while its look stays the same and inserted in one piece: group braces
    // and control words that change nothing cost no insertion.
    const RunKey key = runKey();
    // The waiting run still has the look in runKey_, so it goes in before the key changes.
    if (!run_.isEmpty() && !(key == runKey_)) insertRun();
    runKey_ = key;
    run_ += text;
  }

  // The parts of the state that show in a character format; text with equal keys can share one
  // insertion.
  struct RunKey {
    bool bold, italic, underline;
    int halfPoints, color, font;
    bool operator==(const RunKey&) const = default;
  };
  RunKey runKey() const {
    return {st_.bold, st_.italic, st_.underline, st_.halfPoints, st_.color,
            st_.font >= 0 ? st_.font : deff_};
  }

  void insertRun() {
    if (run_.isEmpty()) return;
    // Builds a format only when the look differs from the last inserted run's, so a plain
    // paragraph break reuses it.
    if (!(formatKey_ == runKey_) || !formatValid_) {
      format_ = charFormat(runKey_);
      formatKey_ = runKey_;
      formatValid_ = true;
    }
    cursor_.insertText(run_, format_);
    run_.clear();
  }

  // Unpaired surrogates (a broken \u pair) become the replacement character.
  static QString sanitized(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text.at(i);
      if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        ++i;
      } else if (ch.isSurrogate()) {
        text[i] = QChar::ReplacementCharacter;
      }
    }
    return text;
  }

  QTextCharFormat charFormat(const RunKey& k) const {
    QTextCharFormat f;
    f.setFontWeight(k.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(k.italic);
    f.setFontUnderline(k.underline);
    f.setFontPointSize(k.halfPoints / 2.0);
    // Index 0, an index beyond the table and an entry without components set no colour, which
    // leaves the document's default.
    if (k.color > 0 && k.color < static_cast<int>(colors_.size()) && colors_[k.color].isValid()) {
      f.setForeground(colors_[k.color]);
    }
    const auto it = fonts_.find(k.font);
    if (it != fonts_.end() && !it->second.name.isEmpty()) {
      f.setFontFamilies(QStringList{it->second.name});
    }
    return f;
  }

  // Can run more than once for an entry (semicolon, next \f, closing brace); an empty name leaves
  // the stored one alone.
  void commitFont() {
    if (currentFont_ >= 0) {
      const QString name = fontName_.trimmed();
      if (!name.isEmpty()) fonts_[currentFont_].name = name;
    }
    fontName_.clear();
  }

  // An entry without components still takes a place, because \cf counts entries: in
  // "\colortbl;\red255\green0\blue0;" red is index 1.
  void commitColor() {
    if (colors_.size() < 4096) {
      colors_.push_back(colorStarted_ ? QColor(red_, green_, blue_) : QColor());
    }
    red_ = green_ = blue_ = 0;
    colorStarted_ = false;
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  const QByteArray in_;
  qsizetype pos_ = 0;
  QTextCursor cursor_;
  std::vector<GroupState> stack_;
  GroupState st_;
  size_t overflow_ = 0;
  bool finished_ = false;
  bool ignorableNext_ = false;
  int skipFallback_ = 0;
  QString pending_;
  QByteArray pendingBytes_;
  // Kept outside the group state: the closing brace of the document must not take the last
  // paragraph's alignment away before it is applied.
  Qt::Alignment align_;
  QString run_;  // text of one look, not yet in the document
  RunKey runKey_{};
  RunKey formatKey_{};
  QTextCharFormat format_;
  bool formatValid_ = false;
  int ansiCodepage_ = 1252;
  int deff_ = 0;
  std::map<int, FontEntry> fonts_;
  int currentFont_ = -1;
  QString fontName_;
  std::vector<QColor> colors_;
  bool colorStarted_ = false;
  int red_ = 0, green_ = 0, blue_ = 0;
};

}  // namespace

bool looksLikeRtf(const QByteArray& bytes) {
  qsizetype i = 0;
  if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r' ||
                              bytes.at(i) == '\n')) {
    ++i;
  }
  // Near the end mid() returns fewer bytes, which simply compare unequal.
  return bytes.mid(i, 5) == "{\\rtf";
}

bool readRtf(const QByteArray& bytes, QTextDocument* doc) {
  doc->clear();
  if (!looksLikeRtf(bytes)) return false;
  // Only a byte order mark and white space can precede it after the check above, so the first
  // brace is the document's own.
  qsizetype start = bytes.indexOf('{');
  // One edit block for the whole read: outside one, every insertion lays its paragraph out again
  // to place the cursor, which made reading grow with the square of a paragraph's length.
  QTextCursor block(doc);
  block.beginEditBlock();
  Reader reader(bytes.mid(start), doc);
  reader.run();
  block.endEditBlock();
  return true;
}

}  // namespace richtext
