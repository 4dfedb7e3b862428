// cdsdump FILE: prints a record file's field definitions, then one tab-separated line per record.
// Tabs, newlines, carriage returns and backslashes are escaped, null is \N and a blob shows its
// byte count, so each record is exactly one line.
#include <QCoreApplication>
#include <QTextStream>

#include "platform/cds/Dataset.h"

namespace {

QString escaped(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("\\N");
  if (v.metaType().id() == QMetaType::QByteArray)
    return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
  QString s = v.metaType().id() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0)
                                                   : v.toString();
  s.replace(u'\\', QStringLiteral("\\\\"));
  s.replace(u'\t', QStringLiteral("\\t"));
  s.replace(u'\n', QStringLiteral("\\n"));
  s.replace(u'\r', QStringLiteral("\\r"));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    err << "usage: cdsdump FILE\n";
    return 2;
  }
  cds::Dataset data;
  if (!data.open(args[1], true)) {
    err << "cdsdump: " << data.errorString() << "\n";
    return 1;
  }
  out << "fields " << data.fieldCount() << "\n";
  for (int i = 0; i < data.fieldCount(); ++i) {
    const cds::FieldDef& f = data.fields()[i];
    out << i << '\t' << f.name << '\t' << cds::typeName(f.type) << '\t' << f.size << "\n";
  }
  out << "records " << data.recordCount() << "\n";
  for (data.first(); !data.eof(); data.next()) {
    QStringList cells;
    for (int i = 0; i < data.fieldCount(); ++i) cells << escaped(data.value(i));
    out << cells.join(u'\t') << "\n";
  }
  return 0;
}
