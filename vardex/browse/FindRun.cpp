#include "vardex/browse/FindRun.h"

#include "platform/finder/WildFileFinder.h"

namespace vardex {

FindKind findKindOf(const FindRequest& request) {
  const qsizetype star = request.mask.indexOf(u'*');
  if (star >= 0 && star == request.mask.size() - 1) return FindKind::Prefix;
  if (request.typeIndex == request.nameEntry && star < 0) return FindKind::Name;
  return FindKind::Type;
}

namespace {

void setPatterns(finder::WildFileFinder& finder, const FindRequest& request, FindKind kind) {
  finder.clearIncludes();
  if (kind == FindKind::Prefix) {
    // Any folder, a name that begins with the text before the star.
    finder.addInclude(QStringLiteral("*/") + request.mask);
    return;
  }
  for (const QString& piece : request.mask.split(u';')) finder.addInclude(piece);
  if (kind == FindKind::Name) finder.addInclude(QStringLiteral("*.*"));
}

}  // namespace

FindOutcome runFind(finder::WildFileFinder& finder, const FindRequest& request,
                    const std::atomic<bool>& stop) {
  const FindKind kind = findKindOf(request);
  setPatterns(finder, request, kind);
  auto keep = finder.isCancelled;
  finder.isCancelled = [&stop] { return stop.load(); };
  struct Restore {
    finder::WildFileFinder& f;
    std::function<bool()> old;
    ~Restore() { f.isCancelled = std::move(old); }
  } restore{finder, std::move(keep)};

  // A walk taken up in the middle gets one more pass from the start folder, so a match
  // before the old position is found again; a walk from the beginning ends at its end.
  bool secondPass = !finder.walking();
  for (;;) {
    if (stop.load()) return {true, {}};
    const auto step = finder.next();
    if (step == finder::WildFileFinder::Step::Cancelled) return {true, {}};
    if (step == finder::WildFileFinder::Step::End) {
      if (secondPass) return {false, {}};  // no match anywhere
      secondPass = true;
      continue;
    }
    if (kind == FindKind::Name) {
      if (finder.fileName().compare(request.mask, Qt::CaseInsensitive) == 0)
        return {false, finder.fullPath()};
      continue;
    }
    // The pattern also lets through files inside a folder whose name has the prefix.
    if (kind == FindKind::Prefix &&
        !finder.fileName().startsWith(request.mask.chopped(1), Qt::CaseInsensitive))
      continue;
    finder.skipFolder();
    return {false, finder.fullPath()};
  }
}

}  // namespace vardex
