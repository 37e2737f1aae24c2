#pragma once
// The location service: the device's position through Qt Positioning, and the
// device's and the customer's permission states.
//
// Positions come from the location setting: "latitude,longitude[,accuracy]"
// is a fixed position, delivered on the one clock right after updates start;
// anything else names an NMEA file that Qt Positioning plays back (in the
// module "positioning", loaded with the first file played).
//
// The location services switch of the device and this application's
// authorisation are states of this object: on and never asked at start;
// asking for permission gives the answer set with setAnswerToRequest (the
// customer's "allow while in use" unless set otherwise). Tests and the tour set
// them directly.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace lumo::location {

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

struct Fix {
  double latitude = 0;
  double longitude = 0;
  double accuracy = 0;  // metres
};

class LocationService : public QObject {
  Q_OBJECT
 public:
  static LocationService& instance();

  // The location kit's service key.
  static void setApiKey(const QString& key);
  static QString apiKey();

  bool locationServicesEnabled() const { return m_enabled; }
  void setLocationServicesEnabled(bool on);
  AuthorizationStatus authorizationStatus() const { return m_status; }
  void setAuthorizationStatus(AuthorizationStatus s) { m_status = s; }
  void setAnswerToRequest(AuthorizationStatus s) { m_answer = s; }
  // Asks the customer once: only while not determined.
  void requestWhenInUseAuthorization();
  // Switched on and authorised (always or while in use).
  bool mayLocate() const;

  // Updates run while any client wants them (and location may be used).
  void startUpdating(QObject* client);
  void stopUpdating(QObject* client);
  bool isUpdating() const { return !m_clients.isEmpty(); }
  std::optional<Fix> lastFix() const { return m_last; }

  // Back to the start states, no updates (tests, between environments).
  void reset();

 signals:
  void updated(double latitude, double longitude, double accuracy);

 private:
  LocationService() = default;
  void startSource();
  void stopSource();
  void deliver(const Fix& f);

  bool m_enabled = true;
  AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
  AuthorizationStatus m_answer = AuthorizationStatus::AuthorizedWhenInUse;
  QList<QObject*> m_clients;
  std::optional<Fix> m_last;
  QObject* m_source = nullptr;  // the module's playback; deleting it stops it
  quint64 m_fixedTask = 0;
};

// What the module "positioning" exports:
//   extern "C" QObject* lumo_positioning_play(QIODevice* device, QObject* parent,
//                                             const std::function<void(const Fix&)>& deliver);
// plays the NMEA sentences of the device back (taking the device over) and
// hands every valid position to deliver; the playback is a child of parent.
using PlayNmea = QObject* (*)(QIODevice* device, QObject* parent, const std::function<void(const Fix&)>& deliver);
inline const char* const kPlayNmeaSymbol = "lumo_positioning_play";

// Parses "latitude,longitude[,accuracy]"; nothing for any other text.
std::optional<Fix> parseFixedPosition(const QString& text);

}  // namespace lumo::location
