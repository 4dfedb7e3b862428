#pragma once
#include <QObject>
#include <QString>

namespace brontel {

// This program's profile on the local network: peers see its text.
class TetheringAppProfile : public QObject {
  Q_OBJECT
 public:
  explicit TetheringAppProfile(QObject* parent = nullptr) : QObject(parent) {
    setObjectName(QStringLiteral("TetheringAppProfile1"));
  }
  QString text() const { return text_; }
  void setText(const QString& text) { text_ = text; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

 private:
  QString text_;
  bool enabled_ = false;
};

// Finds the peers on the local network.
class TetheringManager : public QObject {
  Q_OBJECT
 public:
  explicit TetheringManager(QObject* parent = nullptr) : QObject(parent) {
    setObjectName(QStringLiteral("TethMangr1"));
  }
  QString text() const { return QStringLiteral("Lumadexia"); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  // Lists the peers (filled in when sharing on the local network is built).
  void FindList() {}

 private:
  bool enabled_ = false;
};

}  // namespace brontel
