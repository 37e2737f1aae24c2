#include "platform/foundation/DiskCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/foundation/Settings.h"

namespace lumo {

namespace {
// The entries' names: the SHA-1 of the key in lower-case hex.
bool isEntryName(QStringView name) {
  constexpr qsizetype kSha1Hex = 40;
  return name.size() == kSha1Hex && std::all_of(name.begin(), name.end(), [](QChar c) {
           return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
         });
}
const paths::SavePlace kEntries(paths::kCachesFolder, isEntryName, paths::SavePlace::InEachSubfolder);
}  // namespace

DiskCache& DiskCache::instance() {
  static DiskCache cache(QStringLiteral("ResponseCache"));
  return cache;
}

DiskCache::DiskCache(const QString& folderName) : m_folderName(folderName) {}

// Reading makes no folders (the launch reads its artwork through here).
QString DiskCache::folder() const {
  return paths::cachesLocation() + QLatin1Char('/') + m_folderName + QLatin1Char('/');
}

// The SHA-1 of the key names the file. Qt's own hash, not libcrypto's: the
// launch reads its artwork through here and needs libcrypto for nothing else.
QString DiskCache::filePath(const QString& key) const {
  return folder() + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool DiskCache::setData(const QString& key, const QByteArray& bytes) {
  paths::ownerOnlyFolder(paths::caches() + QLatin1Char('/') + m_folderName);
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
