#pragma once
// The map kit: a map view with the user's position (and its accuracy circle),
// a follow mode, zoom, a visible region, point annotations with reusable
// marker views and callouts, and overlays.
//
// The view keeps its model here, in C++: region, zoom, annotations, the marker
// views its delegate gave, the user's position. The drawing is a page of the
// program's own (Leaflet, from the system's libjs-leaflet, with tiles from the
// map-tiles setting) in a web view, served over loopback by
// platform/web/LocalPageServer.h and kept in step with the model through a bridge
// object (Qt WebChannel inside the page engine). The page starts only when the
// map is first on display; without a page engine (unit tests) the web view is
// the recording stand-in and the model works alike.
//
// The delegate hears of every change of the visible region, the customer's
// pans and zooms as well as changes from code, zoom changes and the moves that
// follow the user's position: each change is reported once, on a later turn of
// the event loop (on the one clock), never from inside the call that made it.
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/views/View.h"

namespace lumo {
class WebView;
}

namespace lumo::map {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
};

struct CoordinateRegion {
  Coordinate center;
  CoordinateSpan span;
};

// The map services' key, given before the first map view is made.
class MapServices {
 public:
  static void setApiKey(const QString& key);
  static QString apiKey();
};

// ---- annotations ----

class Annotation {
 public:
  virtual ~Annotation() = default;
  virtual Coordinate coordinate() const = 0;
  virtual QString title() const { return {}; }
};
using AnnotationPtr = std::shared_ptr<Annotation>;

class PointAnnotation : public Annotation {
 public:
  Coordinate coordinate() const override { return m_coordinate; }
  QString title() const override { return m_title; }
  void setCoordinate(const Coordinate& c) { m_coordinate = c; }
  void setTitle(const QString& t) { m_title = t; }

 private:
  Coordinate m_coordinate;
  QString m_title;
};

// The map's own annotation for the user's position (the map makes it).
class UserLocation : public Annotation {
 public:
  Coordinate coordinate() const override { return m_coordinate; }
  QString title() const override { return QStringLiteral("当前位置"); }
  // Whether a position has come since the map began showing the user.
  bool hasLocation() const { return m_has; }
  double horizontalAccuracy() const { return m_accuracy; }

 private:
  friend class MapView;
  Coordinate m_coordinate;
  double m_accuracy = 0;
  bool m_has = false;
};

enum class PinColor { Red, Green, Purple };
enum class CalloutAccessory { None, DetailDisclosure };

// How the map shows one annotation. A view leaves the map's use when its
// annotation is removed; it then waits for reuse under its identifier.
class AnnotationView {
 public:
  AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier)
      : annotation(std::move(annotation)), m_reuseIdentifier(reuseIdentifier) {}
  virtual ~AnnotationView() = default;
  QString reuseIdentifier() const { return m_reuseIdentifier; }
  virtual bool isPin() const { return false; }

  AnnotationPtr annotation;
  QString imageName;  // a named picture (plain views); empty: the kit's marker
  bool canShowCallout = false;
  bool draggable = false;
  CalloutAccessory rightCalloutAccessory = CalloutAccessory::None;

 private:
  QString m_reuseIdentifier;
};
using AnnotationViewPtr = std::shared_ptr<AnnotationView>;

class PinAnnotationView : public AnnotationView {
 public:
  using AnnotationView::AnnotationView;
  bool isPin() const override { return true; }
  PinColor pinColor = PinColor::Red;
};

// ---- overlays ----

class Overlay {
 public:
  virtual ~Overlay() = default;
};
using OverlayPtr = std::shared_ptr<Overlay>;

class Circle : public Overlay {
 public:
  Coordinate center;
  double radius = 0;  // metres
};

class OverlayRenderer {
 public:
  virtual ~OverlayRenderer() = default;
};
using OverlayRendererPtr = std::shared_ptr<OverlayRenderer>;

class CircleRenderer : public OverlayRenderer {
 public:
  explicit CircleRenderer(std::shared_ptr<Circle> circle) : circle(std::move(circle)) {}
  std::shared_ptr<Circle> circle;
  double lineWidth = 0;
  QColor strokeColor;
  QColor fillColor;
};

// ---- the view ----

class MapView;

class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  virtual void mapView_regionDidChangeAnimated(MapView*, bool /*animated*/) {}
  // Null: the kit's default view.
  virtual AnnotationViewPtr mapView_viewForAnnotation(MapView*, const AnnotationPtr&) { return nullptr; }
  // Null: the overlay is not drawn.
  virtual OverlayRendererPtr mapView_rendererForOverlay(MapView*, const OverlayPtr&) { return nullptr; }
};

enum class MapType { Standard, Satellite };
enum class UserTrackingMode { None, Follow, FollowWithHeading };

class MapPageBridge;

class MapView : public View {
  Q_OBJECT
 public:
  static constexpr double kMinZoom = 3;
  static constexpr double kMaxZoom = 19;

  MapView(const QRectF& frame, QWidget* parent);
  ~MapView() override;

  void setDelegate(MapViewDelegate* d) { m_delegate = d; }
  MapViewDelegate* delegate() const { return m_delegate; }

  void setMapType(MapType t);
  MapType mapType() const { return m_type; }

  // Showing the user's position starts the location service (asking for the
  // customer's permission when it was never asked) and stops it when off.
  void setShowsUserLocation(bool on);
  bool showsUserLocation() const { return m_showsUser; }
  std::shared_ptr<UserLocation> userLocation() const { return m_user; }
  void setUserTrackingMode(UserTrackingMode mode, bool animated = false);
  UserTrackingMode userTrackingMode() const { return m_tracking; }
  // When on, the accuracy circle is drawn with the renderer the delegate
  // gives for it; otherwise in the kit's own style.
  void setCustomizeUserLocationAccuracyCircleRepresentation(bool on);
  bool customizeUserLocationAccuracyCircleRepresentation() const { return m_customCircle; }
  // The accuracy circle (in overlays() while a position is known).
  std::shared_ptr<Circle> userLocationAccuracyCircle() const { return m_circle; }

  void setZoomLevel(double zoom, bool animated = false);
  double zoomLevel() const { return m_zoom; }
  void setCenterCoordinate(const Coordinate& c, bool animated = false);
  Coordinate centerCoordinate() const { return m_center; }
  void setRegion(const CoordinateRegion& r, bool animated = false);
  // The visible region: the centre and the span the view's size shows at the zoom.
  CoordinateRegion region() const;

  // Adding an annotation that is already on the map does nothing.
  void addAnnotation(const AnnotationPtr& a);
  void addAnnotations(const QList<AnnotationPtr>& list);
  void removeAnnotation(const AnnotationPtr& a);
  // The annotations on the map, in the order added (the user's position, when
  // shown and known, among them).
  QList<AnnotationPtr> annotations() const;
  // The view the map uses for an annotation; null when it is not on the map.
  AnnotationViewPtr viewForAnnotation(const AnnotationPtr& a) const;
  AnnotationViewPtr dequeueReusableAnnotationViewWithIdentifier(const QString& identifier);

  QList<OverlayPtr> overlays() const;
  // The renderer the map draws an overlay with (null: not drawn).
  OverlayRendererPtr rendererForOverlay(const OverlayPtr& o) const;

  // Opens the callout of an annotation, as the customer's tap on its marker
  // does (only for a view that shows callouts).
  void selectAnnotation(const AnnotationPtr& a);
  AnnotationPtr selectedAnnotation() const { return m_selected.lock(); }

  // What the customer's pan or zoom does: the region moves, follow mode ends.
  void customerMoved(const Coordinate& center, double zoom);

  // The web view drawing the map (its page is loaded at the first showing).
  WebView* webView() const { return m_web; }
  // The bridge the page talks to (tests may listen to what it is told).
  MapPageBridge* bridge() const { return m_bridge; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class MapPageBridge;
  struct Entry {
    AnnotationPtr annotation;
    AnnotationViewPtr view;
    int id = 0;
  };
  void moveTo(const Coordinate& c, double zoom, bool animated, bool fromPage);
  void regionChanged(bool animated);
  void locationUpdated(double latitude, double longitude, double accuracy);
  void startLocation();
  Entry* entryOf(const AnnotationPtr& a);
  const Entry* entryOf(const AnnotationPtr& a) const;
  AnnotationViewPtr makeView(const AnnotationPtr& a);
  // Page sync.
  void sendAll();
  void sendView();
  void sendMarker(const Entry& e);
  void sendUser();
  void send(const QJsonObject& command);
  QJsonObject markerJson(const Entry& e) const;

  MapViewDelegate* m_delegate = nullptr;
  MapType m_type = MapType::Standard;
  bool m_showsUser = false;
  bool m_customCircle = false;
  bool m_locationStarted = false;
  UserTrackingMode m_tracking = UserTrackingMode::None;
  Coordinate m_center{39.9087, 116.3975};
  double m_zoom = 10;
  std::shared_ptr<UserLocation> m_user = std::make_shared<UserLocation>();
  std::shared_ptr<Circle> m_circle = std::make_shared<Circle>();
  AnnotationViewPtr m_userView;
  OverlayRendererPtr m_circleRenderer;
  QList<Entry> m_entries;
  QList<AnnotationViewPtr> m_reusable;
  std::weak_ptr<Annotation> m_selected;
  int m_nextId = 1;
  WebView* m_web = nullptr;
  MapPageBridge* m_bridge = nullptr;
  bool m_pageRequested = false;
  bool m_pageReady = false;
};

// The object the map page reaches through the page engine's channel, named
// "mapBridge" there. The page calls the invokable members; C++ tells the page
// what to draw with command (one JSON object per call).
class MapPageBridge : public QObject {
  Q_OBJECT
 public:
  explicit MapPageBridge(MapView* map) : QObject(map), m_map(map) {}
  // The page has loaded and connected: it is sent the whole map.
  Q_INVOKABLE void pageReady();
  // The customer moved the map in the page.
  Q_INVOKABLE void regionMoved(double latitude, double longitude, double zoom);
  // The customer tapped a marker (its id).
  Q_INVOKABLE void markerTapped(int id);
  // The customer dragged a marker to a new place (point annotations move with it).
  Q_INVOKABLE void markerDragged(int id, double latitude, double longitude);
  // The page has drawn the first `commands` commands it was sent: its tiles
  // loaded and faded in, no popup fading in, the map not moving.
  Q_INVOKABLE void pageDrawn(int commands);
  // The commands sent so far, and how many of them the page has drawn (tests
  // read them).
  QStringList sent() const { return m_sent; }
  int drawnCommands() const { return m_drawn; }

 signals:
  void command(const QString& json);

 private:
  friend class MapView;
  QPointer<MapView> m_map;
  QStringList m_sent;
  int m_drawn = 0;
};

}  // namespace lumo::map
