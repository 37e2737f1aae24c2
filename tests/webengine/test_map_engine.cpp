// The map view with the real page engine: the page of Leaflet comes from the
// local page server, connects through the channel, draws the sandbox's tiles
// and the markers, and the customer's drag in the page reaches the delegate
// as a region change.
#include <QSet>

#include "platform/MapKit.h"
#include "platform/WebEnginePlugin.h"
#include "platform/WebView.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;
using namespace lumo::map;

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

class MapEngineTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    webengine::usePlugin(QStringLiteral(LUMO_WEBENGINE_PLUGIN));
  }
  void TearDown() override {
    WebView::setEngineFactory({});
    ScreenTest::TearDown();
  }
  int tileFetches() {
    int n = 0;
    for (const auto& r : server().requests()) n += r.path.startsWith(QLatin1String("/tiles/"));
    return n;
  }
};

TEST_F(MapEngineTest, LeafletPageDrawsTilesAndMarkersAndReportsTheCustomersDrag) {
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
  settle(300);
  Scheduler::instance().runDue();
  const int before = delegate.centres.size();
  QWidget* engine = map->webView()->findChild<QWidget*>();
  ASSERT_TRUE(engine && engine->focusProxy());
  QWidget* target = engine->focusProxy();
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(160, 200));
  for (int i = 1; i <= 8; ++i) {
    QTest::mouseMove(target, QPoint(160 + 10 * i, 200 + 5 * i));
    settle(20);
  }
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(240, 240));
  ASSERT_TRUE(waitUntil([&] { return delegate.centres.size() > before; }, 20000));
  EXPECT_LT(map->centerCoordinate().longitude, 116.42865);  // dragged right: the map looks further west
  if (const QString dir = qEnvironmentVariable("LUMO_SHOTS"); !dir.isEmpty()) host->grab().save(dir + "/MapView-engine.png");
  delete host;
}
