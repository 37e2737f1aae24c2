// Tour scenes of the partner-store map: the map with the customer's position
// and the stores' pins, drawn by the real page engine where it is built, and
// the two location reminders. The map sits in a booking-like host screen (a
// titled screen with the map container under its bar).
#include "core/ScreenFactory.h"
#include "loans/PartnerStoreMap.h"
#include "platform/Location.h"
#include "platform/UserDefaults.h"
#include "platform/WebEnginePlugin.h"
#include "platform/WebView.h"
#include "tests/tour/Tour.h"

using namespace lumo;
using lumo::location::AuthorizationStatus;
using lumo::location::LocationService;

namespace {

class MapHost : public NamedScreen {
 public:
  MapHost() : NamedScreen(QStringLiteral("PartnerStoreMap"), QStringLiteral("预约办理")) {}
  PartnerStoreMap* storeMap = new PartnerStoreMap(this);

 protected:
  void viewDidLoad() override {
    NamedScreen::viewDidLoad();
    auto* container = new View(QRectF(0, 64, screen::width(), 240), view());
    container->setBackgroundColor(QColor(226, 232, 222));
    storeMap->setUp(container);
  }
  void viewWillAppear(bool animated) override {
    NamedScreen::viewWillAppear(animated);
    storeMap->screenWillAppear();
  }
};

const tour::Scene storeMap(QStringLiteral("PartnerStoreMap"), {}, [](tour::Stage& st) {
#ifdef LUMO_WEBENGINE_PLUGIN
  webengine::usePlugin(QStringLiteral(LUMO_WEBENGINE_PLUGIN));
#endif
  st.config().isLogin = true;
  auto* host = new MapHost;
  st.showInStack(host);
  PartnerStoreMap* m = host->storeMap;
  // The stores around the customer's position, the page drawn with them.
  st.waitUntil([&] { return m->search && m->search->pendingCount() == 0 && !m->annotations.isEmpty(); }, 20000);
  if (m->map && WebView::hasEngineFactory()) {
    st.waitUntil([&] { return !m->map->bridge()->sent().isEmpty(); }, 60000);
    st.settle(1500);  // tiles and markers
  }
  st.shot(QStringLiteral("pins"));
  if (m->map && !m->annotations.isEmpty()) {
    m->map->selectAnnotation(m->annotations.first());
    st.settle(800);
    st.shot(QStringLiteral("callout"));
  }
  WebView::setEngineFactory({});
});

const tour::Scene reminders(QStringLiteral("PartnerStoreMap"), {}, [](tour::Stage& st) {
  st.config().isLogin = true;
  UserDefaults::standard().setBool(QStringLiteral("isNotFirst"), true);
  LocationService::instance().setLocationServicesEnabled(false);
  auto* nav = st.showInStack(new MapHost);
  st.settle();
  st.shot(QStringLiteral("reminder-services-off"));
  if (auto* a = st.topAlert()) a->clickButton(0);
  LocationService::instance().setLocationServicesEnabled(true);
  LocationService::instance().setAuthorizationStatus(AuthorizationStatus::Denied);
  nav->pushViewController(new NamedScreen(QStringLiteral("Other"), QStringLiteral("其他")), false);
  nav->popViewControllerAnimated(false);
  st.settle();
  st.shot(QStringLiteral("reminder-not-allowed"));
});

}  // namespace
