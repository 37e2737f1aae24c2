#pragma once
// Small persisted preferences under the application's home.
#include <QString>
#include <QVariant>

namespace lumo {

class UserDefaults {
 public:
  static UserDefaults& standard();
  bool boolForKey(const QString& key) const;
  void setBool(const QString& key, bool value);
  QVariant objectForKey(const QString& key) const;
  void setObject(const QString& key, const QVariant& value);
  void removeObject(const QString& key);
  void synchronize();
  // Reopens the file under the current home (tests change the home).
  void reload();

 private:
  UserDefaults();
  struct Impl;
  Impl* d;
};

}  // namespace lumo
