// The map kit's model with the web view's stand-in: region changes and their
// reports, annotations and their views, the user's position, the page bridge,
// and the location service's sources and states.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/foundation/Log.h"
#include "platform/foundation/Module.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Location.h"
#include "platform/kits/MapKit.h"
#include "platform/kits/PlaceSearch.h"
#include "platform/web/LocalPageServer.h"
#include "platform/web/WebView.h"
#include "tests/common/EventWait.h"
#include "widget_fixture.h"

using namespace lumo;
using namespace lumo::map;
using lumo::location::AuthorizationStatus;
using lumo::location::LocationService;

namespace {

// Records every callback the map makes on its delegate, so tests can count region reports and see
// which annotations and overlays asked for views and renderers; its view answers depend on pins.
class RecordingDelegate : public MapViewDelegate {
 public:
  // Raised once per region report; tests compare it before and after a turn.
  int regionChanges = 0;
  QList<Coordinate> centres;  // the map's centre at each report
  QList<AnnotationPtr> viewsAsked;
  QList<OverlayPtr> renderersAsked;
  // When false, the delegate returns no view, so the map has to fall back to its own marker.
  bool pins = true;
  void mapView_regionDidChangeAnimated(MapView* m, bool) override {
    ++regionChanges;
    centres << m->region().center;
  }
  // Records the annotation, then reuses a queued view under "me" for the user's location or "pin"
  // for any other annotation, making a PinAnnotationView only when the queue has none; only "pin"
  // views may show a callout.
  AnnotationViewPtr mapView_viewForAnnotation(MapView* m, const AnnotationPtr& a) override {
    viewsAsked << a;
    if (!pins) return nullptr;
    const QString id = std::dynamic_pointer_cast<UserLocation>(a) ? QStringLiteral("me") : QStringLiteral("pin");
    AnnotationViewPtr v = m->dequeueReusableAnnotationViewWithIdentifier(id);
    if (!v) v = std::make_shared<PinAnnotationView>(a, id);
    v->canShowCallout = id == QLatin1String("pin");
    return v;
  }
  // Records the overlay and returns a circle renderer over the map's accuracy circle with line
  // width 2, the mark tests use to tell this renderer from the kit's own.
  OverlayRendererPtr mapView_rendererForOverlay(MapView* m, const OverlayPtr& o) override {
    renderersAsked << o;
    auto r = std::make_shared<CircleRenderer>(m->userLocationAccuracyCircle());
    r->lineWidth = 2;
    return r;
  }
};

// Two calls with the same arguments give two distinct objects with the same coordinate and title.
std::shared_ptr<PointAnnotation> point(double lat, double lng, const QString& title) {
  auto p = std::make_shared<PointAnnotation>();
  p->setCoordinate({lat, lng});
  p->setTitle(title);
  return p;
}

// Parses the most recent string the bridge sent; with nothing sent, value() on index -1 gives an
// empty string and so an empty object.
QJsonObject lastCommand(MapView* m) {
  return QJsonDocument::fromJson(m->bridge()->sent().value(m->bridge()->sent().size() - 1).toUtf8()).object();
}

}  // namespace

// Each test starts with a fresh location service, a fixed position source of latitude 39.95,
// longitude 116.30 and accuracy 80, and a 320×200 map under root wired to the recording delegate.
class MapViewTest : public WidgetTest {
 protected:
  void build() override {
    LocationService::instance().reset();
    // Set before the map is made, so the map's first position comes from this source.
    Settings::instance().setLocationSource(QStringLiteral("39.95,116.30,80"));
    map = new MapView(QRectF(0, 0, 320, 200), root);
    map->setDelegate(&delegate);
  }
  // The service is reset and the settings reloaded after the base teardown, so neither the
  // position source nor the authorization leaks into the next test.
  void TearDown() override {
    WidgetTest::TearDown();
    LocationService::instance().reset();
    Settings::instance().reload();
  }
  // Runs whatever the scheduler has due; region reports wait for such a turn.
  void turn() { Scheduler::instance().runDue(); }
  RecordingDelegate delegate;
  MapView* map = nullptr;
};

TEST_F(MapViewTest, EveryRegionChangeIsReportedOnceOnALaterTurn) {
  // Flushes the reports the map's construction queued, so start counts only the steps below.
  turn();
  const int start = delegate.regionChanges;
  struct Step {
    const char* what;
    std::function<void()> act;
    int reports;
  };
  // Each step gives the reports one later turn must bring: the same zoom again brings none, and
  // two zoom changes in one turn bring two, not one merged report.
  const Step steps[] = {
      {"zoom", [&] { map->setZoomLevel(5.0); }, 1},
      {"same zoom", [&] { map->setZoomLevel(5.0); }, 0},
      {"centre",
       [&] {
         map->setCenterCoordinate({31.23, 121.47});
       },
       1},
      {"region",
       [&] {
         map->setRegion({{39.94, 116.43}, {0.2, 0.2}});
       },
       1},
      {"customer pan",
       [&] {
         map->customerMoved({39.95, 116.44}, map->zoomLevel());
       },
       1},
      {"customer zoom",
       [&] {
         map->customerMoved({39.95, 116.44}, 12);
       },
       1},
      {"two changes in one turn",
       [&] {
         map->setZoomLevel(8);
         map->setZoomLevel(9);
       },
       2},
  };
  int expected = start;
  for (const Step& s : steps) {
    s.act();
    // Right after the call the count is unchanged, since reports never fire inside the call
    // itself.
    EXPECT_EQ(delegate.regionChanges, expected) << s.what << ": reported inside the call";
    turn();
    expected += s.reports;
    EXPECT_EQ(delegate.regionChanges, expected) << s.what;
  }
  // The region is the centre and the span the view shows at the zoom.
  map->setZoomLevel(10);
  const CoordinateRegion r = map->region();
  EXPECT_DOUBLE_EQ(r.center.latitude, 39.95);
  EXPECT_NEAR(r.span.longitudeDelta, 320 * 360 / (256 * 1024.0), 1e-9);
  EXPECT_GT(r.span.latitudeDelta, 0);
  // Setting a region with that same span gives zoom 10 back, so span and zoom convert both ways.
  map->setRegion({{39.95, 116.44}, r.span});
  EXPECT_NEAR(map->zoomLevel(), 10, 1e-9);
}

TEST_F(MapViewTest, FollowingTheUserMovesTheRegionUntilTheCustomerPans) {
  map->setShowsUserLocation(true);
  map->setUserTrackingMode(UserTrackingMode::Follow);
  // The map's first use asked for permission; the customer allowed it.
  EXPECT_EQ(LocationService::instance().authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
  // These turns let the fixed position reach the user annotation and the follow move reach the
  // delegate, whose last recorded centre must be that position.
  turn();
  turn();
  ASSERT_TRUE(map->userLocation()->hasLocation());
  EXPECT_EQ(map->userLocation()->coordinate(), (Coordinate{39.95, 116.30}));
  EXPECT_EQ(map->centerCoordinate(), (Coordinate{39.95, 116.30}));
  ASSERT_FALSE(delegate.centres.isEmpty());
  EXPECT_EQ(delegate.centres.last(), (Coordinate{39.95, 116.30}));
  // The user's view and the accuracy circle come from the delegate (when customised).
  EXPECT_TRUE(delegate.viewsAsked.contains(std::static_pointer_cast<Annotation>(map->userLocation())));
  EXPECT_EQ(map->viewForAnnotation(map->userLocation())->reuseIdentifier(), QStringLiteral("me"));
  EXPECT_TRUE(delegate.renderersAsked.isEmpty());  // not customised: the kit's own circle
  // Turning customisation on adds the accuracy circle as the one overlay, its radius 80 taken from
  // the source's third field, and its renderer now comes from the delegate.
  map->setCustomizeUserLocationAccuracyCircleRepresentation(true);
  ASSERT_EQ(map->overlays().size(), 1);
  EXPECT_EQ(map->userLocationAccuracyCircle()->radius, 80);
  auto renderer = std::dynamic_pointer_cast<CircleRenderer>(map->rendererForOverlay(map->overlays().first()));
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->lineWidth, 2);

  // A pan ends following: a new position no longer moves the map.
  map->customerMoved({39.99, 116.50}, map->zoomLevel());
  EXPECT_EQ(map->userTrackingMode(), UserTrackingMode::None);
  // A new fix emitted straight from the service leaves the centre where the pan put it.
  emit LocationService::instance().updated(39.90, 116.40, 50);
  EXPECT_EQ(map->centerCoordinate(), (Coordinate{39.99, 116.50}));
}

TEST_F(MapViewTest, NoPositionWithoutLocationServicesOrPermission) {
  // Services off though authorized, or on but Denied or Restricted: each case gets no position and
  // no accuracy overlay.
  const std::pair<bool, AuthorizationStatus> cases[] = {{false, AuthorizationStatus::AuthorizedWhenInUse},
                                                        {true, AuthorizationStatus::Denied},
                                                        {true, AuthorizationStatus::Restricted}};
  for (const auto& [enabled, status] : cases) {
    LocationService::instance().reset();
    LocationService::instance().setLocationServicesEnabled(enabled);
    LocationService::instance().setAuthorizationStatus(status);
    auto* m = new MapView(QRectF(0, 0, 100, 100), root);
    m->setShowsUserLocation(true);
    turn();
    EXPECT_FALSE(m->userLocation()->hasLocation()) << enabled << int(status);
    EXPECT_TRUE(m->overlays().isEmpty());
    // Deleted before the next case resets the service it listened to.
    delete m;
  }
  // A request while not determined gets the customer's answer.
  LocationService::instance().reset();
  // Sets what a request made while not determined resolves to.
  LocationService::instance().setAnswerToRequest(AuthorizationStatus::Denied);
  LocationService::instance().requestWhenInUseAuthorization();
  EXPECT_EQ(LocationService::instance().authorizationStatus(), AuthorizationStatus::Denied);
}

TEST_F(MapViewTest, AnAnnotationObjectIsOnTheMapOnceWhileEqualOnesAreKeptApart) {
  auto a = point(39.94, 116.43, QStringLiteral("东直门店"));
  auto twin = point(39.94, 116.43, QStringLiteral("东直门店"));
  map->addAnnotation(a);
  // a goes in three times and twin once: the list keeps each object once by identity, [a, twin],
  // and the delegate is asked for two views, not four.
  map->addAnnotations({a, twin, a});
  EXPECT_EQ(map->annotations(), (QList<AnnotationPtr>{a, twin}));
  EXPECT_EQ(delegate.viewsAsked.size(), 2);
  ASSERT_TRUE(map->viewForAnnotation(a));
  EXPECT_NE(map->viewForAnnotation(a), map->viewForAnnotation(twin));

  // A removed annotation's view waits for reuse under its identifier.
  const AnnotationViewPtr used = map->viewForAnnotation(a);
  // The removed view goes to the reuse queue under "pin"; adding b dequeues that same view and
  // rebinds it to b.
  map->removeAnnotation(a);
  EXPECT_FALSE(map->viewForAnnotation(a));
  auto b = point(31.23, 121.47, QStringLiteral("人民广场店"));
  map->addAnnotation(b);
  EXPECT_EQ(map->viewForAnnotation(b), used);
  EXPECT_EQ(used->annotation, b);

  // Without a view from the delegate: the kit's default marker.
  delegate.pins = false;
  auto c = point(31.0, 121.0, QStringLiteral("c"));
  map->addAnnotation(c);
  ASSERT_TRUE(map->viewForAnnotation(c));
  EXPECT_FALSE(map->viewForAnnotation(c)->isPin());
  // Callouts open only for views that show them.
  map->selectAnnotation(c);
  EXPECT_FALSE(map->selectedAnnotation());
  map->selectAnnotation(b);
  EXPECT_EQ(map->selectedAnnotation(), b);
}

TEST_F(MapViewTest, ThePageIsLoadedOverLoopbackAtTheFirstShowingAndKeptInStep) {
  // Shown with the root: the page address is the local page server's.
  const QUrl page = map->webView()->currentUrl();
  EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(page.path(), QStringLiteral("/map.html"));
  // The page reaches the bridge through the channel object named "mapBridge".
  EXPECT_EQ(map->webView()->channelObject(QStringLiteral("mapBridge")), map->bridge());
  map->addAnnotation(point(39.94, 116.43, QStringLiteral("东直门店")));
  EXPECT_TRUE(map->bridge()->sent().isEmpty());  // nothing before the page is ready

  // Once the page is ready the bridge sends a "reset" with the tiles and every marker added so
  // far, then a "user" command.
  map->bridge()->pageReady();
  QStringList kinds;
  for (const QString& s : map->bridge()->sent())
    kinds << QJsonDocument::fromJson(s.toUtf8()).object()[QStringLiteral("cmd")].toString();
  EXPECT_EQ(kinds, (QStringList{QStringLiteral("reset"), QStringLiteral("user")}));
  const QJsonObject reset = QJsonDocument::fromJson(map->bridge()->sent().first().toUtf8()).object();
  EXPECT_EQ(reset[QStringLiteral("tiles")].toString(), Settings::instance().mapTiles());
  EXPECT_EQ(reset[QStringLiteral("markers")].toArray().size(), 1);
  EXPECT_EQ(reset[QStringLiteral("markers")][0][QStringLiteral("kind")].toString(), QStringLiteral("pin"));

  // The page's own move is reported and not echoed back; a move from code is sent.
  turn();
  // Counts taken after a turn, so only the page's move below adds to them.
  const int before = delegate.regionChanges;
  const int sent = map->bridge()->sent().size();
  // A move from the page changes the centre and is reported after a turn, but nothing is sent
  // back, since the page already shows it.
  map->bridge()->regionMoved(39.90, 116.40, 11);
  turn();
  EXPECT_EQ(delegate.regionChanges, before + 1);
  EXPECT_EQ(map->centerCoordinate(), (Coordinate{39.90, 116.40}));
  EXPECT_EQ(map->bridge()->sent().size(), sent);
  // A pin dragged in the page moves its annotation; a tap opens its callout.
  const int id = reset[QStringLiteral("markers")][0][QStringLiteral("id")].toInt();
  map->bridge()->markerDragged(id, 39.80, 116.50);
  EXPECT_EQ(map->annotations().first()->coordinate(), (Coordinate{39.80, 116.50}));
  map->bridge()->markerTapped(id);
  EXPECT_EQ(map->selectedAnnotation(), map->annotations().first());
  EXPECT_EQ(lastCommand(map)[QStringLiteral("cmd")].toString(), QStringLiteral("open"));
  map->setZoomLevel(12);
  // A zoom set from code is sent at once as a "view" command carrying the new zoom.
  EXPECT_EQ(lastCommand(map)[QStringLiteral("cmd")].toString(), QStringLiteral("view"));
  EXPECT_EQ(lastCommand(map)[QStringLiteral("zoom")].toDouble(), 12);
}

TEST(LocalPageServer, AnswersItsOwnNamesOnly) {
  EXPECT_TRUE(LocalPageServer::contentFor(QStringLiteral("/map.html")));
  EXPECT_TRUE(LocalPageServer::contentFor(QStringLiteral("/map.js")));
  EXPECT_TRUE(LocalPageServer::contentFor(QStringLiteral("/images/icon_location.svg")));
  // The leaflet script is checked only where its folder holds it on this machine.
  if (QFile::exists(LocalPageServer::leafletFolder() + QStringLiteral("/leaflet.js"))) {
    EXPECT_TRUE(LocalPageServer::contentFor(QStringLiteral("/leaflet/leaflet.js")));
  }
  // Path climbs, encoded climbs, files outside the served set, unknown images, the root and extra
  // segments after a known name all get no content.
  for (const char* bad : {"/leaflet/../../../etc/passwd", "/leaflet/..%2f..%2fetc", "/data/settings.ini",
                          "/images/x.png", "/", "/map.html/x"})
    EXPECT_FALSE(LocalPageServer::contentFor(QString::fromLatin1(bad))) << bad;
}

namespace {

// One request on a connection of its own; all that comes back until the
// server closes it.
QByteArray exchange(const QString& base, const QByteArray& request) {
  QTcpSocket socket;
  QByteArray got;
  // Appends each chunk as it arrives; the final readAll takes bytes that came after the last
  // signal.
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
  socket.connectToHost(QHostAddress::LocalHost, quint16(QUrl(base).port()));
  socket.write(request);
  // The server closing the connection ends the exchange; a wait past 5000 fails the case.
  EXPECT_TRUE(testwait::until([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000))
      << request.left(60).constData();
  return got + socket.readAll();
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // A missing resource gives "(missing)", so its case fails instead of matching an empty body.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

}  // namespace

// Each answer must carry the right status, content type, "no-store" caching and a content length
// equal to the body, and the body must follow the head; the query in map.js?v=2 does not change
// the file served, and POST gets 404.
TEST(LocalPageServer, AnswersOverHttpAndClosesEachConnection) {
  const QString base = LocalPageServer::instance().baseUrl();
  ASSERT_TRUE(base.startsWith(QLatin1String("http://127.0.0.1:"))) << base.toStdString();
  const QByteArray html = "text/html; charset=utf-8", js = "text/javascript; charset=utf-8", text = "text/plain";
  const QByteArray notFound = "not found";
  const struct {
    QByteArray request;
    int status;
    QByteArray type;
    QByteArray body;
  } cases[] = {
      {"GET /map.html HTTP/1.1\r\nHost: x\r\n\r\n", 200, html, fileBytes(QStringLiteral(":/pages/map/map.html"))},
      {"GET /map.js?v=2 HTTP/1.1\r\nHost: x\r\n\r\n", 200, js, fileBytes(QStringLiteral(":/pages/map/map.js"))},
      {"GET /images/icon_location.svg HTTP/1.1\r\n\r\n", 200, "image/svg+xml",
       fileBytes(QStringLiteral(":/images/icon_location.svg"))},
      {"GET /images/icon_location.png HTTP/1.1\r\n\r\n", 404, text, notFound},
      {"GET /leaflet/../../../etc/passwd HTTP/1.1\r\n\r\n", 404, text, notFound},
      {"GET /nothing HTTP/1.1\r\n\r\n", 404, text, notFound},
      {"POST /map.html HTTP/1.1\r\nContent-Length: 2\r\n\r\nab", 404, text, notFound},
      // A long head that ends within the bound is still answered.
      {"GET /map.js HTTP/1.1\r\nX-Pad: " + QByteArray(12000, 'a') + "\r\n\r\n", 200, js,
       fileBytes(QStringLiteral(":/pages/map/map.js"))},
  };
  for (const auto& c : cases) {
    const QByteArray answer = exchange(base, c.request);
    SCOPED_TRACE(c.request.left(60).constData());
    // The head ends at the first blank line; the body starts four bytes later.
    const qsizetype end = answer.indexOf("\r\n\r\n");
    ASSERT_GE(end, 0) << answer.constData();
    const QList<QByteArray> lines = answer.left(end).split('\n');
    EXPECT_TRUE(lines[0].startsWith("HTTP/1.1 " + QByteArray::number(c.status) + ' ')) << lines[0].constData();
    QHash<QByteArray, QByteArray> headers;
    // Names are split at the first colon and lowercased; trimming also drops the "\r" that
    // splitting on '\n' leaves at each line end.
    for (const QByteArray& l : lines.mid(1))
      headers.insert(l.left(l.indexOf(':')).trimmed().toLower(), l.mid(l.indexOf(':') + 1).trimmed());
    EXPECT_EQ(headers.value("content-type"), c.type);
    EXPECT_EQ(headers.value("cache-control"), "no-store");
    EXPECT_EQ(headers.value("content-length"), QByteArray::number(c.body.size()));
    EXPECT_EQ(answer.mid(end + 4), c.body);
  }
  // A head that runs past the bound without ending is cut, unanswered.
  EXPECT_EQ(exchange(base, "GET /map.html HTTP/1.1\r\nX-Pad: " + QByteArray(LocalPageServer::kMaxHeadBytes + 100, 'a')),
            QByteArray());
}

TEST(LocationSource, FixedPositionsParse) {
  // Latitude 91 is out of range; a file path and empty text are not fixed positions.
  const std::pair<const char*, bool> cases[] = {{"39.9087,116.3975", true}, {"39.9087, 116.3975, 30", true},
                                                {"-33.86,151.2", true},     {"91,10", false},
                                                {"/tmp/track.nmea", false}, {"", false}};
  for (const auto& [text, ok] : cases)
    EXPECT_EQ(location::parseFixedPosition(QString::fromLatin1(text)).has_value(), ok) << text;
  // Without a third field the accuracy defaults to 65.
  EXPECT_EQ(location::parseFixedPosition(QStringLiteral("1,2"))->accuracy, 65);
}

TEST(LocationSource, AnNmeaFileIsPlayedBack) {
  // Turns off the scheduler's manual mode, since this test waits in real time through
  // testwait::until.
  Scheduler::instance().setManual(false);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("track.nmea"));
  // Frames an NMEA sentence: the checksum is the XOR of every byte between "$" and "*", printed as
  // two uppercase hex digits, so a sum of 0x0a becomes "0A".
  auto sentence = [](const QByteArray& body) {
    quint8 sum = 0;
    for (char c : body) sum ^= quint8(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
  };
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 3114.4020,N is 31° 14.4020′, 31 + 14.402/60 ≈ 31.2400; 12128.5020,E is 121 + 28.502/60 ≈
  // 121.4750.
  f.write(sentence("GPRMC,081836.00,A,3114.4020,N,12128.5020,E,000.0,360.0,141226,,,A"));
  f.write(sentence("GPRMC,081837.00,A,3114.4030,N,12128.5030,E,000.0,360.0,141226,,,A"));
  f.close();
  LocationService::instance().reset();
  Settings::instance().setLocationSource(file);
  // Authorized in advance, so starting updates is not held back by a permission request.
  LocationService::instance().setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
  QObject client;
  LocationService::instance().startUpdating(&client);
  ASSERT_TRUE(testwait::until([] { return bool(LocationService::instance().lastFix()); }, 8000));
  EXPECT_NEAR(LocationService::instance().lastFix()->latitude, 31.2400, 0.001);
  EXPECT_NEAR(LocationService::instance().lastFix()->longitude, 121.4750, 0.001);
  // Stopped: the playback goes, so its second sentence (a second later) is
  // never delivered.
  QPointer<QObject> playback;
  // The playback source is found among the service's children by class name; the QPointer turns
  // null once it is deleted.
  for (QObject* o : LocationService::instance().children())
    if (o->inherits("QGeoPositionInfoSource")) playback = o;
  ASSERT_TRUE(playback);
  LocationService::instance().reset();
  // (Its deferred deletion, which the event loop of a program runs.)
  EXPECT_TRUE(testwait::until(
      [&] {
        // Runs the posted deferred deletions by hand, since no event loop runs them here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return playback.isNull();
      },
      5000));
  // The reset also cleared the last fix, and no later sentence set it again.
  EXPECT_FALSE(LocationService::instance().lastFix());
  Settings::instance().reload();
}

TEST(Modules, AMissingModuleOrFunctionIsNullAndLogged) {
  EXPECT_TRUE(modules::resolve(QStringLiteral("positioning"), location::kPlayNmeaSymbol));
  // The log is cleared after the successful resolve, so exactly the two failures below are
  // counted.
  clearSystemLog();
  EXPECT_FALSE(modules::resolve(QStringLiteral("nowhere"), "anything"));
  EXPECT_FALSE(modules::resolve(QStringLiteral("positioning"), "lumo_no_such_function"));
  const QStringList log = systemLogLines();
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].contains("module nowhere not loaded")) << log[0].toStdString();
  EXPECT_TRUE(log[1].contains("has no lumo_no_such_function")) << log[1].toStdString();
}

TEST(CloudSearchAnswer, PlacesNeedALocationAndRefusalsFail) {
  // Of three places only the first has numeric coordinates: one without a location and one with
  // text coordinates are dropped.
  const auto ok = CloudSearch::parseAnswer(
      R"({"status":1,"count":2,"places":[{"name":"东直门店","location":{"latitude":39.94,"longitude":116.43}},)"
      R"({"name":"无位置"},{"name":"文本位置","location":{"latitude":"39","longitude":"116"}}]})");
  ASSERT_TRUE(ok);
  ASSERT_EQ(ok->size(), 1);
  EXPECT_EQ(ok->first().name, QStringLiteral("东直门店"));
  EXPECT_EQ(ok->first().location, (Coordinate{39.94, 116.43}));
  EXPECT_TRUE(CloudSearch::parseAnswer(R"({"status":1,"places":[]})")->isEmpty());
  QString why;
  // Status 0 fails and passes the "info" text out through why; text that is not JSON fails too.
  EXPECT_FALSE(CloudSearch::parseAnswer(R"({"status":0,"info":"INVALID_KEY"})", &why));
  EXPECT_EQ(why, QStringLiteral("INVALID_KEY"));
  EXPECT_FALSE(CloudSearch::parseAnswer("<html>502</html>"));
}
