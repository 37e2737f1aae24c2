/*
 * Keeps a process-wide table from class name to factory, plus a replaceable handler for misses.
 * create() runs the factory it finds for a name, or reports the name and answers nullptr.
 */
#include "core/ScreenFactory.h"

#include <QHash>
#include <utility>

#include "platform/foundation/Log.h"

namespace screens {

namespace {
// A function-local static, built on first use whatever order start-up code runs in.
QHash<QString, Factory>& registry() {
  static QHash<QString, Factory> r;
  return r;
}
UnknownClassHandler& unknownClassHandler() {
  static UnknownClassHandler h;
  return h;
}
}  // namespace

// A second registration of the same name replaces the first.
void registerFactory(const QString& className, Factory factory) { registry().insert(className, std::move(factory)); }

QStringList registeredClasses() {
  QStringList names = registry().keys();
  names.sort();
  return names;
}

BaseViewController* create(const QString& className) {
  auto it = registry().constFind(className);
  // An empty factory stored under the name is treated as a miss.
  if (it != registry().constEnd() && *it) return (*it)();
  if (const UnknownClassHandler& handler = unknownClassHandler())
    handler(className);
  else
    lumo::systemLog(QStringLiteral("no screen is registered as %1: nothing opens").arg(className));
  return nullptr;
}

UnknownClassHandler setUnknownClassHandler(UnknownClassHandler handler) {
  return std::exchange(unknownClassHandler(), std::move(handler));
}

bool isOfClass(const QObject* screen, const QString& className) {
  if (!screen) return false;
  for (const QMetaObject* m = screen->metaObject(); m; m = m->superClass())
    if (QLatin1String(m->className()) == className) return true;
  return false;
}

}  // namespace screens
