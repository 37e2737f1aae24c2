/*
 * Starts a GET on the shared network manager and hands the body to the callback only for a 2xx
 * answer. The guard makes every delivery do nothing once the context is gone, and the context's
 * destroyed signal aborts the reply. Redirect targets must pass the same transport rule. A refused
 * address delivers empty bytes through a zero-delay timer, so the callback never runs inside
 * fetchBytes.
 */
#include "platform/network/ByteFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/foundation/Log.h"
#include "platform/network/HttpClient.h"

namespace lumo {

void fetchBytes(QObject* context, const QUrl& url, std::function<void(const QByteArray&)> done, int timeoutMs) {
  // With no context or no callback, nothing is fetched and nothing is called.
  if (!context || !done) return;
  QPointer<QObject> guard(context);
  auto deliver = [guard, done](const QByteArray& bytes) {
    if (guard) done(bytes);
  };
  QString why;
  if (!transportAllowed(url, &why)) {
    systemLog(QStringLiteral("fetch refused: %1").arg(why));
    QTimer::singleShot(0, context, [deliver] { deliver(QByteArray()); });
    return;
  }
  QNetworkRequest req(url);
  // The time-out is scaled like form requests and is never below 1 ms. For example, 10000 with
  // scale 0.01 gives 100.
  req.setTransferTimeout(qMax(1, int(timeoutMs * FormRequest::timeoutScale())));
  QNetworkReply* reply = sharedNetworkManager()->get(req);
  // The shared manager asks before it follows a redirect: the new address
  // must pass the same rule.
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
    QString refused;
    if (transportAllowed(to, &refused)) {
      emit reply->redirectAllowed();
    } else {
      systemLog(QStringLiteral("fetch redirect refused: %1").arg(refused));
      reply->abort();
    }
  });
  // The context's end aborts the fetch; otherwise the reply goes with its answer.
  QObject::connect(context, &QObject::destroyed, reply, [reply] {
    reply->disconnect();
    reply->abort();
    reply->deleteLater();
  });
  QObject::connect(reply, &QNetworkReply::finished, context, [reply, deliver] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A transport error or any status outside 200 to 299 delivers empty bytes, so the callback
    // cannot tell an empty 2xx body from a failure.
    const bool good = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    const QByteArray bytes = good ? reply->readAll() : QByteArray();
    reply->deleteLater();
    deliver(bytes);
  });
}

}  // namespace lumo
