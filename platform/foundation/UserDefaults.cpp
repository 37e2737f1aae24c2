#include "platform/foundation/UserDefaults.h"

#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QSysInfo>
#include <cerrno>
#include <memory>

#include "platform/foundation/Settings.h"

namespace lumo {

namespace {
constexpr char kFileName[] = "userdefaults.ini";
// QSettings saves the file through QSaveFile, whose copies the launch sweeps.
const paths::SavePlace kFile(paths::kPreferencesFolder, kFileName);

// The name of the program a running process runs, as QLockFile writes it;
// empty when it cannot be told.
QString programOf(qint64 pid) {
  QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  if (target.endsWith(QLatin1String(" (deleted)"))) target.chop(10);
  return QFileInfo(target).fileName();
}

// Whether nobody holds the lock any more: it names no process (it is empty,
// its maker killed before it wrote its id, or unreadable), or it names another
// host, this process (which holds it only inside a save), a process that is
// not running, or one that now runs another program under the same id.
bool ownerIsGone(const QString& lockPath) {
  qint64 pid = 0;
  QString host, program;
  if (!QLockFile(lockPath).getLockInfo(&pid, &host, &program) || pid <= 0) return true;
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) return true;
  if (pid == QCoreApplication::applicationPid()) return true;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  const QString running = programOf(pid);
  return !running.isEmpty() && !program.isEmpty() && running != program;
}

// QSettings takes "<file>.lock" while it saves, and waits for a lock that is
// there until QLockFile counts it stale: 30 s of a frozen window for a lock
// that a killed save left behind. Such a lock is removed at once; one held by
// a running copy of the program stays.
void removeAbandonedLock(const QString& file) {
  const QString lockPath = file + QLatin1String(".lock");
  if (QFileInfo::exists(lockPath) && ownerIsGone(lockPath)) QFile::remove(lockPath);
}
}  // namespace

struct UserDefaults::Impl {
  std::unique_ptr<QSettings> settings;
  // Writes the changes; the file stays its owner's only, and so do the lock
  // file and the temporary copy QSettings makes while it saves.
  void sync() {
    const QString file = settings->fileName();
    paths::ownerOnlyFile(file);
    removeAbandonedLock(file);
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
  paths::preferences();
  const QString file = kFile.filePath(QLatin1String(kFileName));
  removeAbandonedLock(file);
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
