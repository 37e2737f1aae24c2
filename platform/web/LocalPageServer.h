#pragma once
// The program's own pages for the page engine, served over http on loopback
// (the web view opens nothing else): the map page and its script from the
// compiled-in resources (pages/map/), its pictures (images/<name>.svg), and
// Leaflet's files from the system's libjs-leaflet folder under /leaflet/.
// Started on first use, listening on 127.0.0.1 at a free port; only GET of
// known names is answered, one request to a connection, and a connection
// whose request head runs past 16 KiB is cut.
#include <QObject>
#include <QString>
#include <optional>

class QAbstractHttpServer;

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
  QAbstractHttpServer* m_server = nullptr;
};

}  // namespace lumo
