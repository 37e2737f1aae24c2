#include "platform/foundation/DiskCache.h"

#include <QDir>
#include <QFile>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"

namespace lumo {

DiskCache& DiskCache::instance() {
  static DiskCache cache(QStringLiteral("ResponseCache"));
  return cache;
}

DiskCache::DiskCache(const QString& folderName) : m_folderName(folderName) {}

QString DiskCache::folder() const { return paths::caches() + QLatin1Char('/') + m_folderName + QLatin1Char('/'); }

QString DiskCache::filePath(const QString& key) const { return folder() + sha1Hex(key.toUtf8()); }

bool DiskCache::setData(const QString& key, const QByteArray& bytes) {
  paths::ownerOnlyFolder(folder());
  return paths::writeOwnerOnlyFile(filePath(key), bytes);
}

QByteArray DiskCache::data(const QString& key) const {
  QFile file(filePath(key));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool DiskCache::has(const QString& key) const { return QFile::exists(filePath(key)); }

void DiskCache::remove(const QString& key) { QFile::remove(filePath(key)); }

void DiskCache::clear() {
  QDir dir(folder());
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(name);
}

}  // namespace lumo
