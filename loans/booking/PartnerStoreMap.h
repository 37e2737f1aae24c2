#pragma once
// The partner-store map of the store-booking screen: the customer's position
// and the company's partner stores above the booking form, the stores found by
// radius searches in the partner-store table of the cloud place search, and
// the reminder to allow location.
//
// The booking screen owns one and calls it at two places:
//   setUp(mapView)        in its set-up (viewDidLoad), with the map container;
//   screenWillAppear()    first in every viewWillAppear, before its own
//                         login check and area request.
//
// setUp gives the service key (setting LUMO_MAP_KEY) to the map, location and
// search kits; only when the session is logged in at that moment it puts a map
// view into the container (a screen set up without a login keeps an empty
// container for its whole life); with or without a login it starts the first
// search around kFirstCenter. Each change of the map's visible region starts
// another search around the region's centre. Each answer's places become red
// pins (newest first in `annotations`), never removed; a store found twice
// gets two pins. Failed searches change nothing and are not shown.
//
// screenWillAppear adds all pins to the map again (the map keeps one of each),
// and with a login runs the location reminder: the user default "isNotFirst"
// is read, then set; only when it was already set are the location states
// checked (judgeLocationServiceEnabled).
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/kits/MapKit.h"
#include "platform/kits/PlaceSearch.h"

class PartnerStoreMap : public QObject, public lumo::map::MapViewDelegate, public lumo::map::CloudSearchDelegate {
 public:
  static constexpr lumo::map::Coordinate kFirstCenter{39.942753, 116.42865};
  static constexpr int kRadius = 10000;
  static constexpr double kZoomLevel = 5.0;
  static constexpr const char* kKeywords = "预约合作门店";
  static constexpr const char* kUserReuseId = "userLocationStyleReuseIndetifier";
  static constexpr const char* kPinReuseId = "pointReuseIndetifier";
  static constexpr const char* kNotFirstKey = "isNotFirst";

  explicit PartnerStoreMap(QObject* owner);
  ~PartnerStoreMap() override;

  void setUp(lumo::View* container);
  void screenWillAppear();

  // The location reminder's check of the device switch and the permission.
  void judgeLocationServiceEnabled();

  // The map view (only when set up with a login), the search client and the
  // store pins, newest first.
  QPointer<lumo::map::MapView> map;
  lumo::map::CloudSearch* search = nullptr;
  QList<std::shared_ptr<lumo::map::PointAnnotation>> annotations;

  // Kit callbacks.
  void mapView_regionDidChangeAnimated(lumo::map::MapView* mapView, bool animated) override;
  lumo::map::AnnotationViewPtr mapView_viewForAnnotation(lumo::map::MapView* mapView,
                                                         const lumo::map::AnnotationPtr& annotation) override;
  lumo::map::OverlayRendererPtr mapView_rendererForOverlay(lumo::map::MapView* mapView,
                                                           const lumo::map::OverlayPtr& overlay) override;
  void onCloudSearchDone(const lumo::map::CloudSearchAroundRequest& request,
                         const QList<lumo::map::CloudPlace>& places) override;

 private:
  void searchAround(const lumo::map::Coordinate& center);
  QPointer<lumo::View> m_container;
};
