#pragma once
// Keyed disk cache: bytes stored under a text key in a folder of the caches
// folder. Files are named by the SHA-1 of the key, never by the key itself, so
// no key can reach outside the folder. Every folder of the caches folder is a
// save place of the disk cache: the launch removes the copies that writes
// ended by a kill left there, in each of them.
#include <QByteArray>
#include <QString>

namespace lumo {

class DiskCache {
 public:
  // The response cache: <caches>/ResponseCache/.
  static DiskCache& instance();

  // A cache in <caches>/<folderName>/ (the caches folder is read on every
  // call, so a changed home takes effect at once).
  explicit DiskCache(const QString& folderName);

  // Writes atomically: a reader sees the old bytes or the new, never a part.
  // False when the write failed (the old entry then stays).
  bool setData(const QString& key, const QByteArray& bytes);
  // Empty when there is no entry.
  QByteArray data(const QString& key) const;
  bool has(const QString& key) const;
  void remove(const QString& key);
  void clear();

  QString folder() const;                      // with the trailing '/'
  QString filePath(const QString& key) const;  // folder() + sha1Hex(key)

 private:
  QString m_folderName;
};

}  // namespace lumo
