/*
 * Turns the settings held in the two state objects into a list of lines and back, driven by one
 * table that gives each line its field, form and default. render walks the table to produce the
 * lines that MakePath writes. apply walks it in the same order, takes a value from Reader for each
 * entry and stores it through setFromText, so position alone links a line to its field.
 * SetDefaultOptions sends the table's defaults through the same parser. The font colour functions
 * compare an option with those defaults to choose between it and a colour of the scheme.
 */
#include "vardex/app/OptionsFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <variant>

#include "common/textfile.h"
#include "platform/safefile/Replace.h"
#include "vardex/settings/ColorScheme.h"

namespace vardex {
namespace options {

namespace {

using FieldRef = std::variant<QString TMainFields::*, int TMainFields::*, QString TGlobals::*,
                              int TGlobals::*, double TGlobals::*, bool TGlobals::*>;

enum class Form { Text, Integer, Real, Boolean };

// The form must fit the field's type: setFromText and render choose QString, int, double or bool
// by the form alone and use the pointer from Target::get without a check. Moving an entry changes
// the file layout.
struct Line {
  const char* name;
  FieldRef field;
  Form form;
  const char* defaultValue;  // in the file's form; nullptr: SetDefaultOptions leaves it alone
};

#define MAIN(f) &TMainFields::f
#define GLOB(f) &TGlobals::f

// The file, line by line (index 0 is line 1).
const Line kLines[kLineCount] = {
    {"CURRENT_FOLDER", MAIN(CURRENT_FOLDER), Form::Text, nullptr},
    {"LASTFILE_NAME", MAIN(LASTFILE_NAME), Form::Text, nullptr},
    {"WINLEFT", MAIN(WINLEFT), Form::Integer, nullptr},
    {"WINTOP", MAIN(WINTOP), Form::Integer, nullptr},
    {"WINHEIGHT", MAIN(WINHEIGHT), Form::Integer, nullptr},
    {"WINWIDTH", MAIN(WINWIDTH), Form::Integer, nullptr},
    {"CMBFILTER_INDEX", MAIN(CMBFILTER_INDEX), Form::Integer, nullptr},
    {"THUMB_HEIGHT", GLOB(THUMB_HEIGHT), Form::Real, "2.2"},
    {"THUMB_WIDTH", GLOB(THUMB_WIDTH), Form::Real, "2.2"},
    {"THUMB_BITS", GLOB(THUMB_BITS), Form::Integer, "8"},
    {"HELPWIN_LEFT", GLOB(HELPWIN_LEFT), Form::Integer, "500"},
    {"HELPWIN_TOP", GLOB(HELPWIN_TOP), Form::Integer, "100"},
    {"HELPWIN_HEIGHT", GLOB(HELPWIN_HEIGHT), Form::Integer, "400"},
    {"HELPWIN_WIDTH", GLOB(HELPWIN_WIDTH), Form::Integer, "600"},
    {"JPG_QUALITY", GLOB(JPG_QUALITY), Form::Integer, "9"},
    {"MEDIA_VOLUME", GLOB(MEDIA_VOLUME), Form::Integer, "-600"},
    {"DOCFONTSIZE", GLOB(DOCFONTSIZE), Form::Integer, "10"},
    {"GRIDFONTSIZE", GLOB(GRIDFONTSIZE), Form::Integer, "10"},
    {"DOCFONTCOLOR", GLOB(DOCFONTCOLOR), Form::Integer, "8388608"},
    {"GRIDFONTCOLOR", GLOB(GRIDFONTCOLOR), Form::Integer, "8388608"},
    {"FROM_EMAIL", GLOB(FROM_EMAIL), Form::Text, nullptr},
    {"TOEMAIL1", GLOB(TOEMAIL1), Form::Text, ""},
    {"TOEMAIL2", GLOB(TOEMAIL2), Form::Text, ""},
    {"TOEMAIL3", GLOB(TOEMAIL3), Form::Text, ""},
    {"TOEMAIL4", GLOB(TOEMAIL4), Form::Text, ""},
    {"TOEMAIL5", GLOB(TOEMAIL5), Form::Text, ""},
    {"TOEMAIL6", GLOB(TOEMAIL6), Form::Text, ""},
    {"TOEMAIL7", GLOB(TOEMAIL7), Form::Text, ""},
    {"TOEMAIL8", GLOB(TOEMAIL8), Form::Text, ""},
    {"TOEMAIL9", GLOB(TOEMAIL9), Form::Text, ""},
    {"TOEMAIL10", GLOB(TOEMAIL10), Form::Text, ""},
    {"CATALOG_FILE", GLOB(CATALOG_FILE), Form::Text, nullptr},
    {"DOCFONT", GLOB(DOCFONT), Form::Text, "Arial"},
    {"GRIDFONT", GLOB(GRIDFONT), Form::Text, "Arial"},
    {"BOLDTEXT_FLG", GLOB(BOLDTEXT_FLG), Form::Boolean, "FALSE"},
    {"GRIDLINES_FLG", GLOB(GRIDLINES_FLG), Form::Boolean, "FALSE"},
    {"HTMLSOURCE_FLG", GLOB(HTMLSOURCE_FLG), Form::Boolean, "FALSE"},
    {"WINMAX_FLG", GLOB(WINMAX_FLG), Form::Boolean, "FALSE"},
    {"CATLFOLDER_FLG", GLOB(CATLFOLDER_FLG), Form::Boolean, nullptr},
    {"MAXMEDIA_FLG", GLOB(MAXMEDIA_FLG), Form::Boolean, "FALSE"},
    {"STARTTIPS_FLG", GLOB(STARTTIPS_FLG), Form::Boolean, "FALSE"},
    {"DATAGRIDLINES_FLG", GLOB(DATAGRIDLINES_FLG), Form::Boolean, "TRUE"},
};

#undef MAIN
#undef GLOB

// Reaches the field of a line in whichever object owns it.
struct Target {
  TMainFields* main;
  TGlobals* globals;

  // Visits the member pointer held in the variant and binds it to the object whose type it names.
  // The result stays null when T is not the field's type, so callers must ask for the type that
  // belongs to the line's form.
  template <typename T>
  T* get(const FieldRef& ref) const {
    T* out = nullptr;
    std::visit(
        [&](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, T TMainFields::*>) out = &(main->*member);
          if constexpr (std::is_same_v<M, T TGlobals::*>) out = &(globals->*member);
        },
        ref);
    return out;
  }
};

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool parseInteger(const QString& token, int* value) {
  bool ok = false;
  const qlonglong v = token.toLongLong(&ok, 10);
  // The value is parsed in 64 bits and then checked, so 2147483648 is refused instead of wrapping
  // to a negative number. On failure the target keeps its value.
  if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
    return false;
  *value = int(v);
  return true;
}

bool parseReal(const QString& token, double* value) {
  bool ok = false;
  const double v = token.toDouble(&ok);  // QString::toDouble ignores the locale
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Reads values the way the file has always been read: texts take a whole line, numbers skip
// blanks and line ends and take one token, then the rest of its line is dropped.
class Reader {
 public:
  // Keeps a reference, so the list must outlive the reader.
  explicit Reader(const QStringList& lines) : lines_(lines) {}

  QString text() { return next_ < lines_.size() ? lines_.at(next_++) : QString(); }

  // Empty token at the end of the file.
  QString token() {
    while (next_ < lines_.size()) {
      const QString& line = lines_.at(next_++);
      qsizetype start = 0;
      while (start < line.size() && isBlank(line.at(start))) ++start;
      if (start == line.size()) continue;
      qsizetype end = start;
      while (end < line.size() && !isBlank(line.at(end))) ++end;
      return line.mid(start, end - start);
    }
    return QString();
  }

 private:
  const QStringList& lines_;
  qsizetype next_ = 0;
};

// Stores one value in the line's field and returns false only for a bad number, leaving that field
// as it was. From Reader, an empty number can only mean the end of the file, since token passes
// over blank lines; it is stored as 0 and counts as success. A boolean cannot fail: whatever is
// not "TRUE" is false.
bool setFromText(const Line& line, const QString& value, const Target& t) {
  switch (line.form) {
    case Form::Text:
      *t.get<QString>(line.field) = value;
      return true;
    case Form::Integer:
      return value.isEmpty() ? (*t.get<int>(line.field) = 0, true)
                             : parseInteger(value, t.get<int>(line.field));
    case Form::Real:
      return value.isEmpty() ? (*t.get<double>(line.field) = 0, true)
                             : parseReal(value, t.get<double>(line.field));
    case Form::Boolean:
      *t.get<bool>(line.field) = value.compare(u"TRUE", Qt::CaseInsensitive) == 0;
      return true;
  }
  return false;
}

}  // namespace

// Sign and exponent are taken apart because Qt writes no blank for a positive sign and pads the
// exponent to two digits. For 0.05 Qt gives "5.00000000000000e-02"; the mantissa is kept, the
// exponent is read as -2, and the result is " 5.00000000000000E-0002".
QString formatReal(double value) {
  // "d.dddddddddddddde+xx" from Qt, rebuilt with a sign place and a four-digit exponent.
  const QString e = QString::number(std::fabs(value), 'e', 14);
  const qsizetype at = e.indexOf(u'e');
  const QString mantissa = e.left(at);
  const int exponent = e.mid(at + 1).toInt();
  return QStringLiteral("%1%2E%3%4")
      .arg(QChar(value < 0 ? u'-' : u' '))
      .arg(mantissa)
      .arg(QChar(exponent < 0 ? u'-' : u'+'))
      .arg(std::abs(exponent), 4, 10, QChar(u'0'));
}

QString fieldName(int line) {
  return line >= 1 && line <= kLineCount ? QString::fromLatin1(kLines[line - 1].name) : QString();
}

// Adds exactly one line for each table entry, in table order. A number always gives a line that is
// not blank, so token skips nothing when apply reads these lines back and the fields stay aligned.
QStringList render(const TMainFields& main, const TGlobals& globals) {
  // Target is shared with the reading side and holds plain pointers; the fields are only read
  // through it here.
  const Target t{const_cast<TMainFields*>(&main), const_cast<TGlobals*>(&globals)};
  QStringList out;
  for (const Line& line : kLines) {
    switch (line.form) {
      case Form::Text: {
        // A line break inside a value would shift every later line; such a value is not kept.
        const QString v = *t.get<QString>(line.field);
        out << (v.contains(u'\n') || v.contains(u'\r') ? QString() : v);
        break;
      }
      case Form::Integer:
        out << QString::number(*t.get<int>(line.field));
        break;
      case Form::Real:
        out << formatReal(*t.get<double>(line.field));
        break;
      case Form::Boolean:
        out << QString::fromLatin1(*t.get<bool>(line.field) ? "TRUE" : "FALSE");
        break;
    }
  }
  return out;
}

bool apply(const QStringList& lines, TMainFields* main, TGlobals* globals) {
  const Target t{main, globals};
  Reader reader(lines);
  bool booleansCleared = false;
  for (const Line& line : kLines) {
    if (line.form == Form::Boolean && !booleansCleared) {
      for (const Line& b : kLines)
        if (b.form == Form::Boolean) *t.get<bool>(b.field) = false;
      booleansCleared = true;
    }
    const QString value = line.form == Form::Text || line.form == Form::Boolean ? reader.text()
                                                                                : reader.token();
    if (!setFromText(line, value, t)) return false;
  }
  return true;
}

}  // namespace options

void SetDefaultOptions(TGlobals& g) {
  // The defaults are held in the table in the file's own form and parsed like a file's lines.
  TMainFields unused;
  // Target needs both objects, but the entries of the main window have no default, so nothing is
  // written to this one.
  const options::Target t{&unused, &g};
  for (const options::Line& line : options::kLines)
    if (line.defaultValue) options::setFromText(line, QString::fromLatin1(line.defaultValue), t);
}

// An option counts as picked when it differs from the default in the table, so choosing exactly
// the default colour gives the scheme's colour.
qint32 pickedOrSchemeColor(const TGlobals& g, qint32 TGlobals::*fontColor, qint32 TGlobals::*schemeColor) {
  TGlobals defaults;
  SetDefaultOptions(defaults);
  return g.*fontColor != defaults.*fontColor ? g.*fontColor : g.*schemeColor;
}

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(const QColor& c) {
  // Undoes the screen's gamma curve on a channel from 0 to 1, so that the weighted sum runs from 0
  // for black to 1 for white.
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The ratio runs
  // from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

qint32 readableFontColor(const TGlobals& g, qint32 TGlobals::*fontColor,
                         qint32 TGlobals::*schemeText, qint32 TGlobals::*schemeBackground) {
  TGlobals defaults;
  SetDefaultOptions(defaults);
  if (g.*fontColor != defaults.*fontColor) return g.*fontColor;
  // The ratio the guidelines ask of body text.
  constexpr double kReadable = 4.5;
  // The default 8388608 is 0x00800000, blue 128 with no red or green, and has a luminance near
  // 0.016. On white the ratio is about 1.05 / 0.066 = 16, so it is kept; on black it is about
  // 0.066 / 0.05 = 1.3, so the scheme's text colour is used.
  return contrast(colorFromValue(g.*fontColor), colorFromValue(g.*schemeBackground)) >= kReadable
             ? g.*fontColor
             : g.*schemeText;
}

QString GetPath(const QString& path, TMainFields* main, TGlobals* globals) {
  main->LASTFILE_NAME.clear();
  const QFileInfo info(path);
  if (!info.exists()) return QString();
  // Only a regular file is read: a FIFO or device of that name must not block the start.
  if (!info.isFile()) return QString();
  QStringList lines;
  if (!common::readTextLines(path, &lines)) return QString();
  // An empty result does not mean untouched fields: the values before a bad number are already
  // stored.
  return options::apply(lines, main, globals) ? path : QString();
}

bool MakePath(const QString& path, const TMainFields& main, const TGlobals& globals,
              QString* error) {
  return safefile::replaceLines(path, options::render(main, globals), error);
}

}  // namespace vardex
