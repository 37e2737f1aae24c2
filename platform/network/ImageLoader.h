#pragma once
// Sets a view's picture from an address, asynchronously, with a memory cache
// and a disk cache (<caches>/Images/<SHA-1 of the address>). One load per
// target: a new load on a target cancels the earlier one, whose apply never
// runs. Only http and https addresses are fetched (cleartext http to loopback
// hosts only); any other address does nothing. Bytes are kept on disk only
// when they decode as a picture.
#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/foundation/DiskCache.h"

class QNetworkReply;
class QTimer;

namespace lumo {

class ImageLoader : public QObject {
  Q_OBJECT
 public:
  using Apply = std::function<void(const QPixmap&)>;

  static ImageLoader& instance();

  // Loads the picture at address and hands it to apply on a later turn of the
  // event loop (also for a cache hit), only while target lives and no later
  // load or cancel for it came in between. A failed load calls nothing.
  void load(QObject* target, const QString& address, Apply apply);
  // Forgets the target's pending load; its apply never runs.
  void cancel(QObject* target);
  bool isLoading(QObject* target) const { return m_jobs.contains(target); }

  void clearMemoryCache();
  bool inMemoryCache(const QString& address) const { return m_memory.contains(address); }
  // The file that holds the address's bytes on disk (it may not exist).
  QString diskCachePath(const QString& address) const { return m_disk.filePath(address); }
  void clearDiskCache() { m_disk.clear(); }

 private:
  ImageLoader();
  struct Job {
    quint64 id = 0;
    QPointer<QObject> target;
    QString address;
    Apply apply;
    QPointer<QNetworkReply> reply;
    QTimer* timer = nullptr;
    QString abortReason;
    QMetaObject::Connection watch;  // the target's destroyed()
  };
  void startFetch(Job& job);
  void onFetched(QObject* target, quint64 id);
  void deliverLater(QObject* target, quint64 id, const QPixmap& pixmap);
  void drop(QObject* target);  // removes the job and stops its work

  QHash<QObject*, Job> m_jobs;
  QCache<QString, QPixmap> m_memory;
  DiskCache m_disk{QStringLiteral("Images")};
  quint64 m_nextId = 1;
};

}  // namespace lumo
