/*
 * Fetches a URL once with GET on the shared network manager and hands the body to done. It hands
 * over empty bytes on a refusal, a failure or a status outside 2xx. Nothing is delivered once
 * context is destroyed.
 */
#include "platform/ByteFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/HttpClient.h"
#include "platform/Log.h"

namespace lumo {

void fetchBytes(QObject* context, const QUrl& url, std::function<void(const QByteArray&)> done, int timeoutMs) {
  QPointer<QObject> guard(context);
  auto deliver = [guard, done](const QByteArray& bytes) {
    if (guard && done) done(bytes);
  };
  QString why;
  if (!transportAllowed(url, &why)) {
    systemLog(QStringLiteral("fetch refused: %1").arg(why));
    // The refusal is delivered on a later event-loop turn, as a network result would be, and never
    // from inside this call.
    QTimer::singleShot(0, context, [deliver] { deliver(QByteArray()); });
    return;
  }
  QNetworkRequest req(url);
  // Redirects are not followed: a 3xx answer falls outside 200–299 and so delivers empty bytes.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // The time-out is multiplied by FormRequest's timeout scale, which tests can change.
  req.setTransferTimeout(int(timeoutMs * FormRequest::timeoutScale()));
  QNetworkReply* reply = sharedNetworkManager()->get(req);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, deliver] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool good = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    const QByteArray bytes = good ? reply->readAll() : QByteArray();
    reply->deleteLater();
    deliver(bytes);
  });
}

}  // namespace lumo
