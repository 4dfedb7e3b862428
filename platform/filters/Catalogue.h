#pragma once
// The registry behind Filter: each filter is a description plus one pure function.
#include <QList>
#include <functional>

#include "platform/filters/Filter.h"

namespace filters {

// The values of one application, by position in the description's parameter list.
class Args {
 public:
  explicit Args(const QList<QVariant>& values) : values_(values) {}
  double num(int i) const { return values_.at(i).toDouble(); }
  QPointF point(int i) const { return values_.at(i).toPointF(); }

 private:
  const QList<QVariant>& values_;
};

using FilterFn = std::function<QImage(const QImage& input, const QImage& target, const Args& args)>;

struct FilterDef {
  FilterRec rec;
  FilterFn fn;
};

// Each family registers its filters here, in order.
void addColourEffects(QList<FilterDef>& out);
void addDistortEffects(QList<FilterDef>& out);
void addStyleEffects(QList<FilterDef>& out);
void addTransitions(QList<FilterDef>& out);


inline ParamInfo number(const char* name, double lo, double hi, double def) {
  return {QString::fromLatin1(name), ParamKind::Number, lo, hi, def};
}
inline ParamInfo point(const char* name, QPointF def) {
  return {QString::fromLatin1(name), ParamKind::Point, 0, 0, def};
}

}  // namespace filters
