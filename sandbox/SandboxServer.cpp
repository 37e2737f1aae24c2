/*
 * Runs the local HTTP sandbox: a Qt HTTP front parses requests and hands each to handle(), which
 * records it, checks path, content type and signature, picks an answer and writes the raw response
 * itself through deliver(). Tests steer answers per interface name with three separate tables:
 * overrides replace the answer, delays hold it back, and spoils damage it after it is built. Each
 * entry counts its times down and disappears at zero, or stays while times is zero or less. The
 * recorded requests let tests count and inspect what the client sent, and listening goes through a
 * WatchedTcpServer bound to localhost.
 */
#include "sandbox/SandboxServer.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include "sandbox/SandboxConnections.h"
#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxWire.h"

namespace sandbox {

// The HTTP side: Qt's server parses the requests, the sandbox answers them on
// the socket itself so that it can delay an answer or drop the connection.
class SandboxHttpFront : public QAbstractHttpServer {
 public:
  explicit SandboxHttpFront(SandboxServer* owner) : QAbstractHttpServer(owner), m_owner(owner) {}

 protected:
  // Returning true tells the base class every request is handled, so missingHandler() is left with
  // nothing to do; handle() writes the answer itself, now or later.
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    m_owner->handle(request, socket);
    return true;
  }
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

 private:
  SandboxServer* m_owner;
};

namespace {

// Matches /api/<name>/interface with an optional trailing slash and captures the name, e.g.
// /api/user_info/interface/ gives user_info; compiled once and shared by bodyLimitFor() and
// handle().
const QRegularExpression& interfacePath() {
  static const QRegularExpression re(QStringLiteral("^/api/([A-Za-z0-9_]+)/interface/?$"));
  return re;
}

// Only the statuses this file sends have phrases; any other status gets the placeholder Status in
// the status line.
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 415: return "Unsupported Media Type";
    case 502: return "Bad Gateway";
    default: return "Status";
  }
}

QByteArray jsonBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const QByteArray kJsonType = "application/json; charset=utf-8";

// "Multipart/Form-Data; boundary=x" -> "multipart/form-data"
QByteArray mediaType(const QByteArray& header) {
  // Everything before the first semicolon, trimmed and lower-cased, so parameters and letter case
  // don't change the comparisons in handle(); a header with no semicolon is taken whole.
  const qsizetype semicolon = header.indexOf(';');
  return (semicolon < 0 ? header : header.left(semicolon)).trimmed().toLower();
}

// The body of the NonJson override and the GatewayPage spoil, so the client gets an HTML page
// where it expects JSON.
QByteArray errorPage() {
  return "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
         "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n"
         "</body>\r\n</html>\r\n";
}

}  // namespace

// With a repeated field name the value comes from lastValue(); has() only reports whether the name
// appears, even with an empty value.
QString Recorded::value(const QString& name) const { return lastValue(fields, name); }

bool Recorded::has(const QString& name) const {
  for (const auto& f : fields)
    if (f.first == name) return true;
  return false;
}

// The front is a child of this object, and seed() fills the sandbox data before any socket
// listens.
SandboxServer::SandboxServer(QObject* parent) : QObject(parent), m_http(new SandboxHttpFront(this)) { seed(); }

SandboxServer::~SandboxServer() = default;

quint16 SandboxServer::listen(quint16 port) {
  // A second call keeps the first socket and returns its port, whatever port it asks for.
  if (m_port != 0) return m_port;
  // The body-limit function and the settings go in before listen(), so the first connection
  // already gets them.
  auto* tcp = new WatchedTcpServer(&SandboxServer::bodyLimitFor, m_http);
  tcp->setIdleTimeoutMs(m_idleTimeoutMs);
  tcp->setRequestTimeoutMs(m_requestTimeoutMs);
  tcp->setMaxConnections(m_maxConnections);
  connect(tcp, &WatchedTcpServer::logLine, this, &SandboxServer::logLine);
  // Localhost only; port 0 lets the system choose, and serverPort() then reports the real port. On
  // failure the server is deleted and 0 returned, leaving m_port 0 so a later call can try again.
  if (!tcp->listen(QHostAddress(QHostAddress::LocalHost), port)) {
    delete tcp;
    return 0;
  }
  // bind() hands the listening socket to the front, which then parses its connections.
  m_http->bind(tcp);
  m_port = tcp->serverPort();
  return m_port;
}

// The value is kept for a later listen() and also pushed to servers already bound; the two setters
// below work the same way.
void SandboxServer::setIdleTimeoutMs(int ms) {
  m_idleTimeoutMs = ms;
  for (QTcpServer* tcp : m_http->servers())
    if (auto* watched = qobject_cast<WatchedTcpServer*>(tcp)) watched->setIdleTimeoutMs(ms);
}

void SandboxServer::setRequestTimeoutMs(int ms) {
  m_requestTimeoutMs = ms;
  for (QTcpServer* tcp : m_http->servers())
    if (auto* watched = qobject_cast<WatchedTcpServer*>(tcp)) watched->setRequestTimeoutMs(ms);
}

void SandboxServer::setMaxConnections(int n) {
  m_maxConnections = n;
  for (QTcpServer* tcp : m_http->servers())
    if (auto* watched = qobject_cast<WatchedTcpServer*>(tcp)) watched->setMaxConnections(n);
}

// Sums over the bound servers, so before listen() the result is 0.
int SandboxServer::openConnections() const {
  int n = 0;
  for (QTcpServer* tcp : m_http->servers())
    if (auto* watched = qobject_cast<WatchedTcpServer*>(tcp)) n += watched->openConnections();
  return n;
}

int SandboxServer::idleConnections() const {
  int n = 0;
  for (QTcpServer* tcp : m_http->servers())
    if (auto* watched = qobject_cast<WatchedTcpServer*>(tcp)) n += watched->idleConnections();
  return n;
}

// Chooses a request-body limit from the path: the photo upload, with or without a trailing slash,
// gets the upload limit, form posts (interfaces, the kit notice, the place search) the form limit,
// and anything else kOtherBodyLimit. Static, so it can be passed as a plain function pointer.
qint64 SandboxServer::bodyLimitFor(const QString& path) {
  if (path == QLatin1String("/file/upload/headimage") || path == QLatin1String("/file/upload/headimage/"))
    return kUploadBodyLimit;
  if (interfacePath().match(path).hasMatch() || path == QLatin1String(kKitNoticePath) ||
      path == QLatin1String(kPlaceSearchPath))
    return kFormBodyLimit;
  return kOtherBodyLimit;
}

// Until listen() succeeds the port is 0, and so is the port in this URL.
QString SandboxServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

// Page and tile GETs and unknown paths are recorded with an empty interface, so only an empty name
// finds them.
QList<Recorded> SandboxServer::requestsFor(const QString& iface) const {
  QList<Recorded> out;
  for (const auto& r : m_requests)
    if (r.interface == iface) out.append(r);
  return out;
}

int SandboxServer::countFor(const QString& iface) const {
  int n = 0;
  for (const auto& r : m_requests)
    if (r.interface == iface) ++n;
  return n;
}

// ---- overrides ----

void SandboxServer::setOverride(const QString& iface, const Override& o) { m_overrides.insert(iface, o); }

// Each setter replaces an earlier override of the same interface; times counts the answers it
// covers, and zero or less keeps it until cleared.
void SandboxServer::answerJson(const QString& iface, const QByteArray& body, int times) {
  setOverride(iface, {Override::Json, body, times});
}

void SandboxServer::failWith(const QString& iface, int result, const QString& message, int times) {
  setOverride(iface,
              {Override::Json,
               jsonBody(QJsonObject{{QStringLiteral("result"), result}, {QStringLiteral("message"), message}}), times});
}

void SandboxServer::answerNonJson(const QString& iface, int times) {
  setOverride(iface, {Override::NonJson, errorPage(), times});
}

// how chooses whether headers go out before the close; see deliver().
void SandboxServer::dropConnection(const QString& iface, int times, Drop how) {
  setOverride(iface, {Override::Drop, {}, times, how});
}

// Delays and spoils live in tables of their own, so one interface can be overridden, delayed and
// spoilt at once.
void SandboxServer::delayAnswer(const QString& iface, int ms, int times) { m_delays.insert(iface, {ms, times}); }

void SandboxServer::spoilAnswer(const QString& iface, Spoil how, int times) { m_spoils.insert(iface, {how, times}); }

// Removes all three kinds for one interface; clearOverrides() does so for every interface.
void SandboxServer::clearOverride(const QString& iface) {
  m_overrides.remove(iface);
  m_delays.remove(iface);
  m_spoils.remove(iface);
}

void SandboxServer::clearOverrides() {
  m_overrides.clear();
  m_delays.clear();
  m_spoils.clear();
}

// ---- requests ----

void SandboxServer::handle(const QHttpServerRequest& request, QTcpSocket* socket) {
  // The matching releaseWatch() is in deliver() and is reached only when a normal answer is
  // written, not when the connection is dropped.
  WatchedTcpServer::holdWatch(socket);  // until the answer goes out
  // The decoded path is used for matching; the log gets the encoded form below.
  const QString path = request.url().path();
  // The path as it came, still percent-encoded (a decoded line break or
  // control character never reaches the log), and cut when long.
  const QString loggedPath = pathForLog(request.url().path(QUrl::FullyEncoded).toLatin1());
  const bool isPost = request.method() == QHttpServerRequest::Method::Post;
  const bool isGet = request.method() == QHttpServerRequest::Method::Get;
  // Prefers the method text kept by the TCP layer, falling back to a name from the parsed method,
  // or ? for any other method.
  QByteArray method = WatchedTcpServer::takeMethod(socket);
  if (method.isEmpty()) method = isPost ? "POST" : isGet ? "GET" : "?";

  Recorded rec;
  rec.path = path;

  const bool tile = path.startsWith(QLatin1String("/tiles/"));
  // Pages and tiles need no signature: they are recorded with signOk true and an empty interface
  // and skip overrides, delays and spoils. mid(7) drops the seven characters of /pages/.
  if (isGet && (path.startsWith(QLatin1String("/pages/")) || tile)) {
    rec.signOk = true;
    m_requests.append(rec);
    emit requestReceived(rec.interface);
    if (!tile) emit logLine(QStringLiteral("GET %1").arg(loggedPath));
    deliver(tile ? tileAnswer(path) : pageAnswer(path.mid(7)), socket, 0);
    return;
  }

  const auto m = interfacePath().match(path);
  const QByteArray contentType = mediaType(request.value("Content-Type"));
  bool typeOk = true;
  // Each POST route sets the interface and checks its content type; fields are decoded only when
  // the type is right, so a refused request is recorded without fields.
  if (isPost && m.hasMatch()) {
    rec.interface = m.captured(1);
    typeOk = contentType == "application/x-www-form-urlencoded";
    if (typeOk) rec.fields = decodeForm(request.body());
  } else if (isPost && path == QLatin1String(kKitNoticePath)) {
    rec.interface = QString::fromLatin1(kKitNoticeInterface);
    typeOk = contentType == "application/x-www-form-urlencoded";
    if (typeOk) rec.fields = decodeForm(request.body());
  } else if (isPost &&
             (path == QLatin1String("/file/upload/headimage") || path == QLatin1String("/file/upload/headimage/"))) {
    rec.interface = QString::fromLatin1(kUploadInterface);
    typeOk = contentType == "multipart/form-data";
    // Non-file parts become fields; of the files only the part named ID_A is kept, and the others
    // are dropped.
    const auto parts = typeOk ? decodeMultipart(request.value("Content-Type"), request.body()) : QList<MultipartPart>();
    for (const MultipartPart& part : parts) {
      if (!part.isFile)
        rec.fields.append({part.name, QString::fromUtf8(part.data)});
      else if (part.name == QLatin1String("ID_A"))
        rec.fileBytes = part.data;
    }
  } else if (isPost && path == QLatin1String(kPlaceSearchPath)) {
    // The cloud place search: an outside service with its own key, not signed.
    rec.interface = QString::fromLatin1(kPlaceSearchInterface);
    // No content-type check here, so typeOk stays true for any body.
    rec.fields = decodeForm(request.body());
  }
  // The provider's notice comes from the payment kit, and the place search is
  // an outside service: neither has a `sign`.
  rec.signOk = rec.interface == QLatin1String(kKitNoticeInterface) ||
               rec.interface == QLatin1String(kPlaceSearchInterface) || signChecks(rec.fields);
  // Recorded before any refusal, so unknown paths and wrong content types still show up in
  // requestsFor() and countFor().
  m_requests.append(rec);
  emit requestReceived(rec.interface);

  if (rec.interface.isEmpty()) {
    emit logLine(QStringLiteral("%1 %2 -> unknown path").arg(QString::fromLatin1(method), loggedPath));
    deliver({false, 404, kJsonType,
             jsonBody({{QStringLiteral("result"), kResultUnknownInterface},
                       {QStringLiteral("message"), QStringLiteral("未知接口")}})},
            socket, 0);
    return;
  }
  if (!typeOk) {
    // Percent-encoding all but / + - . keeps control characters of the sent header out of the log
    // line.
    const QByteArray shownType = contentType.isEmpty() ? QByteArray("(none)") : contentType.toPercentEncoding("/+-.");
    emit logLine(QStringLiteral("%1 refused: content type %2").arg(rec.interface, QString::fromLatin1(shownType)));
    deliver({false, 415, kJsonType,
             jsonBody({{QStringLiteral("result"), kResultBadContentType},
                       {QStringLiteral("message"), QStringLiteral("不支持的请求格式")}})},
            socket, 0);
    return;
  }
  emit logLine(
      QStringLiteral("%1 sign %2").arg(rec.interface, rec.signOk ? QStringLiteral("ok") : QStringLiteral("FAILED")));

  int delayMs = 0;
  auto d = m_delays.find(rec.interface);
  if (d != m_delays.end()) {
    delayMs = d->ms;
    // times above 0 counts down, and the entry goes at 0: times 2 delays two answers and the third
    // goes out at once. Zero or less never reaches 0 here, so that delay stays.
    if (d->times > 0 && --d->times == 0) m_delays.erase(d);
  }
  // The answer is built, along with any state change it makes, before a spoil touches it.
  Reply reply = answerFor(rec);
  auto sp = m_spoils.find(rec.interface);
  if (sp != m_spoils.end()) {
    // Acted on above; only the answer is spoilt on its way.
    switch (sp->how) {
      case Spoil::GatewayPage: reply = {false, 502, "text/html", errorPage()}; break;
      // deliver() takes Content-Length from the cut body, so a 200-byte body goes out as 100 bytes
      // with a matching length.
      case Spoil::CutBody: reply.body.truncate(reply.body.size() / 2); break;
      case Spoil::EmptyBody: reply = {false, 200, kJsonType, QByteArray()}; break;
    }
    if (sp->times > 0 && --sp->times == 0) m_spoils.erase(sp);
  }
  deliver(reply, socket, delayMs);
}

// Overrides come first and skip the signature check, so they answer unsigned requests too; the
// place search is answered before that check, and other unsigned requests get a sign-failed JSON
// with status 200.
SandboxServer::Reply SandboxServer::answerFor(const Recorded& rec) {
  auto o = m_overrides.find(rec.interface);
  if (o != m_overrides.end()) {
    Reply reply;
    switch (o->kind) {
      case Override::Json: reply = {false, 200, kJsonType, o->body}; break;
      case Override::NonJson: reply = {false, 502, "text/html", o->body}; break;
      case Override::Drop:
        reply.drop = true;
        reply.dropBeforeAnyByte = o->drop == Drop::BeforeAnyByte;
        break;
    }
    // Same countdown as the delays: an override with times 1 answers once and is gone.
    if (o->times > 0 && --o->times == 0) m_overrides.erase(o);
    return reply;
  }
  if (rec.interface == QLatin1String(kPlaceSearchInterface)) return answerPlaceSearch(rec);
  if (!rec.signOk)
    return {false, 200, kJsonType,
            jsonBody({{QStringLiteral("result"), kResultSignFailed},
                      {QStringLiteral("message"), QStringLiteral("签名校验失败")}})};
  return interfaceAnswer(rec);
}

// Uploaded files come first, so an upload named like a static page hides that page; then static
// pages, then notice pages, and otherwise a 404 page.
SandboxServer::Reply SandboxServer::pageAnswer(const QString& name) const {
  const auto up = m_uploads.constFind(name);
  if (up != m_uploads.constEnd()) return {false, 200, up->first, up->second};
  if (const auto page = sandboxPage(name)) return {false, 200, page->mimeType, page->body};
  if (const auto page = noticePage(name)) return {false, 200, page->mimeType, page->body};
  return {false, 404, "text/html; charset=utf-8",
          "<html><head><title>404 Not Found</title></head><body><h1>404 Not Found</h1></body></html>\n"};
}

void SandboxServer::deliver(const Reply& reply, QTcpSocket* socket, int delayMs) {
  // The socket may be gone when a delayed answer fires; the guard is null then and send does
  // nothing.
  QPointer<QTcpSocket> guard(socket);
  auto send = [guard, reply] {
    // Also writes nothing once the client has closed.
    if (!guard || guard->state() != QAbstractSocket::ConnectedState) return;
    if (reply.drop) {
      // Headers that promise a body, then the end of the connection: a failure
      // for any client. A close before any byte may make a client send the
      // request again (Qt does with a body it can rewind).
      if (!reply.dropBeforeAnyByte)
        guard->write("HTTP/1.1 200 OK\r\nServer: lumo-sandbox\r\nContent-Type: " + kJsonType +
                     "\r\nContent-Length: 1024\r\n\r\n");
      guard->disconnectFromHost();
      return;
    }
    // The response is written by hand, with keep-alive and a Content-Length taken from the body as
    // it is now.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
                     "\r\nServer: lumo-sandbox\r\nContent-Type: " + reply.contentType +
                     "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                     "\r\nConnection: keep-alive\r\n\r\n" + reply.body;
    guard->write(out);
    WatchedTcpServer::releaseWatch(guard);
  };
  // Even an immediate drop waits for the event loop, so that the HTTP front is
  // done with the socket first.
  if (delayMs > 0) {
    // m_held counts answers waiting on a timer: raised here, lowered when each one fires.
    ++m_held;
    QTimer::singleShot(delayMs, this, [this, send] {
      --m_held;
      send();
    });
  } else if (reply.drop) {
    QTimer::singleShot(0, this, send);
  } else {
    send();
  }
}

}  // namespace sandbox
