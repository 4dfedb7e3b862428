#pragma once
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace filters {

// A point parameter (a centre or a corner) is a QPointF; every other parameter is a number.
enum class ParamKind { Number, Point };

struct ParamInfo {
  QString name;
  ParamKind kind = ParamKind::Number;
  double minimum = 0;  // numbers are clamped to [minimum, maximum]; points are not
  double maximum = 0;
  QVariant defaultValue;
};

// The description of a filter: its name, category and ordered parameter list.
struct FilterRec {
  QString name;
  QString category;
  QString description;
  QList<ParamInfo> params;
};

inline const QString kTransitionCategory = QStringLiteral("Transition");

struct FilterDef;

// One filter with its current values and inputs. The effects read "Input"; the transitions read
// "Input" and "Target" and the value "Progress" (0 gives Input, 100 gives Target).
class Filter {
 public:
  // Effects (every category but "Transition"), by name ignoring case.
  static std::optional<Filter> effect(const QString& name);
  // Transitions, by name ignoring case, within their own category.
  static std::optional<Filter> transition(const QString& name);
  static QStringList effectNames();
  static QStringList transitionNames();  // in their fixed order

  const FilterRec& rec() const;
  // Sets a parameter by name ignoring case; numbers are clamped to the parameter's range.
  // Throws std::invalid_argument for a name the filter does not have.
  void setValue(const QString& name, const QVariant& value);
  // Sets the parameter at a position of rec().params.
  void setValueAt(int position, const QVariant& value);
  QVariant value(const QString& name) const;
  void setInput(const QImage& image) { input_ = image; }
  void setTarget(const QImage& image) { target_ = image; }
  // The result; throws std::runtime_error when there is no input (or no target for a transition).
  QImage output() const;

 private:
  explicit Filter(const FilterDef* def);
  int indexOf(const QString& name) const;

  const FilterDef* def_;
  QList<QVariant> values_;
  QImage input_;
  QImage target_;
};

// Shorthand: the effect `name` applied to image with the given parameter values.
QImage applyEffect(const QString& name, const QImage& image,
                   const QList<std::pair<QString, QVariant>>& values = {});

}  // namespace filters
