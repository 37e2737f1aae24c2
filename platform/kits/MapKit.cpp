/*
 * Holds the map view's model in C++ and keeps the map page in step with it through the bridge.
 * Setters and bridge callbacks all move the map through moveTo. moveTo clamps the request and
 * stores the centre and zoom, tells the page unless the page made the change, and reports to the
 * delegate on a later scheduler turn. Annotations live in m_entries with increasing ids that the
 * page uses to name markers. Removed views that have a reuse identifier wait in m_reusable.
 * Commands reach the page only after pageReady, which first sends a full reset. User positions
 * come from the location service's updated signal through locationUpdated.
 */
#include "platform/kits/MapKit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>
#include <cmath>

#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Location.h"
#include "platform/web/LocalPageServer.h"
#include "platform/web/WebView.h"

namespace lumo::map {

namespace {
// The map key lives in a function-local static, empty until setApiKey.
QString& mapKey() {
  static QString k;
  return k;
}

// The world is kTile pixels wide at zoom 0 and doubles with each level, e.g. zoom 10 gives 262144.
constexpr double kTile = 256;
// moveTo clamps centres to plus or minus this latitude.
constexpr double kMaxLatitude = 85.05112878;

double worldSize(double zoom) { return kTile * std::pow(2.0, zoom); }
// Web Mercator: latitude to the y of a world of size 1, and back.
double mercatorY(double latitude) {
  const double s = std::sin(qDegreesToRadians(latitude));
  // Latitude 0 gives s = 0 and y = 0.5; northern latitudes give smaller y.
  return 0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI);
}
// Inverse of mercatorY: y = 0.5 gives sinh(0) = 0, so 0 degrees.
double latitudeOfY(double y) { return qRadiansToDegrees(std::atan(std::sinh(M_PI * (1 - 2 * y)))); }

QString cssColor(const QColor& c) {
  // Alpha is written as a fraction with three decimals, e.g. 200 becomes 0.784.
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}
QString pinColorName(PinColor c) {
  switch (c) {
    case PinColor::Green: return QStringLiteral("green");
    case PinColor::Purple: return QStringLiteral("purple");
    // Red, like any other value, ends at the red default.
    case PinColor::Red: break;
  }
  return QStringLiteral("red");
}
QJsonArray latLng(const Coordinate& c) { return QJsonArray{c.latitude, c.longitude}; }
}  // namespace

void MapServices::setApiKey(const QString& key) { mapKey() = key; }
QString MapServices::apiKey() { return mapKey(); }

// ---- the bridge ----

void MapPageBridge::pageReady() {
  // The bridge holds its map through a QPointer, so calls arriving after the map is gone do
  // nothing.
  if (!m_map) return;
  // Set before sendAll because send drops every command while the page is not ready.
  m_map->m_pageReady = true;
  m_map->sendAll();
}

void MapPageBridge::pageDrawn(int commands) { m_drawn = commands; }

void MapPageBridge::regionMoved(double latitude, double longitude, double zoom) {
  // Routed through customerMoved so follow mode ends and the move is not echoed to the page.
  if (m_map) m_map->customerMoved({latitude, longitude}, zoom);
}

void MapPageBridge::markerTapped(int id) {
  if (!m_map) return;
  for (const auto& e : std::as_const(m_map->m_entries))
    if (e.id == id) return m_map->selectAnnotation(e.annotation);
}

void MapPageBridge::markerDragged(int id, double latitude, double longitude) {
  if (!m_map) return;
  for (const auto& e : std::as_const(m_map->m_entries))
    if (e.id == id)
      if (auto* p = dynamic_cast<PointAnnotation*>(e.annotation.get())) p->setCoordinate({latitude, longitude});
}

// ---- the view ----

MapView::MapView(const QRectF& frame, QWidget* parent) : View(frame, parent) {
  setBackgroundColor(QColor(0xe8, 0xe6, 0xe0));
  m_web = new WebView(QRectF(QPointF(0, 0), frame.size()), this);
  m_bridge = new MapPageBridge(this);
  // The page reaches the bridge under this name.
  m_web->setChannelObject(QStringLiteral("mapBridge"), m_bridge);
}

// Unregisters from the location service so its source can stop when no client is left.
MapView::~MapView() { location::LocationService::instance().stopUpdating(this); }

void MapView::showEvent(QShowEvent* e) {
  View::showEvent(e);
  // The page (and with it the page engine) starts with the first showing.
  if (m_pageRequested) return;
  m_pageRequested = true;
  const QString base = LocalPageServer::instance().baseUrl();
  // With no base URL the page is never loaded, and because m_pageRequested is already set, later
  // showings do not retry.
  if (!base.isEmpty()) m_web->loadUrl(QUrl(base + QStringLiteral("/map.html")));
}

void MapView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  // Keeps the web view filling the whole map view.
  m_web->setFrame(QRectF(QPointF(0, 0), size()));
}

void MapView::setMapType(MapType t) {
  m_type = t;
  sendView();
}

void MapView::setShowsUserLocation(bool on) {
  // Repeating the current value neither registers again nor re-sends anything.
  if (on == m_showsUser) return;
  m_showsUser = on;
  auto& svc = location::LocationService::instance();
  if (on) {
    startLocation();
    // A position known from before is shown at once instead of waiting for the next update.
    if (const auto fix = svc.lastFix(); fix && svc.mayLocate())
      locationUpdated(fix->latitude, fix->longitude, fix->accuracy);
  } else {
    svc.stopUpdating(this);
    // Forgets the position so hasLocation is false and sendUser tells the page to hide the user.
    m_user->m_has = false;
    sendUser();
  }
}

void MapView::startLocation() {
  auto& svc = location::LocationService::instance();
  // Connects only once per map, however often showing is toggled.
  if (!m_locationStarted) {
    m_locationStarted = true;
    connect(&svc, &location::LocationService::updated, this, &MapView::locationUpdated);
  }
  // The map's first use of the location asks the customer for permission.
  svc.requestWhenInUseAuthorization();
  // Asking comes first so the source can start right away when the answer authorises.
  svc.startUpdating(this);
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool animated) {
  m_tracking = mode;
  // None is only stored; following begins with the other modes.
  if (mode == UserTrackingMode::None) return;
  if (!m_showsUser) setShowsUserLocation(true);
  // With a known position the map moves now; otherwise the next locationUpdated moves it.
  if (m_user->m_has) moveTo(m_user->m_coordinate, m_zoom, animated, false);
}

void MapView::setCustomizeUserLocationAccuracyCircleRepresentation(bool on) {
  m_customCircle = on;
  // Dropping the renderer makes the next locationUpdated choose one again in the new style.
  m_circleRenderer.reset();
  if (m_user->m_has) locationUpdated(m_user->m_coordinate.latitude, m_user->m_coordinate.longitude, m_user->m_accuracy);
}

void MapView::locationUpdated(double latitude, double longitude, double accuracy) {
  // The signal stays connected, so updates that arrive while showing is off are ignored here.
  if (!m_showsUser) return;
  const bool first = !m_user->m_has;
  m_user->m_coordinate = {latitude, longitude};
  m_user->m_accuracy = accuracy;
  m_user->m_has = true;
  m_circle->center = m_user->m_coordinate;
  m_circle->radius = accuracy;
  // A view is asked for on the first position after showing starts, or when none exists yet.
  if (first || !m_userView) m_userView = makeView(m_user);
  if (!m_circleRenderer) {
    if (m_customCircle) {
      // Without a delegate the custom circle gets no renderer and is not drawn.
      if (m_delegate) m_circleRenderer = m_delegate->mapView_rendererForOverlay(this, m_circle);
    } else {
      auto r = std::make_shared<CircleRenderer>(m_circle);  // the kit's own style
      r->lineWidth = 1;
      r->strokeColor = QColor(0x3b, 0x82, 0xf6, 200);
      r->fillColor = QColor(0x3b, 0x82, 0xf6, 40);
      m_circleRenderer = r;
    }
  }
  sendUser();
  // While following, each update recentres at the current zoom, animated.
  if (m_tracking != UserTrackingMode::None) moveTo(m_user->m_coordinate, m_zoom, true, false);
}

void MapView::setZoomLevel(double zoom, bool animated) { moveTo(m_center, zoom, animated, false); }

void MapView::setCenterCoordinate(const Coordinate& c, bool animated) { moveTo(c, m_zoom, animated, false); }

void MapView::setRegion(const CoordinateRegion& r, bool animated) {
  const double w = qMax(1, width());
  // Picks the zoom at which the span fills the width, e.g. 512 px and 1.40625 degrees give
  // log2(512) = 9; a span of zero or less keeps the zoom, and moveTo clamps it to kMinZoom to
  // kMaxZoom.
  const double zoom = r.span.longitudeDelta > 0 ? std::log2(w * 360 / (kTile * r.span.longitudeDelta)) : m_zoom;
  moveTo(r.center, zoom, animated, false);
}

CoordinateRegion MapView::region() const {
  // Sizes are at least one pixel so the spans stay finite.
  const double w = qMax(1, width()), h = qMax(1, height());
  const double world = worldSize(m_zoom);
  const double y = mercatorY(m_center.latitude) * world;
  // Edges beyond the world are clamped to it. The longitude span at zoom 10 and 512 px is 512 /
  // 262144 * 360 = 0.703125 degrees, never more than 360.
  const double top = latitudeOfY(qBound(0.0, (y - h / 2) / world, 1.0));
  const double bottom = latitudeOfY(qBound(0.0, (y + h / 2) / world, 1.0));
  return {m_center, {top - bottom, qMin(360.0, w / world * 360)}};
}

void MapView::moveTo(const Coordinate& c, double zoom, bool animated, bool fromPage) {
  // Only latitude is clamped; longitude passes unchanged.
  const Coordinate to{qBound(-kMaxLatitude, c.latitude, kMaxLatitude), c.longitude};
  const double z = qBound(kMinZoom, zoom, kMaxZoom);
  // An unchanged centre with a fuzzily equal zoom reports nothing.
  if (to == m_center && qFuzzyCompare(z, m_zoom)) return;
  m_center = to;
  m_zoom = z;
  // Moves that came from the page are not sent back to it.
  if (!fromPage) sendView();
  regionChanged(animated);
}

void MapView::regionChanged(bool animated) {
  // Every change is told, each on a later turn.
  Scheduler::instance().after(0, this, [this, animated] {
    if (m_delegate) m_delegate->mapView_regionDidChangeAnimated(this, animated);
  });
}

void MapView::customerMoved(const Coordinate& center, double zoom) {
  // Moving the map by hand ends following the user.
  m_tracking = UserTrackingMode::None;
  moveTo(center, zoom, false, true);
}

MapView::Entry* MapView::entryOf(const AnnotationPtr& a) {
  for (auto& e : m_entries)
    if (e.annotation == a) return &e;
  return nullptr;
}

// The const overload shares the non-const search.
const MapView::Entry* MapView::entryOf(const AnnotationPtr& a) const { return const_cast<MapView*>(this)->entryOf(a); }

AnnotationViewPtr MapView::makeView(const AnnotationPtr& a) {
  // Whatever view is chosen, its annotation is set to a.
  AnnotationViewPtr v = m_delegate ? m_delegate->mapView_viewForAnnotation(this, a) : nullptr;
  if (!v) v = std::make_shared<AnnotationView>(a, QString());  // the kit's default marker
  v->annotation = a;
  return v;
}

void MapView::addAnnotation(const AnnotationPtr& a) {
  if (!a || entryOf(a)) return;
  // The entry exists before the delegate is asked, so adding the same annotation from inside the
  // delegate is a no-op; ids are never reused.
  m_entries.append({a, nullptr, m_nextId++});
  AnnotationViewPtr v = makeView(a);
  // The delegate may have changed the map meanwhile.
  Entry* e = entryOf(a);
  // The delegate removed the annotation meanwhile, so nothing is sent.
  if (!e) return;
  e->view = v;
  // Before the page is ready this send is dropped; the reset sent by pageReady carries the marker
  // instead.
  sendMarker(*e);
}

void MapView::addAnnotations(const QList<AnnotationPtr>& list) {
  for (const auto& a : list) addAnnotation(a);
}

void MapView::removeAnnotation(const AnnotationPtr& a) {
  for (int i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].annotation != a) continue;
    const Entry e = m_entries.takeAt(i);
    // Only views with a reuse identifier go to the pool; others are dropped with the entry.
    if (e.view && !e.view->reuseIdentifier().isEmpty()) m_reusable.append(e.view);
    // Removing the selected annotation clears the selection.
    if (m_selected.lock() == a) m_selected.reset();
    send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("remove")}, {QStringLiteral("id"), e.id}});
    return;
  }
}

QList<AnnotationPtr> MapView::annotations() const {
  QList<AnnotationPtr> list;
  for (const auto& e : m_entries) list.append(e.annotation);
  return list;
}

AnnotationViewPtr MapView::viewForAnnotation(const AnnotationPtr& a) const {
  // The user's annotation is not in m_entries; its view is given only while a position is known.
  if (a && a == std::static_pointer_cast<Annotation>(m_user)) return m_user->m_has ? m_userView : nullptr;
  const Entry* e = entryOf(a);
  return e ? e->view : nullptr;
}

AnnotationViewPtr MapView::dequeueReusableAnnotationViewWithIdentifier(const QString& identifier) {
  for (int i = 0; i < m_reusable.size(); ++i)
    if (m_reusable[i]->reuseIdentifier() == identifier) return m_reusable.takeAt(i);
  // Pooled views are taken out of the pool first; after them, the user's current view is offered
  // when its identifier matches and a position is known.
  if (m_userView && m_userView->reuseIdentifier() == identifier && m_user->m_has) return m_userView;
  return nullptr;
}

QList<OverlayPtr> MapView::overlays() const {
  if (m_showsUser && m_user->m_has) return {m_circle};
  return {};
}

OverlayRendererPtr MapView::rendererForOverlay(const OverlayPtr& o) const {
  // Only the map's own circle has a renderer, and only while overlays() lists it.
  return o && o == std::static_pointer_cast<Overlay>(m_circle) && overlays().contains(o) ? m_circleRenderer : nullptr;
}

void MapView::selectAnnotation(const AnnotationPtr& a) {
  const Entry* e = entryOf(a);
  // Without an entry or a callout view the call is ignored and any earlier selection stays.
  if (!e || !e->view || !e->view->canShowCallout) return;
  m_selected = a;
  send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("open")}, {QStringLiteral("id"), e->id}});
}

// ---- what the page is told ----

void MapView::send(const QJsonObject& command) {
  // Commands sent before pageReady are dropped; the reset sent then covers the state they carried.
  if (!m_pageReady) return;
  const QString json = QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
  // Recorded so that bridge()->sent() can list every command.
  m_bridge->m_sent.append(json);
  emit m_bridge->command(json);
}

void MapView::sendView() {
  send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("view")},
                   {QStringLiteral("center"), latLng(m_center)},
                   {QStringLiteral("zoom"), m_zoom}});
}

QJsonObject MapView::markerJson(const Entry& e) const {
  const AnnotationView* v = e.view.get();
  QString kind = QStringLiteral("default");
  // A pin takes precedence over an image name; with neither view property the kit's default marker
  // is used.
  if (v && v->isPin())
    kind = QStringLiteral("pin");
  else if (v && !v->imageName.isEmpty())
    kind = QStringLiteral("image");
  QJsonObject o{{QStringLiteral("cmd"), QStringLiteral("marker")},
                {QStringLiteral("id"), e.id},
                {QStringLiteral("at"), latLng(e.annotation->coordinate())},
                {QStringLiteral("title"), e.annotation->title()},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("callout"), v && v->canShowCallout},
                {QStringLiteral("draggable"), v && v->draggable},
                {QStringLiteral("detail"), v && v->rightCalloutAccessory == CalloutAccessory::DetailDisclosure}};
  if (v && v->isPin())
    o.insert(QStringLiteral("color"), pinColorName(static_cast<const PinAnnotationView*>(v)->pinColor));
  if (v && !v->imageName.isEmpty())
    o.insert(QStringLiteral("image"), QStringLiteral("/images/%1.svg").arg(v->imageName));
  return o;
}

void MapView::sendMarker(const Entry& e) { send(markerJson(e)); }

void MapView::sendUser() {
  QJsonObject o{{QStringLiteral("cmd"), QStringLiteral("user")},
                {QStringLiteral("shown"), m_showsUser && m_user->m_has}};
  if (m_showsUser && m_user->m_has) {
    o.insert(QStringLiteral("at"), latLng(m_user->m_coordinate));
    o.insert(QStringLiteral("accuracy"), m_user->m_accuracy);
    if (m_userView && !m_userView->imageName.isEmpty())
      o.insert(QStringLiteral("image"), QStringLiteral("/images/%1.svg").arg(m_userView->imageName));
    // Only a CircleRenderer's style is sent; with any other renderer or none, no circle key
    // appears.
    if (const auto* c = dynamic_cast<const CircleRenderer*>(m_circleRenderer.get()))
      o.insert(QStringLiteral("circle"), QJsonObject{{QStringLiteral("weight"), c->lineWidth},
                                                     {QStringLiteral("stroke"), cssColor(c->strokeColor)},
                                                     {QStringLiteral("fill"), cssColor(c->fillColor)}});
  }
  send(o);
}

void MapView::sendAll() {
  QJsonArray markers;
  for (const auto& e : std::as_const(m_entries)) markers.append(markerJson(e));
  // The reset carries the tiles setting, the view, the zoom bounds and every marker; the user
  // follows in its own command.
  send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("reset")},
                   {QStringLiteral("tiles"), Settings::instance().mapTiles()},
                   {QStringLiteral("center"), latLng(m_center)},
                   {QStringLiteral("zoom"), m_zoom},
                   {QStringLiteral("minZoom"), kMinZoom},
                   {QStringLiteral("maxZoom"), kMaxZoom},
                   {QStringLiteral("markers"), markers}});
  sendUser();
}

}  // namespace lumo::map
