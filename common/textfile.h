#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

namespace common {

// Plain text files the programs keep: written as UTF-8 with CR LF through a temporary file renamed
// into place; read accepting LF or CR LF, a UTF-8 byte-order mark, and Windows-1252 for any line
// that is not valid UTF-8.

// Windows-1252 both ways: the whole byte string, and the byte of one character (-1 when the code
// page has none).
QString decodeWindows1252(const QByteArray& bytes);
int windows1252Byte(char16_t c);

// Decodes one line: UTF-8 when valid, otherwise Windows-1252.
QString decodeLine(const QByteArray& bytes);

// Splits and decodes a whole file's bytes into lines (no line terminators; a final terminator
// does not make an extra empty line).
QStringList decodeLines(QByteArray bytes);

// How a text file stores its characters, so that a save can write them back the same way.
// UTF-16 is known only by its byte-order mark (as Windows' Notepad writes "Unicode" text).
enum class TextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE };

// The encoding a byte-order mark at the start of bytes names for UTF-16 text of whole units
// (an even number of bytes); Utf8 when there is none.
TextEncoding utf16Marked(QByteArrayView bytes);
// The byte-order mark of an encoding (empty for Windows-1252).
QByteArray byteOrderMark(TextEncoding encoding);

// A whole text file decoded so that encoding it again gives back its very bytes. Line by line (a
// line ends at LF): a line of valid UTF-8 is UTF-8; a line that is not is still read as UTF-8 when
// its valid multi-byte characters are at least as many as its stray bytes (one damaged byte must
// not turn the line's other accents into mojibake), and as Windows-1252 otherwise. The file is in
// Windows-1252 when every line that is not ASCII is; otherwise in UTF-8 with windows1252Lines
// telling which lines are not. A byte that decodes in neither stands in the text for itself as a
// lone surrogate U+DC80..U+DCFF, which no decoded character can be, and is written back as that
// byte.
// A UTF-16 text (one with its mark) is read unit by unit, unpaired surrogates included, and
// written back the same way.
struct DecodedText {
  QString text;  // line breaks as they were
  TextEncoding encoding = TextEncoding::Utf8;
  bool bom = false;  // a byte-order mark came first (it is not in text); always for UTF-16
  // In a UTF-8 file, the lines read as Windows-1252: where they start in text, and how long
  // they are (their LF included).
  QList<std::pair<qsizetype, qsizetype>> windows1252Lines;
};
DecodedText decodeKeeping(QByteArrayView bytes);

// Encodes text in encoding, each byte stand-in as its byte (in UTF-16 every unit stands for
// itself). False when a character has no byte
// in the encoding (Windows-1252 holds few); out then holds nothing useful.
bool encodeKeeping(QStringView text, TextEncoding encoding, QByteArray* out);

// The byte a stand-in character holds; -1 for any other character.
int keptByte(QChar c);

// Decodes a whole text (keeping its line breaks) as decodeKeeping does, without its mark.
QString decodeText(const QByteArray& bytes);

// Reads a text file's lines. Returns false (and leaves lines empty) when it cannot be read or is
// larger than 64 MB.
bool readTextLines(const QString& path, QStringList* lines, QString* error = nullptr);

// The bytes of a text list: each line in UTF-8 followed by CR LF (safefile::replaceLines
// writes them in place of a file's contents).
QByteArray encodeLines(const QStringList& lines);

}  // namespace common
