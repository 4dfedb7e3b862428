/*
 * Writes a picture or a table to an output file and turns the outcome into an exit code. Refusals
 * and unwritable files are explained on standard output, a staging failure on standard error. A
 * table is first staged as a SQLite file, then given two descriptive tables, and only then moved
 * to its final name.
 */
#include "platform/foreignread/StagedOut.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <cstdio>
#include <cstring>

#include "platform/db/Stage.h"
#include "platform/foreign/Formats.h"
#include "platform/safefile/Replace.h"

namespace foreignread {

int refuse(const char* reason) {
  if (reason) std::fputs(reason, stdout);
  return foreign::kExitRefused;
}

int notWritten(const QString& failure) {
  std::fputs(failure.toUtf8().constData(), stdout);
  return foreign::kExitNotWritten;
}

int writePicture(const QString& out, const QImage& image) {
  safefile::Replacement save(out);
  if (!save.open()) return notWritten(save.failure());
  foreign::PictureHeader head{};
  std::memcpy(head.magic, foreign::kPictureMagic, 4);
  head.width = image.width();
  head.height = image.height();
  head.format = qint32(image.format());
  head.bytesPerLine = qint32(image.bytesPerLine());
  save.write(reinterpret_cast<const char*>(&head), sizeof head);
  // The size covers whole scan lines, padding included, so a reader must step by bytesPerLine: a
  // 3-pixel RGB888 row normally takes 12 bytes, not 9.
  save.write(reinterpret_cast<const char*>(image.constBits()), qint64(image.sizeInBytes()));
  return save.commit() ? 0 : notWritten(save.failure());
}

int writeStaged(const db::Table& table, const QString& out, int keyFields) {
  QString error;
  db::StageOptions options;
  // Staging is asked for in the folder of out, so the rename at the end need not cross file
  // systems.
  options.folder = QFileInfo(out).absolutePath();
  options.keys = true;
  options.noCaseText = false;
  std::unique_ptr<db::StagedTable> staged = db::stageToSqlite(table, options, &error);
  if (!staged) {
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return 1;
  }
  {
    // The block ends the query before the file is renamed.
    QSqlQuery q(staged->database());
    if (!q.exec(QStringLiteral("CREATE TABLE %1 (position INTEGER, name TEXT, kind INTEGER, size INTEGER)")
                    .arg(db::quoted(QString::fromLatin1(foreign::kColumnsTable)))) ||
        !q.exec(QStringLiteral("CREATE TABLE %1 (name TEXT, value TEXT)")
                    .arg(db::quoted(QString::fromLatin1(foreign::kAboutTable)))))
      return 1;
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)")
                  .arg(db::quoted(QString::fromLatin1(foreign::kColumnsTable))));
    for (int i = 0; i < table.columns().size(); ++i) {
      const db::Column& c = table.columns()[i];
      q.addBindValue(i);
      q.addBindValue(c.name);
      // Stored as the enum's number, so reordering the kinds changes what a reader sees.
      q.addBindValue(int(c.kind));
      q.addBindValue(c.size);
      if (!q.exec()) return 1;
    }
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(db::quoted(QString::fromLatin1(foreign::kAboutTable))));
    const QList<QPair<QString, QString>> about = {
        {QString::fromLatin1(foreign::kAboutTableName), table.name()},
        {QString::fromLatin1(foreign::kAboutReadOnly), table.readOnlyReason()},
        {QString::fromLatin1(foreign::kAboutKeyFields), QString::number(keyFields)}};
    for (const auto& [name, value] : about) {
      q.addBindValue(name);
      // A null QString would be bound as SQL NULL; this keeps the value a text.
      q.addBindValue(value.isNull() ? QStringLiteral("") : value);
      if (!q.exec()) return 1;
    }
  }
  // QFile::rename does not overwrite, so an existing file has to go first. Earlier returns leave
  // it in place.
  QFile::remove(out);
  if (!QFile::rename(staged->path(), out)) return 1;
  return 0;
}

}  // namespace foreignread
