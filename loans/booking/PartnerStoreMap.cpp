/*
 * Wires the map, location and search kits for the booking screen. setUp passes the key to all
 * three kits, adds a map view only when logged in, creates the search client and starts the first
 * search. Search answers and region changes feed each other through searchAround, and the delegate
 * methods style the user marker, the store pins and the accuracy circle.
 */
#include "loans/booking/PartnerStoreMap.h"

#include "core/GloablConfig.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Location.h"
#include "platform/views/AlertView.h"

using namespace lumo;
using namespace lumo::map;

PartnerStoreMap::PartnerStoreMap(QObject* owner) : QObject(owner) {}

PartnerStoreMap::~PartnerStoreMap() {
  // The map view belongs to the container, not to this object, so it can outlive it. Clearing the
  // delegate stops it from calling back into a destroyed object. If the container is already gone,
  // the QPointer is null.
  if (map) map->setDelegate(nullptr);
}

void PartnerStoreMap::setUp(View* container) {
  m_container = container;
  const QString key = Settings::instance().mapKey();
  MapServices::setApiKey(key);
  location::LocationService::setApiKey(key);

  if (GloablConfig::shared()->isLogin && container) {
    // The map takes the container's size at this moment.
    auto* m = new MapView(QRectF(QPointF(0, 0), container->frame().size()), container);
    m->setMapType(MapType::Standard);
    m->setDelegate(this);
    m->setShowsUserLocation(true);
    m->setUserTrackingMode(UserTrackingMode::Follow);
    m->setCustomizeUserLocationAccuracyCircleRepresentation(true);
    m->setZoomLevel(kZoomLevel);
    container->addSubview(m);
    m->show();
    map = m;
  }

  CloudSearch::setApiKey(key);
  // The search client is made with or without a login and is parented to this object, so it goes
  // away with it.
  search = new CloudSearch(this);
  search->setDelegate(this);
  searchAround(kFirstCenter);
}

void PartnerStoreMap::searchAround(const Coordinate& center) {
  CloudSearchAroundRequest r;
  r.tableId = Settings::instance().storeTableId();
  r.keywords = QString::fromUtf8(kKeywords);
  r.center = center;
  r.radius = kRadius;
  search->searchAround(r);
}

void PartnerStoreMap::mapView_regionDidChangeAnimated(MapView* mapView, bool) {
  // The search check guards a region change that arrives before setUp has created the client.
  if (search && mapView) searchAround(mapView->region().center);
}

void PartnerStoreMap::onCloudSearchDone(const CloudSearchAroundRequest&, const QList<CloudPlace>& places) {
  for (const CloudPlace& p : places) {
    auto pin = std::make_shared<PointAnnotation>();
    pin->setCoordinate(p.location);
    pin->setTitle(p.name);
    // Each answer adds its places even if they are already pinned; prepend keeps the newest first.
    annotations.prepend(pin);
    // Without a map view the pins are only kept in the list.
    if (map) map->addAnnotation(pin);
  }
}

AnnotationViewPtr PartnerStoreMap::mapView_viewForAnnotation(MapView* mapView, const AnnotationPtr& annotation) {
  if (std::dynamic_pointer_cast<UserLocation>(annotation)) {
    const QString id = QString::fromLatin1(kUserReuseId);
    AnnotationViewPtr v = mapView->dequeueReusableAnnotationViewWithIdentifier(id);
    if (!v) v = std::make_shared<AnnotationView>(annotation, id);
    // A dequeued view may still hold an earlier annotation, so it is always reassigned.
    v->annotation = annotation;
    v->imageName = QStringLiteral("icon_location");
    return v;
  }
  if (std::dynamic_pointer_cast<PointAnnotation>(annotation)) {
    const QString id = QString::fromLatin1(kPinReuseId);
    AnnotationViewPtr v = mapView->dequeueReusableAnnotationViewWithIdentifier(id);
    // A reused view that is not a pin view fails the cast, and a new pin view replaces it.
    auto pin = std::dynamic_pointer_cast<PinAnnotationView>(v);
    if (!pin) pin = std::make_shared<PinAnnotationView>(annotation, id);
    pin->annotation = annotation;
    pin->pinColor = PinColor::Red;
    pin->canShowCallout = true;
    pin->draggable = true;
    // No action is tied to the button: the pins only inform.
    pin->rightCalloutAccessory = CalloutAccessory::DetailDisclosure;
    return pin;
  }
  return nullptr;
}

OverlayRendererPtr PartnerStoreMap::mapView_rendererForOverlay(MapView* mapView, const OverlayPtr& overlay) {
  // Only the user-location accuracy circle gets a renderer; every other overlay gets nullptr.
  if (!mapView || overlay != std::static_pointer_cast<Overlay>(mapView->userLocationAccuracyCircle())) return nullptr;
  auto r = std::make_shared<CircleRenderer>(mapView->userLocationAccuracyCircle());
  r->lineWidth = 2;
  r->strokeColor = QColor(Qt::lightGray);
  r->fillColor = QColor::fromRgbF(1.0 / 255, 0, 0, 0.3);
  return r;
}

void PartnerStoreMap::screenWillAppear() {
  if (map)
    for (const auto& a : std::as_const(annotations)) map->addAnnotation(a);
  if (!GloablConfig::shared()->isLogin) return;
  UserDefaults& defaults = UserDefaults::standard();
  // The flag is read before it is written, so the first logged-in appearance reads false and skips
  // the check, and every later one runs it.
  const bool notFirst = defaults.boolForKey(QString::fromLatin1(kNotFirstKey));
  if (notFirst) judgeLocationServiceEnabled();
  defaults.setBool(QString::fromLatin1(kNotFirstKey), true);
  defaults.synchronize();
}

void PartnerStoreMap::judgeLocationServiceEnabled() {
  const auto& svc = location::LocationService::instance();
  using S = location::AuthorizationStatus;
  // A disabled device switch is reported first; only when it is on is the permission checked, and
  // either case shows at most one alert.
  if (!svc.locationServicesEnabled()) {
    AlertView::show(QStringLiteral("温馨提示"),
                    QStringLiteral("请去系统设置打开定位服务，以便Lumo告知您最近的预约地点"), {QStringLiteral("确定")});
  } else if (svc.authorizationStatus() != S::AuthorizedAlways && svc.authorizationStatus() != S::AuthorizedWhenInUse) {
    AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("请去系统设置定位服务,允许Lumo获取您的位置信息"),
                    {QStringLiteral("确定")});
  }
}
