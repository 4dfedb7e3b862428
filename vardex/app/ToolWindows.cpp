/*
 * Builds the tool windows in one pass over a table that pairs each pointer member with a class
 * name and, for some, a function that makes the real window. The constructor stores every window
 * twice: in its member, through which it is reached by name, and in owned_, which gives all() its
 * order and the destructor its list. replace() therefore has to change both places together.
 */
#include "vardex/app/ToolWindows.h"

#include <QDialog>

#include "vardex/browse/TFindFile1.h"
#include "vardex/browse/TNewFolder1.h"
#include "vardex/database/TDBQuery1.h"
#include "vardex/viewers/TTextSrch1.h"
#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/viewers/picture/TProperties1.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"

namespace vardex {

QWidget* createToolStandin(const QString& className) {
  auto* dialog = new QDialog(nullptr);
  dialog->setObjectName(className);
  // Drops the first and the last character for the title: "TSetFolder1" has 11, so mid(1, 9) gives
  // "SetFolder".
  dialog->setWindowTitle(className.mid(1, className.size() - 2));
  return dialog;
}

namespace {

struct Slot {
  // A pointer to member, so that one loop can fill differently named fields.
  QWidget* TToolWindows::*member;
  const char* className;
  QWidget* (*create)() = nullptr;  // the real window, once it is built; a stand-in otherwise
};

QWidget* createFindFile() { return new TFindFile1; }
QWidget* createTextSrch() { return new TTextSrch1; }
QWidget* createNewFolder() { return new TNewFolder1; }
QWidget* createReSize() { return new TReSize1; }
QWidget* createImagPrmpt() { return new TImagPrmpt1; }
QWidget* createProperties() { return new TProperties1; }
QWidget* createDBQuery() { return new TDBQuery1; }
QWidget* createQuikShow() { return new TQuikShow1; }

// In the start-up order.
const Slot kSlots[] = {
    {&TToolWindows::SetFolder1, "TSetFolder1"},
    {&TToolWindows::SetConf1, "TSetConf1"},
    {&TToolWindows::FindFile1, "TFindFile1", &createFindFile},
    {&TToolWindows::MailAddr1, "TMailAddr1"},
    {&TToolWindows::PrintFile1, "TPrintFile1"},
    {&TToolWindows::ORPrint1, "TORPrint1"},
    {&TToolWindows::BkUpRest1, "TBkUpRest1"},
    {&TToolWindows::DBLogin1, "TDBLogin1"},
    {&TToolWindows::DBQuery1, "TDBQuery1", &createDBQuery},
    {&TToolWindows::CataLog1, "TCataLog1"},
    {&TToolWindows::TextSrch1, "TTextSrch1", &createTextSrch},
    {&TToolWindows::CatlMain1, "TCatlMain1"},
    {&TToolWindows::CatlMerg1, "TCatlMerg1"},
    {&TToolWindows::CatlPrnt1, "TCatlPrnt1"},
    {&TToolWindows::NewFolder1, "TNewFolder1", &createNewFolder},
    {&TToolWindows::CatlBack1, "TCatlBack1"},
    {&TToolWindows::SysInfo1, "TSysInfo1"},
    {&TToolWindows::About1, "TAbout1"},
    {&TToolWindows::ReSize1, "TReSize1", &createReSize},
    {&TToolWindows::GetURL1, "TGetURL1"},
    {&TToolWindows::Properties1, "TProperties1", &createProperties},
    {&TToolWindows::QuikTips1, "TQuikTips1"},
    {&TToolWindows::CopyImg1, "TCopyImg1"},
    {&TToolWindows::ImagPrmpt1, "TImagPrmpt1", &createImagPrmpt},
    {&TToolWindows::QuikShow1, "TQuikShow1", &createQuikShow},
    {&TToolWindows::EMailCfg1, "TEMailCfg1"},
};

}  // namespace

TToolWindows::TToolWindows() {
  // These are widgets, so the QApplication must exist before this object is made.
  for (const Slot& slot : kSlots) {
    QWidget* w = slot.create ? slot.create() : createToolStandin(QString::fromLatin1(slot.className));
    this->*slot.member = w;
    owned_ << w;
  }
}

TToolWindows::~TToolWindows() {
  // A window destroyed elsewhere has already nulled its QPointer, and deleting null does nothing.
  for (const QPointer<QWidget>& w : owned_) delete w.data();
}

void TToolWindows::replace(QWidget* TToolWindows::*member, QWidget* window) {
  QWidget* standin = this->*member;
  // The entry is found by the old pointer, so this must come before the delete: that would null
  // the QPointer and leave nothing to match, and the new window would have no owner here.
  for (QPointer<QWidget>& w : owned_)
    if (w == standin) w = window;
  this->*member = window;
  delete standin;
}

QList<QWidget*> TToolWindows::all() const {
  QList<QWidget*> out;
  // The entry of a window destroyed in the meantime comes out as null, so the positions stay the
  // same.
  for (const QPointer<QWidget>& w : owned_) out << w.data();
  return out;
}

}  // namespace vardex
