// The floor of the first-page benchmark, in plain Qt (Qt Widgets, Qt Network
// and Qt WebEngine only): a window of the phone screen's size; once it has
// shown, the request the program makes for the page is posted with a bare
// QNetworkAccessManager (the same bytes to the same address), and from its
// answer a QWebEngineView, made where the program's page view lies, shows
//   help: the page at the address of the answer's first resource;
//   map:  a Leaflet page (Debian's libjs-leaflet, inlined) with the tiles,
//         the position and zoom given, a circle and a dot for the position,
//         and a pin for each place of the answer.
//   lumo-bare-webpage help <address> <content type> <body file> <x,y,w,h>
//   lumo-bare-webpage map  <address> <content type> <body file> <x,y,w,h> <tiles> <lat,lon,accuracy> <zoom>
// Prints, as the program's side does: "window x y w h" once shown, "ask <ns>"
// as the request goes (monotonic clock), "loaded x y w h" at the page's load,
// and "stall <ms>" (the longest main-thread stall since the request,
// bench/stall_watch.h) when a line arrives on standard input; then quits.
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "stall_watch.h"

namespace {

QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The map page for the places of a store-search answer.
QString mapPage(const QJsonObject& answer, const QString& tiles, const QStringList& position, const QString& zoom) {
  QJsonArray places;
  for (const auto& p : answer.value(QStringLiteral("places")).toArray()) {
    const QJsonObject loc = p.toObject().value(QStringLiteral("location")).toObject();
    places.append(QJsonArray{loc.value(QStringLiteral("latitude")), loc.value(QStringLiteral("longitude")),
                             p.toObject().value(QStringLiteral("name"))});
  }
  const QString leaflet = QStringLiteral("/usr/share/javascript/leaflet/");
  return QStringLiteral(
             "<!doctype html><html><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, user-scalable=no\">"
             "<style>%1\nhtml, body, #map { margin: 0; padding: 0; width: 100%; height: 100%; background: #e8e6e0; }"
             "</style><script>%2</script></head><body><div id=\"map\"></div><script>\n"
             "var at = [%3, %4];\n"
             "var map = L.map('map', { zoomControl: false, attributionControl: false }).setView(at, %5);\n"
             "L.tileLayer('%6', { tileSize: 256 }).addTo(map);\n"
             "L.circle(at, { radius: %7, weight: 2, color: '#d3d3d3', fillColor: 'rgb(1,0,0)', fillOpacity: 0.3 })"
             ".addTo(map);\n"
             "L.circleMarker(at, { radius: 7, color: '#fff', weight: 2, fillColor: '#1a73e8', fillOpacity: 1 })"
             ".addTo(map);\n"
             "var pin = L.divIcon({ className: 'pin', iconSize: [22, 32], iconAnchor: [11, 31], html: "
             "'<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"32\"><line x1=\"11\" y1=\"12\" "
             "x2=\"11\" y2=\"31\" stroke=\"#777\" stroke-width=\"2\"/><circle cx=\"11\" cy=\"10\" r=\"8\" "
             "fill=\"#e53935\"/></svg>' });\n"
             "%8.forEach(function (p) { L.marker([p[0], p[1]], { icon: pin, title: p[2] }).addTo(map); });\n"
             "</script></body></html>")
      .arg(readText(leaflet + QStringLiteral("leaflet.css")), readText(leaflet + QStringLiteral("leaflet.js")),
           position.value(0), position.value(1), zoom, tiles, position.value(2, QStringLiteral("0")),
           QString::fromUtf8(QJsonDocument(places).toJson(QJsonDocument::Compact)));
}

}  // namespace

int main(int argc, char** argv) {
  // Chromium refuses to run as root with its sandbox (as the program does).
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  }
  QApplication app(argc, argv);
  if (argc < 6) return 2;
  const bool map = std::strcmp(argv[1], "map") == 0;
  if (map && argc < 9) return 2;
  const QUrl address(QString::fromLocal8Bit(argv[2]));
  const QByteArray contentType(argv[3]);
  QFile bodyFile(QString::fromLocal8Bit(argv[4]));
  if (!bodyFile.open(QIODevice::ReadOnly)) return 2;
  const QByteArray body = bodyFile.readAll();
  const QStringList place = QString::fromLocal8Bit(argv[5]).split(',');
  const QRect pageRect(place.value(0).toInt(), place.value(1).toInt(), place.value(2).toInt(), place.value(3).toInt());

  QWidget window;
  window.setFixedSize(320, 568);
  window.show();
  bench::StallWatch watch;
  QNetworkAccessManager network;
  QWebEngineView* view = nullptr;
  QTimer::singleShot(1500, [&] {
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    bench::report(
        QStringLiteral("window %1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    bench::report(QStringLiteral("ask %1").arg(bench::monotonicNs()));
    watch.start();
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = network.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
      reply->deleteLater();
      const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
      view = new QWebEngineView(&window);
      view->setGeometry(pageRect);
      QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
        if (ok)
          bench::report(QStringLiteral("loaded %1 %2 %3 %4")
                            .arg(pageRect.x())
                            .arg(pageRect.y())
                            .arg(pageRect.width())
                            .arg(pageRect.height()));
      });
      view->show();
      if (map)
        view->setHtml(mapPage(answer, QString::fromLocal8Bit(argv[6]), QString::fromLocal8Bit(argv[7]).split(','),
                              QString::fromLocal8Bit(argv[8])),
                      address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery));
      else
        view->load(QUrl(answer.value(QStringLiteral("resources"))
                            .toArray()
                            .at(0)
                            .toObject()
                            .value(QStringLiteral("resource_url"))
                            .toString()));
    });
  });
  // The benchmark says when the page is on the display.
  watch.stopOnInput();
  QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
  return app.exec();
}
