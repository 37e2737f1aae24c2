// The web view with the real page engine (Qt WebEngine, the program's plugin):
// a page from the sandbox is drawn, every navigation and request inside a page
// follows the transport rule, and the map page draws and talks to C++.
// Headless, the engine draws in software.
#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/QZWebViewController.h"
#include "core/StaticResources.h"
#include "platform/foundation/Log.h"
#include "platform/kits/MapKit.h"
#include "platform/web/WebEnginePlugin.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;
using namespace lumo::map;

namespace {

// A small HTTP server that answers by path and counts what it was asked.
class PageServer : public QObject {
 public:
  struct Answer {
    QByteArray status = "200 OK";
    QByteArray headers;
    QByteArray body;
  };
  bool listen(const QHostAddress& address) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          m_buffer[s] += s->readAll();
          if (!m_buffer[s].contains("\r\n\r\n")) return;
          const QByteArray path = m_buffer[s].split(' ').value(1);
          m_buffer.remove(s);
          m_hits.append(path);
          const Answer a = m_answers.value(path, Answer{"404 Not Found", {}, {}});
          s->write("HTTP/1.1 " + a.status + "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n" +
                   a.headers + "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body);
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    return m_server.listen(address);
  }
  QString base() const {
    const QHostAddress a = m_server.serverAddress();
    return QStringLiteral("http://%1:%2").arg(a.toString()).arg(m_server.serverPort());
  }
  void answer(const QByteArray& path, const Answer& a) { m_answers.insert(path, a); }
  QList<QByteArray> hits() const { return m_hits; }

 private:
  QTcpServer m_server;
  QHash<QByteArray, Answer> m_answers;
  QHash<QTcpSocket*, QByteArray> m_buffer;
  QList<QByteArray> m_hits;
};

// Records addresses the engine would hand to the desktop.
class DesktopRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

// This machine's first address that is not loopback, when it has one: cleartext
// to it is refused, and a server there shows that nothing was even asked.
QHostAddress outsideAddress() {
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a;
  return QHostAddress();
}

}  // namespace

class WebEngineTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    webengine::usePlugin(QStringLiteral(LUMO_WEBENGINE_PLUGIN));
  }
  void TearDown() override {
    WebView::setEngineFactory({});
    ScreenTest::TearDown();
  }
  static bool logged(const QString& text) { return systemLogLines().join('\n').contains(text); }
  // Whether the area of the window under the bar (or of another widget) shows
  // more than a blank page.
  bool drawn(const QRect& area, QWidget* widget = nullptr) {
    const QImage img = (widget ? widget : &window())->grab(area).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
    return colours.size() > 8;  // text, antialiased
  }
};

TEST_F(WebEngineTest, RegistrationAgreementIsDrawnFromTheSandbox) {
  auto* nav = showInStack(new ViewController);
  auto* vc = new QZWebViewController;
  vc->taitle = QStringLiteral("注册协议");
  vc->UUrl = QString::fromLatin1(StaticResourceKey::RegistrationAgreement);
  nav->pushViewController(vc, true);
  ASSERT_TRUE(waitUntil([&] { return vc->webView && vc->webView->hasEngine(); }));
  const QRect page = vc->webView->geometry().translated(vc->view()->mapTo(&window(), QPoint()));
  ASSERT_TRUE(waitUntil([&] { return drawn(page); }, 60000));
  if (const QString dir = qEnvironmentVariable("LUMO_SHOTS"); !dir.isEmpty()) {
    settle();
    // On a display, what the display shows; offscreen, the window's own picture.
    const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                             ? window().screen()->grabWindow(window().winId())
                             : window().grab();
    shot.save(dir + QStringLiteral("/WebEngine-agreement.png"));
  }
}

// The engine's libraries and the GL driver come up with the first page
// without holding up the main thread: views asked for a page meanwhile show
// a blank page and take their engine when it is ready; one gone by then is
// left out.
TEST_F(WebEngineTest, ViewsAskedWhileTheEngineComesUpTakeItWhenReady) {
  const QUrl page(server().baseUrl() + QStringLiteral("/pages/help.html"));
  auto* host = new View(QRectF(0, 0, 320, 480), nullptr);
  auto* first = new WebView(QRectF(0, 0, 320, 240), host);
  auto* gone = new WebView(QRectF(0, 240, 320, 240), host);
  host->show();
  ASSERT_TRUE(first->loadUrl(page));
  ASSERT_TRUE(gone->loadUrl(page));
  EXPECT_FALSE(first->hasEngine());
  delete gone;
  ASSERT_TRUE(waitUntil([&] { return first->hasEngine(); }, 60000));
  EXPECT_TRUE(waitUntil([&] { return drawn(QRect(0, 0, 320, 240), host); }, 60000));
  delete host;
}

TEST_F(WebEngineTest, NavigationsAndRequestsInsideAPageFollowTheTransportRule) {
  PageServer local;
  ASSERT_TRUE(local.listen(QHostAddress::LocalHost));
  PageServer outside;
  const QHostAddress out = outsideAddress();
  const bool observed = !out.isNull() && outside.listen(out);
  // Without an outside address of our own the refused loads go to a documentation address.
  const QString far = observed ? outside.base() : QStringLiteral("http://192.0.2.1:9");
  DesktopRecorder desktop;
  for (const char* scheme : {"mailto", "tel", "file", "ftp"}) QDesktopServices::setUrlHandler(scheme, &desktop, "open");

  // The page's own steps, one after the other (each is refused, the page stays).
  const QString trap = QStringLiteral(R"(<!doctype html><html><body style="margin:0">
<a href="mailto:someone@example.com" style="display:block;height:60px">mail</a>
<a href="tel:10086" style="display:block;height:60px">call</a>
<a href="ftp://127.0.0.1/file" style="display:block;height:60px">ftp</a>
<iframe src="%1/frame"></iframe><img src="%1/picture.png"><script src="%1/script.js"></script>
<a id="link" href="%1/link">link</a>
<script>
const steps = [
  () => document.getElementById('link').click(),
  () => { location.href = '%1/script-navigation'; },
  () => { location.href = 'file:///etc/hostname'; },
  () => { location.href = 'mailto:someone@example.com'; },
  () => { location.href = '/redirect'; },
];
steps.forEach((step, i) => setTimeout(step, 200 * (i + 1)));
</script></body></html>)")
                           .arg(far);
  local.answer("/trap.html", {"200 OK", {}, trap.toUtf8()});
  local.answer("/redirect", {"302 Found", "Location: " + far.toUtf8() + "/redirected\r\n", {}});
  local.answer("/next.html", {"200 OK", {}, "<p>next</p>"});

  auto* host = new View(QRectF(0, 0, 320, 480), nullptr);
  auto* view = new WebView(QRectF(0, 0, 320, 480), host);
  host->show();
  clearSystemLog();
  ASSERT_TRUE(view->loadUrl(QUrl(local.base() + "/trap.html")));
  const QString refusedCleartext = QStringLiteral("cleartext http to a host that is not loopback is refused: ");
  for (const char* path : {"/frame", "/picture.png", "/script.js", "/link", "/script-navigation", "/redirected"})
    EXPECT_TRUE(waitUntil([&] { return logged(refusedCleartext + far + path); }, 30000)) << path;
  // The customer's clicks on links to other schemes.
  QWidget* engine = view->findChild<QWidget*>();
  ASSERT_TRUE(engine && engine->focusProxy());
  for (const auto& [address, y] :
       {std::pair{"mailto:someone@example.com", 30}, {"tel:10086", 90}, {"ftp://127.0.0.1/file", 150}}) {
    QTest::mouseClick(engine->focusProxy(), Qt::LeftButton, {}, QPoint(20, y));
    EXPECT_TRUE(waitUntil([&] { return logged(QStringLiteral("refused: ") + address); }, 10000)) << address;
  }
  EXPECT_TRUE(local.hits().contains("/redirect"));

  // The page is still usable: a loopback page opens.
  ASSERT_TRUE(view->loadUrl(QUrl(local.base() + "/next.html")));
  EXPECT_TRUE(waitUntil([&] { return local.hits().contains("/next.html"); }, 30000));
  settle();
  if (observed) {
    EXPECT_TRUE(outside.hits().isEmpty()) << outside.hits().join(' ').toStdString();
  }
  EXPECT_TRUE(desktop.opened.isEmpty());
  for (const char* scheme : {"mailto", "tel", "file", "ftp"}) QDesktopServices::unsetUrlHandler(scheme);
  delete host;
}

// The map view with the real engine: the page of Leaflet comes from the local
// page server, connects through the channel, draws the sandbox's tiles and the
// pins, and the customer's drag in the page reaches the delegate as a region
// change.
namespace {
class CountingDelegate : public MapViewDelegate {
 public:
  QList<Coordinate> centres;
  void mapView_regionDidChangeAnimated(MapView* m, bool) override { centres << m->centerCoordinate(); }
  AnnotationViewPtr mapView_viewForAnnotation(MapView*, const AnnotationPtr& a) override {
    auto v = std::make_shared<PinAnnotationView>(a, QStringLiteral("pin"));
    v->canShowCallout = true;
    return v;
  }
};
}  // namespace

TEST_F(WebEngineTest, MapPageOfLeafletDrawsTilesAndPinsAndReportsTheCustomersDrag) {
  auto* host = new View(QRectF(0, 0, 320, 480), nullptr);
  auto* map = new MapView(QRectF(0, 0, 320, 400), host);
  CountingDelegate delegate;
  map->setDelegate(&delegate);
  map->setZoomLevel(13);
  map->setCenterCoordinate({39.942753, 116.42865});
  auto pin = std::make_shared<PointAnnotation>();
  pin->setCoordinate({39.9405, 116.4338});
  pin->setTitle(QStringLiteral("东直门数码广场合作门店"));
  map->addAnnotation(pin);
  host->show();

  // The page connected through the channel and was sent the whole map.
  ASSERT_TRUE(waitUntil([&] { return !map->bridge()->sent().isEmpty(); }, 60000));
  EXPECT_TRUE(map->bridge()->sent().first().contains(QStringLiteral("\"reset\"")));
  auto tileFetches = [&] {
    int n = 0;
    for (const auto& r : server().requests()) n += r.path.startsWith(QLatin1String("/tiles/"));
    return n;
  };
  ASSERT_TRUE(waitUntil([&] { return tileFetches() >= 4; }, 30000));
  // Drawn: the tiles' colours and the red pin.
  auto colours = [&] {
    const QImage img = host->grab().toImage();
    QSet<QRgb> set;
    bool red = false;
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2) {
        const QColor c = img.pixelColor(x, y);
        set.insert(c.rgb());
        red = red || (c.red() > 200 && c.green() < 90 && c.blue() < 90);
      }
    return std::pair{set.size(), red};
  };
  ASSERT_TRUE(waitUntil([&] { return colours().first > 8 && colours().second; }, 30000));

  // The customer drags the map: one region change with a new centre, reported by the page.
  settle();
  Scheduler::instance().runDue();
  const int before = delegate.centres.size();
  QWidget* engine = map->webView()->findChild<QWidget*>();
  ASSERT_TRUE(engine && engine->focusProxy());
  QWidget* target = engine->focusProxy();
  // A finger's moves come a frame apart: each waits for the page's next frame.
  struct Frames : QObject {
    int painted = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      painted += e->type() == QEvent::Paint;
      return false;
    }
  } frames;
  target->installEventFilter(&frames);
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(160, 200));
  for (int i = 1; i <= 8; ++i) {
    const int seen = frames.painted;
    QTest::mouseMove(target, QPoint(160 + 10 * i, 200 + 5 * i));
    waitUntil([&] { return frames.painted > seen; }, 2000);
  }
  target->removeEventFilter(&frames);
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(240, 240));
  ASSERT_TRUE(waitUntil([&] { return delegate.centres.size() > before; }, 20000));
  EXPECT_LT(map->centerCoordinate().longitude, 116.42865);  // dragged right: the map looks further west
  if (const QString dir = qEnvironmentVariable("LUMO_SHOTS"); !dir.isEmpty())
    host->grab().save(dir + "/MapView-engine.png");
  delete host;
}

#include "test_webengine.moc"
