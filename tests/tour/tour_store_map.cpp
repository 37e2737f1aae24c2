// Tour scenes of the booking screen's partner-store map: the customer's
// position and the stores' pins, drawn by the real page engine where it is
// built, a pin's callout, and the two location reminders.
#include "core/ScreenFactory.h"
#include "loans/booking/PartnerStoreMap.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Location.h"
#include "platform/web/WebEnginePlugin.h"
#include "platform/web/WebView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;
using lumo::location::AuthorizationStatus;
using lumo::location::LocationService;

namespace {

const QString kCustomer = QString(sandbox::kZhangMobile);

QZZaqorderViewController* openBooking(tour::Stage& st) {
  st.setStore(
      {{"isLogin", "1"}, {"username", kCustomer}, {"userId", st.server().userIdOf(kCustomer)}, {"buyable", "1"}});
  st.config().isLogin = true;
  st.config().userId = st.server().userIdOf(kCustomer);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("QZOpenerViewController"), QString()));
  auto* b = qobject_cast<QZZaqorderViewController*>(screens::create(QStringLiteral("QZZaqorderViewController")));
  b->isPOS = true;
  nav->pushViewController(b, false);
  st.waitForRequests(QStringLiteral("BusinessArea"));
  return b;
}

// Until the page has drawn every command it was sent, and its last frame is
// on the window.
void drawn(tour::Stage& st, PartnerStoreMap* m) {
  map::MapPageBridge* bridge = m->map->bridge();
  st.waitUntil([&] { return bridge->drawnCommands() >= bridge->sent().size(); }, 20000);
  st.settle();
}

const tour::Scene map(QStringLiteral("QZZaqorderViewController"), {}, [](tour::Stage& st) {
#ifdef LUMO_WEBENGINE_PLUGIN
  webengine::usePlugin(QStringLiteral(LUMO_WEBENGINE_PLUGIN));
#endif
  QZZaqorderViewController* b = openBooking(st);
  PartnerStoreMap* m = b->storeMap;
  // The stores around the customer's position, the page drawn with them.
  st.waitUntil([&] { return m->search->pendingCount() == 0 && !m->annotations.isEmpty(); }, 20000);
  if (m->map && WebView::hasEngineFactory()) {
    st.waitUntil([&] { return !m->map->bridge()->sent().isEmpty(); }, 60000);
    drawn(st, m);  // tiles and markers
  }
  st.shot(QStringLiteral("map-pins"));
  if (m->map && !m->annotations.isEmpty()) {
    m->map->selectAnnotation(m->annotations.first());
    if (WebView::hasEngineFactory()) drawn(st, m);
    st.shot(QStringLiteral("map-callout"));
  }
  WebView::setEngineFactory({});
});

const tour::Scene reminders(QStringLiteral("QZZaqorderViewController"), {}, [](tour::Stage& st) {
  UserDefaults::standard().setBool(QStringLiteral("isNotFirst"), true);
  LocationService::instance().setLocationServicesEnabled(false);
  QZZaqorderViewController* b = openBooking(st);
  st.settle();
  st.shot(QStringLiteral("reminder-services-off"));
  if (auto* a = st.topAlert()) a->clickButton(0);
  LocationService::instance().setLocationServicesEnabled(true);
  LocationService::instance().setAuthorizationStatus(AuthorizationStatus::Denied);
  b->navigationController()->pushViewController(new NamedScreen(QStringLiteral("Other"), QStringLiteral("其他")),
                                                false);
  b->navigationController()->popViewControllerAnimated(false);
  st.settle();
  st.shot(QStringLiteral("reminder-not-allowed"));
});

}  // namespace
