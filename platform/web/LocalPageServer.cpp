/*
 * Answers the page server's requests and starts that server on demand. contentFor checks a path
 * against a pattern of plain names, then reads it from one of three places: the compiled-in map
 * page, a compiled-in picture, or Leaflet's folder on disk. baseUrl loads the module's start
 * function on its first successful call and hands it contentFor as the callback. It then keeps the
 * server object and its port, so later calls only format the address.
 */
#include "platform/web/LocalPageServer.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/foundation/Log.h"
#include "platform/foundation/Module.h"

namespace lumo {

LocalPageServer& LocalPageServer::instance() {
  // Never deleted, so the server made as its child also lasts until the process ends.
  static LocalPageServer* s = new LocalPageServer;  // lives as long as the process
  return *s;
}

QString LocalPageServer::leafletFolder() { return QStringLiteral("/usr/share/javascript/leaflet"); }

namespace {
// Chosen by suffix only: "/leaflet/marker.png" answers image/png, and an unknown suffix answers
// octet-stream.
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
  // The pattern requires an extension and allows at most two folders, so "/a/b/c/d.js" is refused
  // while "/images/pin.svg" passes.
  if (!safe.match(path).hasMatch() || path.contains(QLatin1String(".."))) return std::nullopt;
  std::optional<QByteArray> body;
  // mid(8) keeps the slash after "leaflet", so "/leaflet/leaflet.js" reads leafletFolder() +
  // "/leaflet.js". A path that passes the pattern but fits no branch leaves body empty.
  if (path == QLatin1String("/map.html") || path == QLatin1String("/map.js"))
    body = readFile(QStringLiteral(":/pages/map") + path);
  else if (path.startsWith(QLatin1String("/images/")) && path.endsWith(QLatin1String(".svg")))
    body = readFile(QStringLiteral(":") + path);
  else if (path.startsWith(QLatin1String("/leaflet/")))
    body = readFile(leafletFolder() + path.mid(8));
  if (!body) return std::nullopt;
  return Content{mimeOf(path), *body};
}

QString LocalPageServer::baseUrl() {
  if (!m_server) {
    const auto start = modules::resolveAs<pageserver::Start>(QStringLiteral("pageserver"), pageserver::kStartSymbol);
    // Neither failure is remembered: m_server stays null, so the next call tries to start the
    // server again.
    if (!start) return {};
    QString error;
    m_server = start(this, &LocalPageServer::contentFor, kMaxHeadBytes, &m_port, &error);
    if (!m_server) {
      systemLog(QStringLiteral("local pages: cannot listen, %1").arg(error));
      return {};
    }
  }
  return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

}  // namespace lumo
