#pragma once
// The program's own pages for the page engine, served over http on loopback
// (the web view opens nothing else): the map page and its script from the
// compiled-in resources (pages/map/), its pictures (images/<name>.svg), and
// Leaflet's files from the system's libjs-leaflet folder under /leaflet/.
// Started on first use, listening on 127.0.0.1 at a free port; only GET of
// known names is answered, one request to a connection, and a connection
// whose request head runs past 16 KiB is cut. The server itself (Qt HTTP
// Server) is in the module "pageserver", loaded with the first page.
#include <QObject>
#include <QString>
#include <optional>

namespace lumo {

class LocalPageServer : public QObject {
  Q_OBJECT
 public:
  static LocalPageServer& instance();
  // "http://127.0.0.1:<port>"; starts the server on the first call (empty
  // when it cannot listen).
  QString baseUrl();
  // The folder Leaflet's files are read from.
  static QString leafletFolder();

  // The longest request head a connection may send.
  static constexpr int kMaxHeadBytes = 16384;

  struct Content {
    QByteArray mimeType;
    QByteArray body;
  };
  // What a path answers; nothing for an unknown or unsafe path.
  static std::optional<Content> contentFor(const QString& path);

 private:
  LocalPageServer() = default;
  QObject* m_server = nullptr;
  quint16 m_port = 0;
};

namespace pageserver {
// What the module "pageserver" exports:
//   extern "C" QObject* lumo_pageserver_start(QObject* parent, ContentFor contentFor, int maxHeadBytes,
//                                             quint16* port, QString* error);
// listens on 127.0.0.1 at a free port and answers GET requests with what
// contentFor gives; the server (a child of parent), or null with the error.
using ContentFor = std::optional<LocalPageServer::Content> (*)(const QString& path);
using Start = QObject* (*)(QObject* parent, ContentFor contentFor, int maxHeadBytes, quint16* port, QString* error);
inline const char* const kStartSymbol = "lumo_pageserver_start";
}  // namespace pageserver

}  // namespace lumo
