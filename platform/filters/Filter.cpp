/*
 * Finds a filter by name in one shared table, keeps a value for each of its parameters, and runs
 * its function on the pictures it was given. The table is built on first use and not changed
 * afterwards, because a Filter holds only a pointer into it. Values are stored by position,
 * parallel to the parameter list. The input, and for a transition the target, must be set before
 * output() is called.
 */
#include "platform/filters/Filter.h"

#include <stdexcept>

#include "platform/filters/Catalogue.h"

namespace filters {
namespace {

const QList<FilterDef>& catalogue() {
  static const QList<FilterDef> all = [] {
    QList<FilterDef> out;
    addColourEffects(out);
    addDistortEffects(out);
    addStyleEffects(out);
    addTransitions(out);
    return out;
  }();
  return all;
}

// The flag keeps effects and transitions apart, so the same name may exist in both. Within one set
// the first match in table order wins.
const FilterDef* find(const QString& name, bool transitions) {
  for (const FilterDef& def : catalogue()) {
    const bool isTransition = def.rec.category == kTransitionCategory;
    if (isTransition == transitions && def.rec.name.compare(name, Qt::CaseInsensitive) == 0)
      return &def;
  }
  return nullptr;
}

QStringList names(bool transitions) {
  QStringList out;
  for (const FilterDef& def : catalogue())
    if ((def.rec.category == kTransitionCategory) == transitions) out << def.rec.name;
  return out;
}

}  // namespace

Filter::Filter(const FilterDef* def) : def_(def) {
  // Values go in parameter order, so an index from indexOf fits both lists.
  for (const ParamInfo& p : def->rec.params) values_ << p.defaultValue;
}

std::optional<Filter> Filter::effect(const QString& name) {
  if (const FilterDef* def = find(name, false)) return Filter(def);
  return std::nullopt;
}

std::optional<Filter> Filter::transition(const QString& name) {
  if (const FilterDef* def = find(name, true)) return Filter(def);
  return std::nullopt;
}

QStringList Filter::effectNames() { return names(false); }
QStringList Filter::transitionNames() { return names(true); }

const FilterRec& Filter::rec() const { return def_->rec; }

int Filter::indexOf(const QString& name) const {
  const auto& params = def_->rec.params;
  for (int i = 0; i < params.size(); ++i)
    if (params[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void Filter::setValue(const QString& name, const QVariant& value) {
  const int i = indexOf(name);
  if (i < 0)
    throw std::invalid_argument("The filter " + def_->rec.name.toStdString() +
                                " has no parameter " + name.toStdString());
  setValueAt(i, value);
}

void Filter::setValueAt(int position, const QVariant& value) {
  const ParamInfo& p = def_->rec.params.at(position);
  if (p.kind == ParamKind::Point) {
    values_[position] = value.toPointF();
  } else {
    bool ok = false;
    const double v = value.toDouble(&ok);
    // The finite check matters because std::clamp would let a NaN through. Throwing here leaves
    // the old value in place.
    if (!ok || !std::isfinite(v))
      throw std::invalid_argument("Not a number for " + p.name.toStdString());
    values_[position] = std::clamp(v, p.minimum, p.maximum);
  }
}

QVariant Filter::value(const QString& name) const {
  const int i = indexOf(name);
  return i < 0 ? QVariant() : values_.at(i);
}

QImage Filter::output() const {
  if (input_.isNull()) throw std::runtime_error("The filter has no input picture");
  const bool isTransition = def_->rec.category == kTransitionCategory;
  if (isTransition && target_.isNull())
    throw std::runtime_error("The transition has no target picture");
  return def_->fn(input_, target_, Args(values_));
}

QImage applyEffect(const QString& name, const QImage& image,
                   const QList<std::pair<QString, QVariant>>& values) {
  auto filter = Filter::effect(name);
  if (!filter) throw std::invalid_argument("No image effect named " + name.toStdString());
  // Values are set in list order, so a repeated name ends with its last value, and parameters not
  // listed keep their defaults.
  for (const auto& [param, value] : values) filter->setValue(param, value);
  filter->setInput(image);
  return filter->output();
}

}  // namespace filters
