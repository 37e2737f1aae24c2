/*
 * Implements DataFetch::get. It checks the scheme and the transport rule, then sends a GET on the
 * shared manager. Each redirect target is approved or the reply is aborted. The body, or empty
 * bytes, goes to done through a connection whose context is the owner.
 */
#include "platform/DataFetch.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/HttpClient.h"

namespace lumo {

Q_LOGGING_CATEGORY(lcFetch, "lumo.fetch")

namespace DataFetch {

void get(QObject* owner, const QString& address, Done done) {
  // A null owner or callback starts nothing and never calls back.
  if (!owner || !done) return;
  QPointer<QObject> guard(owner);
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  QString why;
  // A scheme other than http or https is refused before transportAllowed runs, so why stays empty
  // and no warning is logged.
  if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !transportAllowed(url, &why)) {
    if (!why.isEmpty()) qCWarning(lcFetch).noquote() << "fetch refused:" << why;
    QTimer::singleShot(0, owner, [guard, done] {
      if (guard) done(QByteArray());
    });
    return;
  }
  QNetworkRequest request(url);
  // qMax keeps the time-out at 1 ms or more, since a transfer timeout of 0 turns the timeout off.
  request.setTransferTimeout(qMax(1, int(FormRequest::defaultTimeoutMs() * FormRequest::timeoutScale())));
  QNetworkReply* reply = sharedNetworkManager()->get(request);
  // The shared manager verifies redirects, so each hop waits for redirectAllowed; an unapproved
  // target aborts, and finished then delivers empty bytes.
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
    QString refused;
    if (transportAllowed(to, &refused)) {
      emit reply->redirectAllowed();
    } else {
      qCWarning(lcFetch).noquote() << "fetch redirect refused:" << refused;
      reply->abort();
    }
  });
  // The owner's end aborts the fetch; the reply goes with the answer.
  QObject::connect(owner, &QObject::destroyed, reply, [reply] {
    // Disconnecting first keeps the abort's finished signal from reaching the done lambda.
    reply->disconnect();
    reply->abort();
    reply->deleteLater();
  });
  QObject::connect(reply, &QNetworkReply::finished, owner, [guard, reply, done] {
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    if (guard) done(bytes);
  });
}

}  // namespace DataFetch

}  // namespace lumo
