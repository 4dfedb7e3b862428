#include "brontel/app/DataBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <optional>

#include "platform/cds/Store.h"
#include "platform/safefile/SafeFile.h"

namespace brontel {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool isRecordFileName(const QString& name) { return name.right(3).toLower() == u"cds"; }

// The files directly in folder whose names end in "cds", in name order.
QList<QFileInfo> recordFilesIn(const QString& folder) {
  QList<QFileInfo> found;
  const QFileInfoList all =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& f : all)
    if (isRecordFileName(f.fileName())) found << f;
  return found;
}

bool tooLong(const QString& path) { return path.size() > kMaxBackupPath; }

bool opensAsRecordFile(const QString& path, QString* error) {
  cds::Store store;
  return store.open(path, true, error);
}

// The fields of a record file in order, or nothing when it does not open as one.
std::optional<cds::FieldDefs> recordLayout(const QString& path) {
  cds::Store store;
  QString why;
  if (!store.open(path, true, &why)) return std::nullopt;
  return store.fields();
}

// Whether a backup copy holds the records of the file it replaces: the same fields, named alike
// (ignoring case) and of the same types, in the same order. Text sizes may differ between
// versions of a file; a file of other records (the mail accounts where the organizer belongs)
// would leave the program unable to read it.
bool sameRecordLayout(const cds::FieldDefs& copy, const cds::FieldDefs& current) {
  if (copy.size() != current.size()) return false;
  for (qsizetype i = 0; i < copy.size(); ++i)
    if (copy[i].name.compare(current[i].name, Qt::CaseInsensitive) != 0 ||
        copy[i].type != current[i].type)
      return false;
  return true;
}

// One file into the backup: a record file through its own copy (consistent while a dataset has
// it open), anything else by its bytes; the copy readable by its owner alone either way.
bool backupOne(const QString& source, const QString& target, QString* error) {
  QString why;
  if (opensAsRecordFile(source, &why)) {
    if (!cds::copyFile(source, target, error)) return false;
  } else {
    safefile::FileOps ops;
    const safefile::Outcome done = ops.copyOver(source, target);
    if (!done.ok()) {
      if (error) *error = done.error;
      return false;
    }
  }
  if (!QFile::setPermissions(target, kOwnerOnly)) {
    if (error) *error = QStringLiteral("Cannot make %1 private").arg(target);
    return false;
  }
  return true;
}

// Why source cannot take target's place ("" when it can): it must open as one of our record
// files and, when target can be read, hold the same fields.
QString restoreRefusal(const QString& source, const QString& target) {
  const QString advice = QStringLiteral(
      " Nothing was restored. Move it out of the backup folder to restore the other files.");
  QString why;
  if (!opensAsRecordFile(source, &why))
    return QStringLiteral("%1 is not a Brontel record file or is damaged (%2).").arg(source, why) + advice;
  // A target that cannot be read itself (the reason to restore it) takes any record file.
  const std::optional<cds::FieldDefs> current = recordLayout(target);
  const std::optional<cds::FieldDefs> copy = recordLayout(source);
  if (current && copy && !sameRecordLayout(*copy, *current))
    return QStringLiteral("%1 does not hold the records of %2 (its fields differ), so it cannot "
                          "take its place.")
               .arg(source, target) +
           advice;
  return QString();
}

// The entry of folder named name, else the one whose name differs only in case.
QString findByName(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
  const QStringList all = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : all)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return QString();
}

}  // namespace

const QList<FixedDataFile>& fixedDataFiles() {
  static const QList<FixedDataFile> files = {
      {QStringLiteral("Organize.cds"), QStringLiteral("Organize.CDS")},
      {QStringLiteral("OrganizeDtl.cds"), QStringLiteral("OrganizeDtl.CDS")},
      {QStringLiteral("Options.cds"), QStringLiteral("Options.CDS")},
      {QStringLiteral("FldrIcons.cds"), QStringLiteral("FldrIcons.CDS")},
      {QStringLiteral("EMailCfg.cds"), QStringLiteral("EMailCfg.CDS")},
  };
  return files;
}

QString replaceQuestionText(const QString& path) {
  return QStringLiteral("File: ") + path +
         QStringLiteral(" AlreadyExists. Do you want to Replace the File ?");
}

QString CopyReport::summary(const QString& doneText) const {
  if (skipped.isEmpty() && failed.isEmpty()) return doneText;
  QStringList parts;
  parts << QStringLiteral("%1 files copied").arg(copied);
  if (!skipped.isEmpty())
    parts << QStringLiteral("skipped (path longer than %1 characters): %2")
                 .arg(kMaxBackupPath)
                 .arg(skipped.join(QStringLiteral(", ")));
  if (!failed.isEmpty()) parts << QStringLiteral("failed: ") + failed.join(QStringLiteral(", "));
  return parts.join(QStringLiteral("; "));
}

CopyReport backupDataFiles(const DataFolderPaths& paths, const QString& folder,
                           const ReplaceQuestion& ask) {
  CopyReport report;
  const QDir into(folder);
  auto copyIn = [&](const QString& source, const QString& name) {
    const QString target = into.filePath(name);
    if (tooLong(source) || tooLong(target)) {
      report.skipped << (tooLong(source) ? source : target);
      return;
    }
    if (QFileInfo::exists(target) && !ask(target)) {
      report.kept << target;
      return;
    }
    QString error;
    if (backupOne(source, target, &error))
      ++report.copied;
    else
      report.failed << QStringLiteral("%1: %2").arg(source, error);
  };
  for (const QFileInfo& f : recordFilesIn(paths.database)) copyIn(f.filePath(), f.fileName());
  for (const FixedDataFile& fixed : fixedDataFiles()) {
    const QString source = QDir(paths.root).filePath(fixed.rootName);
    if (QFileInfo(source).isFile()) copyIn(source, fixed.backupName);
  }
  return report;
}

RestorePlan planRestore(const DataFolderPaths& paths, const QString& folder,
                        const ReplaceQuestion& ask) {
  RestorePlan plan;
  QList<RestoreStep> candidates;
  auto consider = [&](const QString& source, const QString& target, int fixed) {
    if (tooLong(source) || tooLong(target)) {
      plan.report.skipped << (tooLong(source) ? source : target);
      return;
    }
    candidates << RestoreStep{source, target, fixed};
  };
  const QDir database(paths.database);
  for (const QFileInfo& f : recordFilesIn(folder))
    consider(f.filePath(), database.filePath(f.fileName()), -1);
  for (int i = 0; i < fixedDataFiles().size(); ++i) {
    const QString copy = findByName(folder, fixedDataFiles()[i].backupName);
    const QString target = QDir(paths.root).filePath(fixedDataFiles()[i].rootName);
    if (copy.isEmpty() || !QFileInfo(target).isFile()) continue;  // nothing to do for it
    consider(copy, target, i);
  }
  // Every copy is checked before the first question: a restore that will be refused asks
  // nothing.
  for (const RestoreStep& step : candidates) {
    plan.refusal = restoreRefusal(step.source, step.target);
    if (!plan.refusal.isEmpty()) return plan;
  }
  for (const RestoreStep& step : candidates) {
    if (QFileInfo::exists(step.target) && !ask(step.target))
      plan.report.kept << step.target;
    else
      plan.steps << step;
  }
  return plan;
}

RestoreRun::RestoreRun(RestorePlan plan) : plan_(std::move(plan)) {
  writeCopy = [](const QString& source, const QString& target, QString* error) {
    return cds::copyFile(source, target, error);
  };
}

RestoreRun::~RestoreRun() { discard(); }

bool RestoreRun::prepare(QString* error) {
  discard();
  if (!plan_.refusal.isEmpty()) {
    if (error) *error = plan_.refusal;
    return false;
  }
  // Checked again: a copy may have changed while the questions were asked.
  for (const RestoreStep& step : plan_.steps) {
    const QString refusal = restoreRefusal(step.source, step.target);
    if (!refusal.isEmpty()) {
      if (error) *error = refusal;
      return false;
    }
  }
  for (const RestoreStep& step : plan_.steps) {
    const QFileInfo target(step.target);
    QTemporaryFile reserve(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.restore").arg(target.fileName())));
    reserve.setAutoRemove(false);
    QString why;
    bool ok = reserve.open();
    if (ok) {
      temps_ << reserve.fileName();
      reserve.close();
      ok = writeCopy(step.source, temps_.last(), &why);
    } else {
      why = reserve.errorString();
    }
    // The copy's own file is a name of the moment; the user knows the file it stands for.
    if (!temps_.isEmpty()) why.replace(temps_.last(), step.target);
    if (why.endsWith(u'.')) why.chop(1);
    if (!ok) {
      if (error)
        *error = QStringLiteral("%1 could not be restored to %2: %3. Nothing was restored.")
                     .arg(step.source, step.target, why);
      discard();
      return false;
    }
  }
  return true;
}

bool RestoreRun::commit(QString* error) {
  if (temps_.size() != plan_.steps.size()) {
    if (error) *error = QStringLiteral("The restore was not prepared.");
    return false;
  }
  for (int i = 0; i < temps_.size(); ++i) {
    if (std::rename(QFile::encodeName(temps_[i]).constData(),
                    QFile::encodeName(plan_.steps[i].target).constData()) != 0) {
      if (error)
        *error = QStringLiteral("%1 could not be replaced; the files after it were not restored.")
                     .arg(plan_.steps[i].target);
      temps_.erase(temps_.begin(), temps_.begin() + i);
      discard();
      return false;
    }
    ++plan_.report.copied;
  }
  temps_.clear();
  return true;
}

void RestoreRun::discard() {
  for (const QString& t : temps_) QFile::remove(t);
  temps_.clear();
}

QList<int> RestoreRun::fixedTargets() const {
  QList<int> fixed;
  for (const RestoreStep& step : plan_.steps)
    if (step.fixed >= 0) fixed << step.fixed;
  return fixed;
}

bool RestoreRun::replacesFile(const QString& path) const {
  const QString wanted = QFileInfo(path).absoluteFilePath();
  for (const RestoreStep& step : plan_.steps)
    if (QFileInfo(step.target).absoluteFilePath() == wanted) return true;
  return false;
}

QString exportItemsPath(const QString& groupFile) {
  const QFileInfo chosen(groupFile);
  QString name = chosen.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  return chosen.dir().filePath(name + QStringLiteral("Dtl.cds"));
}

}  // namespace brontel
