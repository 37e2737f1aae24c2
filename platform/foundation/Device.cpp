/*
 * Answers questions about the device. The model and system version come from the settings, the
 * version string is fixed at build time, and a vendor identifier is kept in a file under the
 * home's Library folder. The identifier is cached per home and generated again whenever the file
 * holds no valid UUID.
 */
#include "platform/foundation/Device.h"

#include <QFile>
#include <QUuid>

#include "platform/foundation/Settings.h"

#ifndef LUMO_VERSION
#define LUMO_VERSION "1.0.0"
#endif

namespace lumo::device {

namespace {
constexpr char kIdentifierName[] = "vendor-identifier";
const paths::SavePlace kIdentifierFile(paths::kLibraryFolder, kIdentifierName);
}  // namespace

QString identifierForVendor() {
  // Read on every request: once known for a home, no file-system call.
  static QString cachedHome, cachedId;
  const QString configured = Settings::instance().home();
  // The cache is used only while the configured home is the one the cached id came from; a changed
  // home rereads the file.
  if (!cachedId.isEmpty() && configured == cachedHome) return cachedId;
  const QString path = kIdentifierFile.filePath(QLatin1String(kIdentifierName));
  QFile f(path);
  QString id;
  if (f.open(QIODevice::ReadOnly)) id = QString::fromLatin1(f.readAll()).trimmed();
  // A missing, empty or unparsable file gives a null UUID, so a fresh upper-case one without
  // braces is written.
  if (QUuid::fromString(id).isNull()) {
    id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    paths::preferences();  // makes the home and Library/
    paths::writeOwnerOnlyFile(path, id.toLatin1());
  }
  cachedHome = configured;
  cachedId = id;
  return id;
}

QString modelName() { return Settings::instance().deviceModel(); }
QString systemVersion() { return Settings::instance().systemVersion(); }
QString bundleVersion() { return QStringLiteral(LUMO_VERSION); }

}  // namespace lumo::device
