// The module "positioning": NMEA playback through Qt Positioning, loaded with
// the first position file the location service plays.
#include <QGeoPositionInfoSource>
#include <QIODevice>
#include <QNmeaPositionInfoSource>

#include "platform/kits/Location.h"

namespace {
// Stops the updates before the source goes.
class Playback : public QNmeaPositionInfoSource {
 public:
  using QNmeaPositionInfoSource::QNmeaPositionInfoSource;
  ~Playback() override { stopUpdates(); }
};
}  // namespace

extern "C" Q_DECL_EXPORT QObject* lumo_positioning_play(
    QIODevice* device, QObject* parent, const std::function<void(const lumo::location::Fix&)>& deliver) {
  auto* nmea = new Playback(QNmeaPositionInfoSource::SimulationMode, parent);
  device->setParent(nmea);
  nmea->setDevice(device);
  QObject::connect(nmea, &QGeoPositionInfoSource::positionUpdated, nmea, [deliver](const QGeoPositionInfo& info) {
    const QGeoCoordinate c = info.coordinate();
    if (!c.isValid()) return;
    const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                : 65.0;
    deliver({c.latitude(), c.longitude(), accuracy});
  });
  nmea->startUpdates();
  return nmea;
}
