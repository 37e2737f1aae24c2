#include "platform/foundation/Module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLibrary>

#include "platform/foundation/Log.h"

namespace lumo::modules {

namespace {
QStringList folders() {
  QStringList l{QCoreApplication::applicationDirPath()};
#ifdef LUMO_MODULE_DIR
  // Test programs and tools built beside the program find the modules in its folder.
  l << QStringLiteral(LUMO_MODULE_DIR);
#endif
  return l;
}

QLibrary* load(const QString& name) {
  // The libraries stay loaded, and their table stays, for the rest of the run.
  static auto* loaded = new QHash<QString, QLibrary*>;
  if (QLibrary* known = loaded->value(name)) return known;
  const QString file = QStringLiteral("liblumo_%1.so").arg(name);
  QString why;
  for (const QString& folder : folders()) {
    const QString path = QDir(folder).filePath(file);
    if (!QFile::exists(path)) continue;
    auto* library = new QLibrary(path);
    if (library->load()) {
      loaded->insert(name, library);
      return library;
    }
    why = library->errorString();
    delete library;
  }
  systemLog(QStringLiteral("module %1 not loaded: %2").arg(name, why.isEmpty() ? QStringLiteral("not found") : why));
  return nullptr;
}
}  // namespace

QFunctionPointer resolve(const QString& name, const char* symbol) {
  QLibrary* library = load(name);
  if (!library) return nullptr;
  QFunctionPointer f = library->resolve(symbol);
  if (!f) systemLog(QStringLiteral("module %1 has no %2").arg(name, QString::fromLatin1(symbol)));
  return f;
}

}  // namespace lumo::modules
