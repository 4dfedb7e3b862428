#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Decodes a whole text (keeping its line breaks) with the same per-line rule.
QString decodeText(const QByteArray& bytes);

// Reads a text file's lines. Returns false (and leaves lines empty) when it cannot be read or is
// larger than 64 MB.
bool readTextLines(const QString& path, QStringList* lines, QString* error = nullptr);

// The bytes writeTextLines writes: each line in UTF-8 followed by CR LF.
QByteArray encodeLines(const QStringList& lines);

// Writes lines, each followed by CR LF, atomically. A failure leaves the old file as it was.
bool writeTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes bytes atomically (temporary file in the same folder, renamed into place).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace common
