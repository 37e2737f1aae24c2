/*
 * Serves a few built-in pages and Leaflet files over HTTP on the loopback interface, so a web view
 * can load them by address. The single instance starts its listening socket on the first baseUrl
 * call. Each accepted connection buffers bytes until the request head is complete, answers one GET
 * through contentFor and closes. contentFor filters the path, maps it to a Qt resource or to the
 * Leaflet folder, and pairs the bytes with a type that mimeOf picks from the extension.
 */
#include "platform/LocalPageServer.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/Log.h"

namespace lumo {

LocalPageServer& LocalPageServer::instance() {
  // Allocated and never deleted, so the reference handed out stays valid until the process exits.
  static LocalPageServer* s = new LocalPageServer;  // lives as long as the process
  return *s;
}

QString LocalPageServer::leafletFolder() { return QStringLiteral("/usr/share/javascript/leaflet"); }

namespace {
// Only the end of the name counts: "/leaflet/leaflet.js" gives text/javascript, and any unlisted
// extension gets the generic binary type.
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
  static const QRegularExpression safe(
      QStringLiteral("^/(?:[A-Za-z0-9_-]+/){0,2}[A-Za-z0-9_-]+(?:\\.[A-Za-z0-9]+)+$"));
  // "/leaflet/images/marker.png" uses the most folders allowed; "/a/b/c/d.js" or "/map" with no
  // extension fails and becomes a 404.
  if (!safe.match(path).hasMatch() || path.contains(QLatin1String(".."))) return std::nullopt;
  std::optional<QByteArray> body;
  // /map.html and /map.js come from the :/pages/map resource folder, and .svg files under /images/
  // come from the resources. /leaflet/... comes from leafletFolder with the 8-character "/leaflet"
  // cut off, so "/leaflet/leaflet.css" reads <folder>/leaflet.css. Any other path leaves body
  // empty.
  if (path == QLatin1String("/map.html") || path == QLatin1String("/map.js"))
    body = readFile(QStringLiteral(":/pages/map") + path);
  else if (path.startsWith(QLatin1String("/images/")) && path.endsWith(QLatin1String(".svg")))
    body = readFile(QStringLiteral(":") + path);
  else if (path.startsWith(QLatin1String("/leaflet/")))
    body = readFile(leafletFolder() + path.mid(8));
  // A name that passes the pattern but matches no branch, or a file that cannot be opened, ends
  // here.
  if (!body) return std::nullopt;
  return Content{mimeOf(path), *body};
}

QString LocalPageServer::baseUrl() {
  // Started on the first call only; port 0 lets the system pick a free port, which serverPort
  // reports below.
  if (!m_server) {
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
      systemLog(QStringLiteral("local pages: cannot listen, %1").arg(m_server->errorString()));
      // Dropped on failure so that a later call tries to listen again; until then callers get an
      // empty string.
      delete m_server;
      m_server = nullptr;
      return {};
    }
    connect(m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // Each socket gets its own buffer, shared by the copies of the read handler, so a request
        // split over several reads accumulates until the blank line that ends its head.
        auto buf = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, s, [s, buf] {
          QByteArray& buffer = *buf;
          buffer += s->readAll();
          const int end = buffer.indexOf("\r\n\r\n");
          if (end < 0) {
            // A head over 16384 bytes with no blank line yet is cut off rather than buffered
            // without bound.
            if (buffer.size() > 16384) s->abort();
            return;
          }
          const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
          buffer.clear();
          // Second word of the request line with any query dropped: "GET /map.js?v=2 HTTP/1.1"
          // gives "/map.js". Missing words read as empty and end in a 404.
          const QString path = QString::fromLatin1(line.value(1)).section(QLatin1Char('?'), 0, 0);
          // Only GET is served; any other method gets the 404 answer.
          const auto c = line.value(0) == "GET" ? contentFor(path) : std::nullopt;
          const QByteArray status = c ? "200 OK" : "404 Not Found";
          const QByteArray body = c ? c->body : QByteArray("not found");
          s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + (c ? c->mimeType : QByteArray("text/plain")) +
                   "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
          // disconnectFromHost lets the written reply go out before closing, and the disconnected
          // signal then deletes the socket.
          s->disconnectFromHost();
        });
      }
    });
  }
  return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

}  // namespace lumo
