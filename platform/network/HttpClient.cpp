#include "platform/network/HttpClient.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/views/FirstFrame.h"

namespace lumo {

Q_LOGGING_CATEGORY(lcHttp, "lumo.http")

namespace {

std::atomic<double> g_timeoutScale{1.0};

const QString kTimedOut = QStringLiteral("The request timed out");

// How long a request started before the window's first frame waits for it.
constexpr int kFirstFrameWaitMs = 1000;

qint64 monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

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

// A request body that can be read once. Qt's HTTP layer sends a request again
// by itself when the connection closes before an answer arrives and it can
// rewind the body (as it can a QByteArray). This body does not rewind once a
// byte has gone, so Qt sends it at most once and reports the close as a
// failure; a rewind before anything was read changes nothing and is allowed
// (a connection found closed before the request was written).
class OneShotBody : public QIODevice {
 public:
  explicit OneShotBody(const QByteArray& data) : m_data(data) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return true; }
  qint64 size() const override { return m_data.size(); }
  qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return m_pos >= m_data.size() && QIODevice::bytesAvailable() == 0; }
  bool reset() override { return false; }

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = qMin<qint64>(max, m_data.size() - m_pos);
    if (n <= 0) return m_pos >= m_data.size() ? -1 : 0;
    std::memcpy(out, m_data.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const QByteArray m_data;
  qint64 m_pos = 0;
};

// Appends the UTF-8 bytes of text, every byte but A-Z a-z 0-9 - . _ ~
// percent-encoded. Encodes from UTF-16 as it goes, without a UTF-8 copy of
// each field; a surrogate (a pair, or one on its own) takes the UTF-8 that
// QString::toUtf8() gives it.
void appendPercentEncoded(QByteArray& out, const QString& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const qsizetype at = out.size();
  out.resize(at + 9 * text.size());  // the most it can take: three escaped bytes for each UTF-16 unit
  char* p = out.data() + at;
  auto escaped = [&p](uchar c) {
    *p++ = '%';
    *p++ = kHex[c >> 4];
    *p++ = kHex[c & 15];
  };
  const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = u[i];
    if (c < 0x80) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~')
        *p++ = char(c);
      else
        escaped(uchar(c));
    } else if (c < 0x800) {
      escaped(uchar(0xC0 | (c >> 6)));
      escaped(uchar(0x80 | (c & 0x3F)));
    } else if (QChar::isSurrogate(c)) {
      const qsizetype len = QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]) ? 2 : 1;
      for (const char b : QStringView(u + i, len).toUtf8()) escaped(uchar(b));
      i += len - 1;
    } else {
      escaped(uchar(0xE0 | (c >> 12)));
      escaped(uchar(0x80 | ((c >> 6) & 0x3F)));
      escaped(uchar(0x80 | (c & 0x3F)));
    }
  }
  out.truncate(p - out.constData());
}

// Everything the finished reply holds, in one buffer of its exact size. The
// reply is read in steps of QIODevice's read-buffer chunk (16 KiB) into a
// buffer kept for the next answer: a shorter read (as readAll() and
// read(bytesAvailable()) make) first reserves a chunk of that size in the
// reply's own buffer, an allocation per answer larger than most answers.
QByteArray readAnswer(QNetworkReply* reply) {
  static constexpr qint64 kChunk = 16 * 1024;
  thread_local std::vector<char> scratch(size_t(kChunk) * 4);
  QByteArray out;
  out.reserve(reply->bytesAvailable());
  for (;;) {
    const qint64 n = reply->read(scratch.data(), qint64(scratch.size()));
    if (n <= 0) break;
    out.append(scratch.data(), n);
  }
  return out;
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

// A redirect target is held to the same rule as the first address; a refusal
// goes to the log.
bool redirectAllowed(const QUrl& target, QString* why) {
  if (transportAllowed(target, why)) return true;
  qCWarning(lcHttp).noquote() << "redirect refused:" << *why;
  return false;
}

}  // namespace

// The stall time-outs of the requests in flight, kept by one timer for all of
// them. A reply's progress only records the time on its request; the timer is
// armed for the earliest moment a request could have stalled and re-armed
// when it fires (or when a request that would stall earlier goes out). A
// request answered within its time-out so costs no timer work: a transfer
// time-out on the network request would restart a timer on every progress
// step of every reply. The time-outs follow real (monotonic) time, as the
// connection does, not the program's scheduler clock.
class TransferWatch : public QObject {
 public:
  static TransferWatch* instance() {
    if (!s_watch) s_watch = new TransferWatch(QCoreApplication::instance());
    return s_watch;
  }
  static void add(FormRequest* r) {
    TransferWatch* w = instance();
    r->m_watched = true;
    w->m_live.push_back(r);
    w->armBy(r->m_movedAt + r->m_stallMs);
  }
  static void remove(FormRequest* r) {
    if (!r->m_watched) return;
    r->m_watched = false;
    if (!s_watch) return;
    auto& live = s_watch->m_live;
    const auto it = std::find(live.begin(), live.end(), r);
    if (it == live.end()) return;
    *it = live.back();
    live.pop_back();
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != m_timer.timerId()) {
      QObject::timerEvent(event);
      return;
    }
    m_timer.stop();
    const qint64 now = monotonicMs();
    std::vector<QPointer<FormRequest>> stalled;
    qint64 next = std::numeric_limits<qint64>::max();
    for (FormRequest* r : m_live) {
      const qint64 end = r->m_movedAt + r->m_stallMs;
      if (end <= now)
        stalled.emplace_back(r);
      else
        next = std::min(next, end);
    }
    if (next != std::numeric_limits<qint64>::max()) armBy(next);
    // A failure callback may start or delete other requests.
    for (const QPointer<FormRequest>& r : stalled)
      if (r) r->onStalled();
  }

 private:
  using QObject::QObject;
  // Makes the timer fire no later than end (monotonic ms).
  void armBy(qint64 end) {
    if (m_timer.isActive() && m_end <= end) return;
    m_end = end;
    // A coarse timer may fire a little early: the requests are checked
    // against the clock then, and the timer armed again for the rest.
    m_timer.start(int(std::clamp<qint64>(end - monotonicMs(), 0, std::numeric_limits<int>::max())), Qt::CoarseTimer,
                  this);
  }

  static inline QPointer<TransferWatch> s_watch;
  std::vector<FormRequest*> m_live;
  QBasicTimer m_timer;
  qint64 m_end = 0;
};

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
    return refuse(QStringLiteral("cleartext http to a host that is not loopback is refused: %1").arg(loggable(url)));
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

namespace {

// A reply that nobody waits for any more. Not aborted at once: tearing down
// the connection under an answer on its way can take the next request,
// already handed to that connection, down with it, lost without reaching the
// server (and a form is never sent again). An answer on its way ends the
// reply in a moment, unheard; a server that stays silent gets the abort a
// little later, so that the connection is not held until the time-out.
void letGo(QNetworkReply* reply) {
  if (reply->isFinished()) {
    reply->deleteLater();
    return;
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  QTimer::singleShot(FormRequest::kCancelGraceMs, reply, [reply] {
    if (reply->isRunning()) reply->abort();
  });
}

}  // namespace

FormRequest::~FormRequest() {
  m_finished = nullptr;
  m_failed = nullptr;
  TransferWatch::remove(this);
  if (m_reply) {
    QNetworkReply* reply = m_reply;
    disconnect(reply, nullptr, this, nullptr);
    letGo(reply);
  }
}

void FormRequest::addField(const QString& name, const QString& value) {
  m_fields.append({name, value});
  m_boundaryChecked = false;
}

void FormRequest::setFile(const QString& fieldName, const QByteArray& bytes, const QString& fileName,
                          const QString& contentType) {
  m_hasFile = true;
  m_boundaryChecked = false;
  m_fileField = fieldName;
  m_fileBytes = bytes;
  m_fileName = fileName;
  m_fileType = contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType;
}

QByteArray FormRequest::encodeForm(const QList<QPair<QString, QString>>& fields) {
  // Room for every character escaped, so that the buffer grows at most a few
  // times (a character outside ASCII takes up to 9 bytes).
  qsizetype estimate = 0;
  for (const auto& [name, value] : fields) estimate += 3 * (name.size() + value.size()) + 2;
  QByteArray out;
  out.reserve(estimate);
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    appendPercentEncoded(out, name);
    out += '=';
    appendPercentEncoded(out, value);
  }
  return out;
}

void FormRequest::ensureBoundary() const {
  if (m_boundaryChecked) return;
  // The boundary must not occur in any part; pick another in the unlikely case.
  auto clashes = [&](const QByteArray& b) {
    if (b.isEmpty() || m_fileBytes.contains(b)) return true;
    for (const auto& f : m_fields)
      if (f.first.toUtf8().contains(b) || f.second.toUtf8().contains(b)) return true;
    return false;
  };
  while (clashes(m_boundary)) m_boundary = newBoundary();
  m_boundaryChecked = true;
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
  out += "Content-Disposition: form-data; name=" + quoted(m_fileField) + "; filename=" + quoted(m_fileName) + "\r\n";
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
    QMetaObject::invokeMethod(
        this, [this, why] { fail(why); }, Qt::QueuedConnection);
    return;
  }
  m_sentBody = body();
  m_sentType = contentType();
  qCInfo(lcHttp).noquote() << "POST" << loggable(m_url);
  if (firstFramePending()) {
    // Posted once the window's first frame is shown (a second from now at the
    // latest): drawing that frame needs none of the network stack (its code,
    // its thread, the proxy lookup), and no answer arrives sooner than it.
    QPointer<FormRequest> self(this);
    auto posted = std::make_shared<bool>(false);
    auto post = [self, posted] {
      if (*posted || !self || self->m_cancelled || self->m_done) return;
      *posted = true;
      self->send(self->m_url);
    };
    afterFirstFrame(post);
    QTimer::singleShot(kFirstFrameWaitMs, this, post);
    return;
  }
  send(m_url);
}

void FormRequest::send(const QUrl& url) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, m_sentType);
  // With a body Qt cannot rewind, it needs the length from us and must not
  // keep a copy of its own (which it would rewind).
  request.setHeader(QNetworkRequest::ContentLengthHeader, m_sentBody.size());
  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  const int redirectsLeft = qMax(0, kMaxRedirects - m_redirects);
  if (request.maximumRedirectsAllowed() != redirectsLeft) request.setMaximumRedirectsAllowed(redirectsLeft);
  // Accept-Encoding is left to the manager, which then asks for gzip and
  // decodes it itself.
  auto* payload = new OneShotBody(m_sentBody);
  m_reply = sharedNetworkManager()->post(request, payload);
  payload->setParent(m_reply);  // read until the reply ends
  connect(m_reply, &QNetworkReply::finished, this, &FormRequest::onReplyFinished);
  connect(m_reply, &QNetworkReply::redirected, this, &FormRequest::onRedirected);
  // The time-out counts from the last byte that moved either way.
  connect(m_reply, &QNetworkReply::uploadProgress, this, &FormRequest::onProgress);
  connect(m_reply, &QNetworkReply::downloadProgress, this, &FormRequest::onProgress);
  m_stallMs = qMax(1, int(m_timeoutMs * timeoutScale()));
  m_movedAt = monotonicMs();
  TransferWatch::add(this);
}

void FormRequest::onProgress() { m_movedAt = monotonicMs(); }

void FormRequest::onStalled() {
  if (!m_reply || m_cancelled) return;
  m_abortReason = kTimedOut;
  m_reply->abort();  // finished() follows
}

void FormRequest::onRedirected(const QUrl& target) {
  if (!m_reply) return;
  QString why;
  if (redirectAllowed(target, &why)) {
    ++m_redirects;
    emit m_reply->redirectAllowed();
    return;
  }
  m_abortReason = why;
  m_reply->abort();  // finished() follows
}

// A 307 or 308 asks for the same POST at another address. Qt would rewind the
// body and send it on the same reply, which the one-shot body refuses (a
// resend error carrying the 3xx status); the request posts its body to the
// new address itself.
bool FormRequest::repostOnRedirect(QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if ((status != 307 && status != 308) || reply->error() != QNetworkReply::ContentReSendError) return false;
  const QByteArray location = reply->rawHeader("Location");
  if (location.isEmpty()) return false;  // nowhere to go: an answer like any other
  QUrl target = QUrl::fromEncoded(location);
  if (!target.isValid()) target = QUrl(QString::fromUtf8(location));
  target = reply->url().resolved(target);
  releaseReply();
  QString why;
  if (m_redirects >= kMaxRedirects) {
    why = QStringLiteral("too many redirects");
  } else if (redirectAllowed(target, &why)) {
    ++m_redirects;
    qCInfo(lcHttp).noquote() << "POST" << loggable(target) << "(redirected)";
    send(target);
    return true;
  }
  fail(why);
  return true;
}

void FormRequest::onReplyFinished() {
  QNetworkReply* reply = m_reply;
  if (!reply || m_cancelled) return;
  if (!m_abortReason.isEmpty()) {
    releaseReply();
    fail(m_abortReason);
    return;
  }
  if (repostOnRedirect(reply)) return;
  // A reply cancelled by anything but this side (which sets a reason) counts
  // as timed out, as Qt's own transfer time-out would report it.
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    releaseReply();
    fail(kTimedOut);
    return;
  }
  if (isAnswer(reply)) {
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_response = readAnswer(reply);
    releaseReply();
    finish();
  } else {
    const QString why = reply->errorString();
    releaseReply();
    fail(why);
  }
}

void FormRequest::releaseReply() {
  TransferWatch::remove(this);
  if (m_reply) {
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->deleteLater();
    m_reply = nullptr;
  }
}

void FormRequest::finish() {
  if (m_done || m_cancelled) return;
  m_done = true;
  m_sentBody.clear();
  Callback cb = std::move(m_finished);
  m_finished = nullptr;
  m_failed = nullptr;
  if (cb) cb(this);  // may delete this: nothing after
}

void FormRequest::fail(const QString& why) {
  if (m_done || m_cancelled) return;
  m_done = true;
  m_sentBody.clear();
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
  TransferWatch::remove(this);
  if (m_reply) {
    QNetworkReply* reply = m_reply;
    disconnect(reply, nullptr, this, nullptr);
    m_reply = nullptr;
    letGo(reply);
  }
  m_sentBody.clear();
}

}  // namespace lumo
