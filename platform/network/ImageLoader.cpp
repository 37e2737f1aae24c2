/*
 * Loads pictures for target objects: load() records one Job per target, then serves it from the
 * memory cache, then the disk cache, and otherwise starts a network GET through startFetch(). A
 * job leaves m_jobs through deliverLater, onFetched or drop. Each queued or signal callback
 * captured the job id it was made for, so one left over from a replaced or cancelled job finds
 * another id, or no entry, and does nothing. A refused redirect, or a single-shot timer that each
 * download progress restarts, aborts a fetch.
 */
#include "platform/network/ImageLoader.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/network/HttpClient.h"

namespace lumo {

Q_LOGGING_CATEGORY(lcImages, "lumo.images")

namespace {

// Memory cache size in KiB of pixel data.
constexpr int kMemoryCacheKiB = 64 * 1024;

// Cost in KiB, the unit of the cache's max cost: 512x512 at depth 32 gives 512*512*32/8/1024 =
// 1024. The qint64 product keeps large pictures from overflowing int, and qMax keeps a tiny
// picture from costing 0.
int costOf(const QPixmap& p) { return qMax(1, int(qint64(p.width()) * p.height() * p.depth() / 8 / 1024)); }

QPixmap decode(const QByteArray& bytes) {
  QPixmap p;
  // Empty bytes, or bytes that do not load as a picture, give a null pixmap, which every caller
  // treats as no picture.
  if (bytes.isEmpty() || !p.loadFromData(bytes) || p.isNull()) return {};
  return p;
}

}  // namespace

ImageLoader& ImageLoader::instance() {
  // A QPointer, so once the application object deletes its child loader, the next call makes a new
  // one instead of handing out a dangling reference.
  static QPointer<ImageLoader> loader;
  if (!loader) loader = new ImageLoader;
  return *loader;
}

ImageLoader::ImageLoader() : QObject(QCoreApplication::instance()) { m_memory.setMaxCost(kMemoryCacheKiB); }

void ImageLoader::clearMemoryCache() { m_memory.clear(); }

void ImageLoader::load(QObject* target, const QString& address, Apply apply) {
  if (!target) return;
  // Cancelling first means a new load replaces the earlier one even when this address is then
  // refused and nothing loads.
  cancel(target);

  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  QString why;
  if (!transportAllowed(url, &why)) {
    qCWarning(lcImages).noquote() << "picture refused:" << why;
    return;
  }

  Job& job = m_jobs[target];
  // The fresh id is what lets callbacks of earlier jobs on this target recognise that they are
  // stale.
  job.id = m_nextId++;
  job.target = target;
  job.address = address;
  job.apply = std::move(apply);
  job.watch = connect(target, &QObject::destroyed, this, [this, target] { drop(target); });

  // A cache hit is still delivered through the event loop, so apply never runs inside load().
  if (const QPixmap* hit = m_memory.object(address)) {
    deliverLater(target, job.id, *hit);
    return;
  }
  const QPixmap fromDisk = decode(m_disk.data(address));
  if (!fromDisk.isNull()) {
    m_memory.insert(address, new QPixmap(fromDisk), costOf(fromDisk));
    deliverLater(target, job.id, fromDisk);
    return;
  }
  m_disk.remove(address);  // nothing, or bytes that are not a picture
  startFetch(job);
}

void ImageLoader::startFetch(Job& job) {
  QObject* target = job.target;
  const quint64 id = job.id;
  QNetworkRequest request{QUrl(job.address)};
  QNetworkReply* reply = sharedNetworkManager()->get(request);
  job.reply = reply;
  connect(reply, &QNetworkReply::finished, this, [this, target, id] { onFetched(target, id); });
  connect(reply, &QNetworkReply::redirected, this, [this, target, id](const QUrl& to) {
    auto it = m_jobs.find(target);
    // The reply may be gone, or the job replaced, by the time the redirect signal arrives.
    if (it == m_jobs.end() || it->id != id || !it->reply) return;
    QString why;
    if (transportAllowed(to, &why)) {
      emit it->reply->redirectAllowed();
    } else {
      qCWarning(lcImages).noquote() << "picture redirect refused:" << why;
      // Recording the reason makes onFetched discard whatever bytes came in.
      it->abortReason = why;
      it->reply->abort();
    }
  });

  job.timer = new QTimer(this);
  job.timer->setSingleShot(true);
  // The default form time-out times the test scale, at least 1 ms: 10000 at scale 0.01 gives 100
  // ms.
  job.timer->setInterval(qMax(1, int(FormRequest::defaultTimeoutMs() * FormRequest::timeoutScale())));
  QTimer* timer = job.timer;
  connect(timer, &QTimer::timeout, this, [this, target, id] {
    auto it = m_jobs.find(target);
    if (it == m_jobs.end() || it->id != id || !it->reply) return;
    it->abortReason = QStringLiteral("timed out");
    it->reply->abort();
  });
  // Restarting on each progress makes the timer measure the time since data last arrived, not the
  // whole fetch.
  connect(reply, &QNetworkReply::downloadProgress, timer, [timer](qint64, qint64) { timer->start(); });
  timer->start();
}

void ImageLoader::onFetched(QObject* target, quint64 id) {
  auto it = m_jobs.find(target);
  if (it == m_jobs.end() || it->id != id) return;
  QNetworkReply* reply = it->reply;
  const QString address = it->address;
  // After an abort by this side nothing is read, so the no-picture path runs even if partial bytes
  // arrived.
  const bool aborted = !it->abortReason.isEmpty();
  const QByteArray bytes = (reply && !aborted) ? reply->readAll() : QByteArray();
  const QPixmap pixmap = decode(bytes);
  if (pixmap.isNull()) {
    qCInfo(lcImages).noquote() << "no picture from"
                               << QUrl(address).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    // drop() also deletes the timer and the reply; apply never runs.
    drop(target);
    return;
  }
  m_disk.setData(address, bytes);
  m_memory.insert(address, new QPixmap(pixmap), costOf(pixmap));
  // The job leaves the map before apply, so apply may start a new load on the same target.
  Job job = std::move(*it);
  m_jobs.erase(it);
  disconnect(job.watch);
  if (job.timer) job.timer->deleteLater();
  if (job.reply) job.reply->deleteLater();
  if (job.target && job.apply) job.apply(pixmap);
}

void ImageLoader::deliverLater(QObject* target, quint64 id, const QPixmap& pixmap) {
  QMetaObject::invokeMethod(
      this,
      [this, target, id, pixmap] {
        auto it = m_jobs.find(target);
        // The job may have been replaced or cancelled while this call waited in the queue.
        if (it == m_jobs.end() || it->id != id) return;
        Job job = std::move(*it);
        m_jobs.erase(it);
        disconnect(job.watch);
        if (job.target && job.apply) job.apply(pixmap);
      },
      Qt::QueuedConnection);
}

void ImageLoader::cancel(QObject* target) { drop(target); }

void ImageLoader::drop(QObject* target) {
  auto it = m_jobs.find(target);
  if (it == m_jobs.end()) return;
  Job job = std::move(*it);
  m_jobs.erase(it);
  disconnect(job.watch);
  if (job.timer) {
    job.timer->stop();
    job.timer->deleteLater();
  }
  if (QNetworkReply* reply = job.reply) {
    // Disconnecting first keeps the finished() that abort() may emit away from this object's
    // handlers.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
  }
}

}  // namespace lumo
