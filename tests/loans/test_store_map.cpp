// The partner-store map of the booking screen, in a small host screen that
// calls it where the booking screen does (set-up with the map container, and
// first thing in each appearance), and once through the booking screen itself.
// Searches go to the sandbox's place search.
#include "loans/booking/PartnerStoreMap.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Location.h"
#include "tests/common/ScreenTest.h"
#include "tests/loans/BookingFixture.h"

using namespace lumo;
using namespace lumo::map;
using lumo::location::AuthorizationStatus;
using lumo::location::LocationService;

namespace {

// The place-search interface name, used to count and read the map's searches on the sandbox.
const QString kSearch = QString::fromLatin1(sandbox::SandboxServer::kPlaceSearchInterface);

// The map container is 320 × 180 and sits below the 64-point bar. The store map is set up in
// viewDidLoad and told about each appearance in viewWillAppear.
class MapHost : public ViewController {
 public:
  PartnerStoreMap* storeMap = new PartnerStoreMap(this);
  QPointer<View> mapView;

 protected:
  void viewDidLoad() override {
    mapView = new View(QRectF(0, 64, 320, 180), view());
    storeMap->setUp(mapView);
  }
  void viewWillAppear(bool) override { storeMap->screenWillAppear(); }
};

// Builds a successful place-search answer with one place per name. Each place is 0.001 north of
// the previous one, starting at 39.931. The names are spliced into the JSON unescaped, so they
// must not contain quotes or backslashes.
QByteArray answerWith(const QStringList& names) {
  QByteArray places;
  double lat = 39.93;
  for (const QString& n : names) {
    if (!places.isEmpty()) places += ',';
    places += R"({"name":")" + n.toUtf8() + R"(","location":{"latitude":)" + QByteArray::number(lat += 0.001) +
              R"(,"longitude":116.43}})";
  }
  return R"({"status":1,"count":)" + QByteArray::number(names.size()) + R"(,"places":[)" + places + "]}";
}

// The pin titles in list order, so tests can compare both the contents and the order.
QStringList titles(const QList<std::shared_ptr<PointAnnotation>>& list) {
  QStringList out;
  for (const auto& a : list) out << a->title();
  return out;
}

}  // namespace

class StoreMapTest : public ScreenTest {
 protected:
  // The login flag is set before the host is created, because the map is made only if the customer
  // is logged in at set-up.
  MapHost* open(bool loggedIn) {
    config().isLogin = loggedIn;
    auto* host = new MapHost;
    nav = showInStack(host);
    return host;
  }
  // Shows another screen over the host and comes back.
  void comeBack() {
    // A plain screen is pushed and popped, so the host gets one more viewWillAppear without
    // leaving its stack.
    nav->pushViewController(new ViewController, false);
    nav->popViewControllerAnimated(false);
    settle();
  }
  // Splits the "latitude,longitude" centre parameter. A missing part reads as 0.
  Coordinate centreOf(const sandbox::Recorded& r) {
    const QStringList c = r.value(QStringLiteral("center")).split(QLatin1Char(','));
    return {c.value(0).toDouble(), c.value(1).toDouble()};
  }
  NavigationController* nav = nullptr;
};

// Checks the map's set-up on a logged-in screen: where the map sits, its type, delegate, user
// tracking and zoom. It also checks that one map key reaches the map, location and cloud-search
// kits, and what the first search asks for.
TEST_F(StoreMapTest, LoggedInSetUpMakesTheMapAndSearchesTheFixedCentreFirst) {
  MapHost* host = open(true);
  PartnerStoreMap* m = host->storeMap;
  ASSERT_TRUE(m->map);
  EXPECT_EQ(m->map->parentWidget(), host->mapView.data());
  EXPECT_EQ(m->map->frame(), QRectF(0, 0, 320, 180));
  EXPECT_EQ(m->map->mapType(), MapType::Standard);
  EXPECT_EQ(m->map->delegate(), m);
  EXPECT_TRUE(m->map->showsUserLocation());
  EXPECT_EQ(m->map->userTrackingMode(), UserTrackingMode::Follow);
  EXPECT_TRUE(m->map->customizeUserLocationAccuracyCircleRepresentation());
  EXPECT_EQ(m->map->zoomLevel(), 5.0);
  // The key reached the three kits.
  const QString key = Settings::instance().mapKey();
  EXPECT_EQ(MapServices::apiKey(), key);
  EXPECT_EQ(LocationService::apiKey(), key);
  EXPECT_EQ(CloudSearch::apiKey(), key);

  // At least two searches: the fixed centre first, then the region changes the map makes on its
  // own.
  ASSERT_TRUE(waitForRequests(kSearch, 2));
  const auto searches = server().requestsFor(kSearch);
  const sandbox::Recorded& first = searches.first();
  EXPECT_EQ(first.value(QStringLiteral("center")), QStringLiteral("39.942753,116.428650"));
  EXPECT_EQ(first.value(QStringLiteral("radius")), QStringLiteral("10000"));
  EXPECT_EQ(first.value(QStringLiteral("keywords")), QStringLiteral("预约合作门店"));
  EXPECT_EQ(first.value(QStringLiteral("table")), Settings::instance().storeTableId());
  EXPECT_EQ(first.value(QStringLiteral("key")), key);
  // The first search sends no paging parameters.
  EXPECT_FALSE(first.has(QStringLiteral("page")) || first.has(QStringLiteral("limit")));
  // Then the map's own changes (zoom, following the user) each search its region's centre.
  for (int i = 1; i < searches.size(); ++i) {
    const Coordinate c = centreOf(searches[i]);
    EXPECT_NEAR(c.latitude, m->map->centerCoordinate().latitude, 1e-5);
  }
  // The sandbox's stores near the fixed centre became pins.
  ASSERT_TRUE(waitUntil([&] { return !m->annotations.isEmpty() && m->search->pendingCount() == 0; }));
  EXPECT_EQ(m->map->annotations().size(), m->annotations.size());
}

// Three pans in a row give exactly three more searches, one per pan and in pan order. They are not
// delayed or merged into one.
TEST_F(StoreMapTest, EachRegionChangeSearchesItsCentreWithoutDelayOrMerging) {
  MapHost* host = open(true);
  PartnerStoreMap* m = host->storeMap;
  ASSERT_TRUE(waitUntil([&] { return m->search->pendingCount() == 0 && server().countFor(kSearch) >= 2; }));
  settle();
  const int before = server().countFor(kSearch);
  // Three pans in a row, as the customer's hand makes them.
  const Coordinate pans[] = {{39.95, 116.44}, {39.96, 116.45}, {31.23, 121.47}};
  for (const Coordinate& c : pans) {
    m->map->customerMoved(c, 11);
    // Due tasks run after each pan. Even so, each pan still sends its own request.
    Scheduler::instance().runDue();
  }
  ASSERT_TRUE(waitForRequests(kSearch, before + 3));
  const auto searches = server().requestsFor(kSearch);
  ASSERT_EQ(searches.size(), before + 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(centreOf(searches[before + i]).latitude, pans[i].latitude, 1e-6);
    EXPECT_NEAR(centreOf(searches[before + i]).longitude, pans[i].longitude, 1e-6);
  }
}

// Each step queues one answer and then moves the map to make one search. Pins are added at the
// front in the answer's order, so "甲店, 乙店" becomes "乙店, 甲店". Failed, refused or non-JSON answers
// leave the list alone, and a store that is already listed is added again.
TEST_F(StoreMapTest, AnswersAddRedPinsNewestFirstKeepingDuplicatesAndFailuresChangeNothing) {
  MapHost* host = open(true);
  PartnerStoreMap* m = host->storeMap;
  ASSERT_TRUE(waitUntil([&] { return m->search->pendingCount() == 0 && server().countFor(kSearch) >= 2; }));
  settle();
  // Only the kept list is cleared; pins already on the map stay. onMap counts them, so that only
  // the pins the steps add are counted.
  m->annotations.clear();
  const int onMap = m->map->annotations().size();

  struct Step {
    const char* what;
    std::function<void()> answer;
    QStringList expected;  // `annotations` afterwards
  };
  const Step steps[] = {
      {"empty", [&] { server().answerJson(kSearch, R"({"status":1,"count":0,"places":[]})", 1); }, {}},
      {"two stores",
       [&] {
         server().answerJson(kSearch, answerWith({"甲店", "乙店"}), 1);
       },
       {"乙店", "甲店"}},
      {"refused", [&] { server().answerJson(kSearch, R"({"status":0,"info":"INVALID_KEY"})", 1); }, {"乙店", "甲店"}},
      {"not JSON", [&] { server().answerNonJson(kSearch, 1); }, {"乙店", "甲店"}},
      {"dropped", [&] { server().dropConnection(kSearch, 1); }, {"乙店", "甲店"}},
      {"the same store again",
       [&] { server().answerJson(kSearch, answerWith({"甲店"}), 1); },
       {"甲店", "乙店", "甲店"}},
  };
  for (const Step& s : steps) {
    const int n = server().countFor(kSearch);
    s.answer();
    // The centre moves by n × 0.001 each step, so every step is a new region and sends its own
    // search.
    m->map->customerMoved({39.93 + n * 0.001, 116.43}, 11);
    ASSERT_TRUE(waitForRequests(kSearch, n + 1)) << s.what;
    ASSERT_TRUE(waitUntil([&] { return m->search->pendingCount() == 0; })) << s.what;
    EXPECT_EQ(titles(m->annotations), s.expected) << s.what;
  }
  // Three pins were added: two from the two-store answer and one from the repeated store.
  EXPECT_EQ(m->map->annotations().size(), onMap + 3);
  // Each a red pin with a callout, draggable, with a detail button.
  for (const auto& a : m->annotations) {
    // Every kept pin is drawn through the delegate as a red, draggable pin with a callout and a
    // detail button.
    auto v = std::dynamic_pointer_cast<PinAnnotationView>(m->map->viewForAnnotation(a));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->reuseIdentifier(), QStringLiteral("pointReuseIndetifier"));
    EXPECT_EQ(v->pinColor, PinColor::Red);
    EXPECT_TRUE(v->canShowCallout);
    EXPECT_TRUE(v->draggable);
    EXPECT_EQ(v->rightCalloutAccessory, CalloutAccessory::DetailDisclosure);
  }
  // The two pins of one store are two objects.
  EXPECT_NE(m->annotations[0], m->annotations[2]);
  // None of the failed answers raised an alert.
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// The user position is drawn from an image, not as a pin. The one overlay, the accuracy circle,
// gets the stroke and fill given here.
TEST_F(StoreMapTest, UserPositionAndAccuracyCircleAreDrawnAsTheScreenSays) {
  MapHost* host = open(true);
  PartnerStoreMap* m = host->storeMap;
  ASSERT_TRUE(waitUntil([&] { return m->map->userLocation()->hasLocation(); }));
  AnnotationViewPtr me = m->map->viewForAnnotation(m->map->userLocation());
  ASSERT_TRUE(me);
  EXPECT_FALSE(me->isPin());
  EXPECT_EQ(me->reuseIdentifier(), QStringLiteral("userLocationStyleReuseIndetifier"));
  EXPECT_EQ(me->imageName, QStringLiteral("icon_location"));
  ASSERT_EQ(m->map->overlays().size(), 1);
  auto circle = std::dynamic_pointer_cast<CircleRenderer>(m->map->rendererForOverlay(m->map->overlays().first()));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->lineWidth, 2);
  EXPECT_EQ(circle->strokeColor, QColor(Qt::lightGray));
  EXPECT_EQ(circle->fillColor, QColor::fromRgbF(1.0 / 255, 0, 0, 0.3));
  // Any other overlay: none.
  EXPECT_FALSE(m->mapView_rendererForOverlay(m->map, std::make_shared<Circle>()));
}

// One kept pin is taken off the map. The next appearance puts it back, and a further appearance
// adds nothing, so the map's count goes back to the kept count and then stays there.
TEST_F(StoreMapTest, ComingBackAddsTheKeptPinsAgainWithoutDoublingThem) {
  MapHost* host = open(true);
  PartnerStoreMap* m = host->storeMap;
  ASSERT_TRUE(waitUntil([&] { return m->annotations.size() >= 2 && m->search->pendingCount() == 0; }));
  settle();
  const int kept = m->annotations.size();
  // A pin that left the map (as the kit may drop them) comes back with the screen.
  m->map->removeAnnotation(m->annotations.first());
  EXPECT_EQ(m->map->annotations().size(), kept - 1);
  comeBack();
  EXPECT_EQ(m->map->annotations().size(), kept);
  comeBack();
  EXPECT_EQ(m->map->annotations().size(), kept);
}

// Without login at set-up, the map is never created on this screen, even after a later login and
// reappearance. The first search still runs once and fills the kept list. No second search is
// sent.
TEST_F(StoreMapTest, WithoutLoginAtSetUpThereIsNoMapForTheScreensLifeButTheSearchRuns) {
  MapHost* host = open(false);
  PartnerStoreMap* m = host->storeMap;
  EXPECT_FALSE(m->map);
  EXPECT_TRUE(host->mapView->findChildren<QWidget*>().isEmpty());
  ASSERT_TRUE(waitForRequests(kSearch, 1));
  EXPECT_EQ(server().requestsFor(kSearch).first().value(QStringLiteral("center")),
            QStringLiteral("39.942753,116.428650"));
  ASSERT_TRUE(waitUntil([&] { return !m->annotations.isEmpty(); }));  // kept, with no map to show them
  // The customer logs in later: this screen still has no map, and nothing breaks.
  config().isLogin = true;
  comeBack();
  EXPECT_FALSE(m->map);
  EXPECT_TRUE(host->mapView->findChildren<MapView*>().isEmpty());
  EXPECT_EQ(server().countFor(kSearch), 1);
}

// Which reminder shows: location services off gives the "off" message whatever the authorization.
// With services on, Denied, Restricted and NotDetermined give the "denied" message, and either
// authorized status gives none. Two later rounds show that the check runs on every appearance.
TEST_F(StoreMapTest, LocationReminderFromTheSecondLoggedInAppearance) {
  const QString off = QStringLiteral("请去系统设置打开定位服务，以便Lumo告知您最近的预约地点");
  const QString denied = QStringLiteral("请去系统设置定位服务,允许Lumo获取您的位置信息");
  struct Case {
    bool enabled;
    AuthorizationStatus status;
    QString message;  // empty: no reminder
  } cases[] = {
      {false, AuthorizationStatus::AuthorizedWhenInUse, off},
      {false, AuthorizationStatus::Denied, off},
      {true, AuthorizationStatus::Denied, denied},
      {true, AuthorizationStatus::Restricted, denied},
      {true, AuthorizationStatus::NotDetermined, denied},
      {true, AuthorizationStatus::AuthorizedWhenInUse, {}},
      {true, AuthorizationStatus::AuthorizedAlways, {}},
  };
  for (const Case& c : cases) {
    // Removing the flag makes the next logged-in appearance count as the first one after
    // installation.
    UserDefaults::standard().removeObject(QStringLiteral("isNotFirst"));
    LocationService::instance().setLocationServicesEnabled(c.enabled);
    LocationService::instance().setAuthorizationStatus(c.status);
    // A request for permission is answered with the status the case already has.
    LocationService::instance().setAnswerToRequest(
        c.status == AuthorizationStatus::NotDetermined ? AuthorizationStatus::NotDetermined : c.status);
    // The first logged-in appearance after installation: no check, then the flag is set.
    MapHost* host = open(true);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << c.message.toStdString();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("isNotFirst")));
    // The state is set again after the first appearance, so that the later rounds check the same
    // services and authorization state.
    LocationService::instance().setLocationServicesEnabled(c.enabled);
    LocationService::instance().setAuthorizationStatus(c.status);
    // Every later appearance checks.
    for (int round = 0; round < 2; ++round) {
      comeBack();
      if (c.message.isEmpty()) {
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        continue;
      }
      ASSERT_EQ(AlertView::visibleAlerts().size(), 1) << c.message.toStdString();
      AlertView* a = topAlert();
      EXPECT_EQ(a->title(), QStringLiteral("温馨提示"));
      EXPECT_EQ(a->message(), c.message);
      EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("确定")});
      // The alert's only button closes it and leaves the host on top of the stack.
      a->clickButton(0);
      settle();
      EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
      EXPECT_EQ(nav->topViewController(), host);
    }
  }
}

// Without login, no reminder shows even with the flag set and services off. With the flag removed,
// appearances do not set it again.
TEST_F(StoreMapTest, NoReminderAndNoFlagWithoutLogin) {
  LocationService::instance().setLocationServicesEnabled(false);
  UserDefaults::standard().setBool(QStringLiteral("isNotFirst"), true);
  open(false);
  comeBack();
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
  UserDefaults::standard().removeObject(QStringLiteral("isNotFirst"));
  comeBack();
  EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("isNotFirst")));
}

// ---- through the booking screen ----

class BookingMapTest : public BookingTest {};

TEST_F(BookingMapTest, TheBookingScreenCarriesTheMapAndRemindsBeforeItsAreaRequest) {
  loginAs(kCustomer);
  UserDefaults::standard().setBool(QStringLiteral("isNotFirst"), true);
  LocationService::instance().setLocationServicesEnabled(false);
  bool alertAtAreaRequest = false;
  // Records whether an alert is showing at the moment the BusinessArea request reaches the
  // sandbox. This shows that the reminder comes before the area request.
  QObject::connect(&server(), &sandbox::SandboxServer::requestReceived, &server(), [&](const QString& iface) {
    if (iface == QLatin1String("BusinessArea")) alertAtAreaRequest = !AlertView::visibleAlerts().isEmpty();
  });
  // Through the real booking screen: the map fills the booking's mapView. Because the flag is set
  // and services are off, the "off" reminder shows on the first appearance. The first search uses
  // the fixed centre, and its pins end up on the map.
  QZZaqorderViewController* b = openPushed({.isPOS = true});
  ASSERT_TRUE(b && b->storeMap && b->storeMap->map);
  EXPECT_EQ(b->storeMap->map->parentWidget(), b->mapView.data());
  EXPECT_EQ(b->storeMap->map->frame(), QRectF(QPointF(0, 0), b->mapView->frame().size()));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), QStringLiteral("请去系统设置打开定位服务，以便Lumo告知您最近的预约地点"));
  ASSERT_TRUE(waitForRequests(QStringLiteral("BusinessArea")));
  EXPECT_TRUE(alertAtAreaRequest);
  ASSERT_TRUE(waitForRequests(kSearch));
  EXPECT_EQ(server().requestsFor(kSearch).first().value(QStringLiteral("center")),
            QStringLiteral("39.942753,116.428650"));
  ASSERT_TRUE(waitUntil([&] { return !b->storeMap->annotations.isEmpty(); }));
  EXPECT_EQ(b->storeMap->map->annotations().size(), b->storeMap->annotations.size());
}
