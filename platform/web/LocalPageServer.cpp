#include "platform/web/LocalPageServer.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/foundation/Log.h"

namespace lumo {

LocalPageServer& LocalPageServer::instance() {
  static LocalPageServer* s = new LocalPageServer;  // lives as long as the process
  return *s;
}

QString LocalPageServer::leafletFolder() { return QStringLiteral("/usr/share/javascript/leaflet"); }

namespace {
QByteArray mimeOf(const QString& name) {
  if (name.endsWith(QLatin1String(".html"))) return "text/html; charset=utf-8";
  if (name.endsWith(QLatin1String(".js"))) return "text/javascript; charset=utf-8";
  if (name.endsWith(QLatin1String(".css"))) return "text/css; charset=utf-8";
  if (name.endsWith(QLatin1String(".svg"))) return "image/svg+xml";
  if (name.endsWith(QLatin1String(".png"))) return "image/png";
  return "application/octet-stream";
}

std::optional<QByteArray> readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}
}  // namespace

std::optional<LocalPageServer::Content> LocalPageServer::contentFor(const QString& path) {
  // Plain names only: letters, digits, '-', '_', '.', two folder levels at most, no "..".
  static const QRegularExpression safe(QStringLiteral("^/(?:[A-Za-z0-9_-]+/){0,2}[A-Za-z0-9_-]+(?:\\.[A-Za-z0-9]+)+$"));
  if (!safe.match(path).hasMatch() || path.contains(QLatin1String(".."))) return std::nullopt;
  std::optional<QByteArray> body;
  if (path == QLatin1String("/map.html") || path == QLatin1String("/map.js"))
    body = readFile(QStringLiteral(":/pages/map") + path);
  else if (path.startsWith(QLatin1String("/images/")) && path.endsWith(QLatin1String(".svg")))
    body = readFile(QStringLiteral(":") + path);
  else if (path.startsWith(QLatin1String("/leaflet/")))
    body = readFile(leafletFolder() + path.mid(8));
  if (!body) return std::nullopt;
  return Content{mimeOf(path), *body};
}

namespace {

// Hands Qt's parser the connections, each watched until its request head has
// ended: one that sends more than the bound without ending it is cut.
class BoundedHeadServer : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;

 protected:
  void incomingConnection(qintptr handle) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
      delete socket;
      return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Connected before the parser's own handler, so it sees the bytes first.
    struct Head {
      QByteArray bytes;
      bool ended = false;
    };
    auto head = std::make_shared<Head>();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, head] {
      if (head->ended) return;
      head->bytes += socket->peek(socket->bytesAvailable());
      if (head->bytes.contains("\r\n\r\n")) {
        head->ended = true;
        head->bytes.clear();
      } else if (head->bytes.size() > LocalPageServer::kMaxHeadBytes) {
        socket->abort();
      }
    });
    addPendingConnection(socket);
  }
};

class PageHttpServer : public QAbstractHttpServer {
 public:
  using QAbstractHttpServer::QAbstractHttpServer;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const QString path = request.url().path(QUrl::FullyEncoded);
    const auto c =
        request.method() == QHttpServerRequest::Method::Get ? LocalPageServer::contentFor(path) : std::nullopt;
    {
      QHttpServerResponder responder = makeResponder(request, socket);
      responder.write(c ? c->body : QByteArray("not found"),
                      {{"Content-Type", c ? c->mimeType : QByteArray("text/plain")},
                       {"Cache-Control", "no-store"},
                       {"Connection", "close"}},
                      c ? QHttpServerResponder::StatusCode::Ok : QHttpServerResponder::StatusCode::NotFound);
    }
    socket->disconnectFromHost();
    return true;
  }
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}
};

}  // namespace

QString LocalPageServer::baseUrl() {
  if (!m_server) {
    auto* tcp = new BoundedHeadServer;
    if (!tcp->listen(QHostAddress::LocalHost, 0)) {
      systemLog(QStringLiteral("local pages: cannot listen, %1").arg(tcp->errorString()));
      delete tcp;
      return {};
    }
    m_server = new PageHttpServer(this);
    tcp->setParent(m_server);
    m_server->bind(tcp);
  }
  return QStringLiteral("http://127.0.0.1:%1").arg(m_server->servers().constFirst()->serverPort());
}

}  // namespace lumo
