#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <atomic>

namespace lumo {

Q_LOGGING_CATEGORY(lcHttp, "lumo.http")

namespace {

std::atomic<double> g_timeoutScale{1.0};

// The address as it may appear in a log: no user information, query or fragment.
QString loggable(const QUrl& url) {
  return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// A quoted header parameter value of a form part (quote and line breaks escaped).
QByteArray quoted(const QString& text) {
  QByteArray out = text.toUtf8();
  out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return '"' + out + '"';
}

QByteArray newBoundary() {
  return "----LumoFormBoundary" +
         QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
}

// Whether the reply carries an answer from the server (any HTTP status) as
// opposed to a transport failure.
bool isAnswer(QNetworkReply* reply) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid() || status.toInt() <= 0) return false;
  const int e = reply->error();
  // No error, or the error Qt derives from the HTTP status: the content and
  // server ranges, 400 and 418 (invalid operation), 407 (proxy
  // authentication), and a 3xx answer without a usable Location (unknown
  // protocol). Connection and proxy errors and a broken answer
  // (ProtocolFailure) are failures.
  if (e == QNetworkReply::NoError || (e >= 201 && e <= 299) || (e >= 401 && e <= 499)) return true;
  if (e == QNetworkReply::ProtocolInvalidOperationError || e == QNetworkReply::ProtocolUnknownError) return true;
  return e == QNetworkReply::ProxyAuthenticationRequiredError && status.toInt() == 407;
}

}  // namespace

bool isLoopbackHost(const QString& hostIn) {
  QString host = hostIn;
  if (host.endsWith(QLatin1Char('.'))) host.chop(1);
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress addr;
  if (!addr.setAddress(host)) return false;
  return addr.isLoopback();
}

bool transportAllowed(const QUrl& url, QString* why) {
  auto refuse = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!url.isValid() || url.host().isEmpty())
    return refuse(QStringLiteral("not a network address, refused: %1").arg(loggable(url)));
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme == QLatin1String("http")) {
    if (isLoopbackHost(url.host())) return true;
    return refuse(QStringLiteral("cleartext http to a host that is not loopback is refused: %1")
                      .arg(loggable(url)));
  }
  return refuse(QStringLiteral("scheme \"%1\" is refused: %2").arg(scheme, loggable(url)));
}

QNetworkAccessManager* sharedNetworkManager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    // Every redirect is checked against the transport rule before it is followed.
    manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
  }
  return manager;
}

void FormRequest::setTimeoutScaleForTests(double scale) { g_timeoutScale = scale > 0 ? scale : 1.0; }
double FormRequest::timeoutScale() { return g_timeoutScale; }

FormRequest::FormRequest(const QUrl& url, QObject* parent) : QObject(parent), m_url(url) {}

FormRequest::~FormRequest() {
  m_finished = nullptr;
  m_failed = nullptr;
  if (m_reply) {
    QNetworkReply* reply = m_reply;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
  }
}

void FormRequest::addField(const QString& name, const QString& value) { m_fields.append({name, value}); }

void FormRequest::setFile(const QString& fieldName, const QByteArray& bytes, const QString& fileName,
                          const QString& contentType) {
  m_hasFile = true;
  m_fileField = fieldName;
  m_fileBytes = bytes;
  m_fileName = fileName;
  m_fileType = contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType;
}

QByteArray FormRequest::encodeForm(const QList<QPair<QString, QString>>& fields) {
  QByteArray out;
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(name);
    out += '=';
    out += QUrl::toPercentEncoding(value);
  }
  return out;
}

void FormRequest::ensureBoundary() const {
  // The boundary must not occur in any part; pick another in the unlikely case.
  auto clashes = [&](const QByteArray& b) {
    if (b.isEmpty() || m_fileBytes.contains(b)) return true;
    for (const auto& f : m_fields)
      if (f.first.toUtf8().contains(b) || f.second.toUtf8().contains(b)) return true;
    return false;
  };
  while (clashes(m_boundary)) m_boundary = newBoundary();
}

QString FormRequest::contentType() const {
  if (!m_hasFile) return QStringLiteral("application/x-www-form-urlencoded; charset=utf-8");
  ensureBoundary();
  return QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(m_boundary);
}

QByteArray FormRequest::body() const {
  if (!m_hasFile) return encodeForm(m_fields);
  ensureBoundary();

  QByteArray out;
  const QByteArray dashes = "--" + m_boundary;
  for (const auto& [name, value] : m_fields) {
    out += dashes + "\r\n";
    out += "Content-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n";
    out += value.toUtf8() + "\r\n";
  }
  out += dashes + "\r\n";
  out += "Content-Disposition: form-data; name=" + quoted(m_fileField) + "; filename=" + quoted(m_fileName) +
         "\r\n";
  out += "Content-Type: " + m_fileType.toUtf8() + "\r\n\r\n";
  out += m_fileBytes + "\r\n";
  out += dashes + "--\r\n";
  return out;
}

void FormRequest::start() {
  if (m_started || m_cancelled) return;
  m_started = true;

  QString why;
  if (!transportAllowed(m_url, &why)) {
    qCWarning(lcHttp).noquote() << "POST refused:" << why;
    // Failure is reported on a later turn, as for any other failure.
    QMetaObject::invokeMethod(this, [this, why] { fail(why); }, Qt::QueuedConnection);
    return;
  }

  qCInfo(lcHttp).noquote() << "POST" << loggable(m_url);
  QNetworkRequest request(m_url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType());
  // Accept-Encoding is left to the manager, which then asks for gzip and
  // decodes it itself.
  m_reply = sharedNetworkManager()->post(request, body());
  connect(m_reply, &QNetworkReply::finished, this, &FormRequest::onReplyFinished);
  connect(m_reply, &QNetworkReply::redirected, this, &FormRequest::onRedirected);

  m_timer = new QTimer(this);
  m_timer->setSingleShot(true);
  m_timer->setInterval(qMax(1, int(m_timeoutMs * timeoutScale())));
  connect(m_timer, &QTimer::timeout, this, &FormRequest::onTimeout);
  // Any movement on the connection restarts the time-out.
  auto activity = [this](qint64, qint64) {
    if (m_timer) m_timer->start();
  };
  connect(m_reply, &QNetworkReply::uploadProgress, this, activity);
  connect(m_reply, &QNetworkReply::downloadProgress, this, activity);
  m_timer->start();
}

void FormRequest::onRedirected(const QUrl& target) {
  if (!m_reply) return;
  QString why;
  if (transportAllowed(target, &why)) {
    emit m_reply->redirectAllowed();
    return;
  }
  qCWarning(lcHttp).noquote() << "redirect refused:" << why;
  m_abortReason = why;
  m_reply->abort();  // finished() follows
}

void FormRequest::onTimeout() {
  if (!m_reply) return;
  m_abortReason = QStringLiteral("The request timed out");
  m_reply->abort();
}

void FormRequest::onReplyFinished() {
  QNetworkReply* reply = m_reply;
  if (!reply || m_cancelled) return;
  if (m_timer) m_timer->stop();
  if (!m_abortReason.isEmpty()) {
    releaseReply();
    fail(m_abortReason);
    return;
  }
  if (isAnswer(reply)) {
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_response = reply->readAll();
    releaseReply();
    finish();
  } else {
    const QString why = reply->errorString();
    releaseReply();
    fail(why);
  }
}

void FormRequest::releaseReply() {
  if (m_reply) {
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->deleteLater();
    m_reply = nullptr;
  }
  if (m_timer) {
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
  }
}

void FormRequest::finish() {
  if (m_done || m_cancelled) return;
  m_done = true;
  Callback cb = std::move(m_finished);
  m_finished = nullptr;
  m_failed = nullptr;
  if (cb) cb(this);  // may delete this: nothing after
}

void FormRequest::fail(const QString& why) {
  if (m_done || m_cancelled) return;
  m_done = true;
  m_error = why;
  qCInfo(lcHttp).noquote() << "POST failed:" << loggable(m_url) << "-" << why;
  Callback cb = std::move(m_failed);
  m_finished = nullptr;
  m_failed = nullptr;
  if (cb) cb(this);  // may delete this: nothing after
}

void FormRequest::cancel() {
  // Detach first: nothing may call back from here on.
  m_finished = nullptr;
  m_failed = nullptr;
  if (m_cancelled) return;
  m_cancelled = true;
  if (m_reply) {
    QNetworkReply* reply = m_reply;
    disconnect(reply, nullptr, this, nullptr);
    m_reply = nullptr;
    reply->abort();
    reply->deleteLater();
  }
  if (m_timer) {
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
  }
}

}  // namespace lumo
