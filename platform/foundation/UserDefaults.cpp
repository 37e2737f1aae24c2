#include "platform/foundation/UserDefaults.h"

#include <QSettings>
#include <memory>

#include "platform/foundation/Settings.h"

namespace lumo {

struct UserDefaults::Impl {
  std::unique_ptr<QSettings> settings;
  // Writes the changes; the file stays its owner's only, and so do the lock
  // file and the temporary copy QSettings makes while it saves.
  void sync() {
    paths::ownerOnlyFile(settings->fileName());
    const paths::OwnerOnlyCreation ownerOnly;
    settings->sync();
  }
};

UserDefaults& UserDefaults::standard() {
  static UserDefaults u;
  return u;
}

UserDefaults::UserDefaults() : d(new Impl) { reload(); }

void UserDefaults::reload() {
  const QString file = paths::preferences() + QStringLiteral("/userdefaults.ini");
  // Copies of the file that a save ended before its rename (the program
  // killed) left beside it: each holds the whole file.
  paths::removeLeftoverSaves(file);
  d->settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

bool UserDefaults::boolForKey(const QString& key) const { return d->settings->value(key, false).toBool(); }
void UserDefaults::setBool(const QString& key, bool value) {
  d->settings->setValue(key, value);
  d->sync();
}
QVariant UserDefaults::objectForKey(const QString& key) const { return d->settings->value(key); }
void UserDefaults::setObject(const QString& key, const QVariant& value) {
  d->settings->setValue(key, value);
  d->sync();
}
void UserDefaults::removeObject(const QString& key) {
  d->settings->remove(key);
  d->sync();
}
void UserDefaults::synchronize() { d->sync(); }

}  // namespace lumo
