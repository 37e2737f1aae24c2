/*
 * Keeps one process-wide location service that turns the location setting into position updates
 * for registered clients. The source runs only while at least one client is registered and
 * mayLocate holds. Switching the services, asking for authorisation and adding or removing clients
 * each re-check this and start or stop the source. A fixed position is delivered once through a
 * zero-delay scheduler task. Any other setting is opened as a file and played by the function
 * resolved from the positioning module. Every position passes through deliver, which records the
 * last fix and emits updated.
 */
#include "platform/kits/Location.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/foundation/Log.h"
#include "platform/foundation/Module.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"

namespace lumo::location {

namespace {
// One key for the whole process, kept in a function-local static; it stays empty until setApiKey
// is called.
QString& key() {
  static QString k;
  return k;
}
}  // namespace

std::optional<Fix> parseFixedPosition(const QString& text) {
  // Compiled once; it accepts two signed decimals and an optional unsigned third, separated by
  // commas with any whitespace, and nothing before or after them.
  static const QRegularExpression re(
      QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)\\s*,\\s*(-?\\d+(?:\\.\\d+)?)\\s*(?:,\\s*(\\d+(?:\\.\\d+)?)\\s*)?$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // A missing accuracy becomes 65, so "12.5, -3" gives {12.5, -3, 65}.
  Fix f{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).isEmpty() ? 65.0 : m.captured(3).toDouble()};
  // Out-of-range values give nothing, e.g. "91,0"; exactly 90 or 180 still passes.
  if (qAbs(f.latitude) > 90 || qAbs(f.longitude) > 180) return std::nullopt;
  return f;
}

LocationService& LocationService::instance() {
  static LocationService* s = new LocationService;  // lives as long as the process
  return *s;
}

void LocationService::setApiKey(const QString& k) { key() = k; }
QString LocationService::apiKey() { return key(); }

void LocationService::setLocationServicesEnabled(bool on) {
  m_enabled = on;
  // Turning off stops the source at once; turning on restarts it only when clients are waiting and
  // authorisation allows it.
  if (!mayLocate())
    stopSource();
  else if (isUpdating())
    startSource();
}

bool LocationService::mayLocate() const {
  return m_enabled &&
         (m_status == AuthorizationStatus::AuthorizedAlways || m_status == AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationService::requestWhenInUseAuthorization() {
  // Only a request made while undetermined and switched on has an effect; the preset answer
  // becomes the status immediately.
  if (m_status != AuthorizationStatus::NotDetermined || !m_enabled) return;
  m_status = m_answer;
  if (isUpdating() && mayLocate()) startSource();
}

void LocationService::startUpdating(QObject* client) {
  // Null and already registered clients are ignored, so each client is counted and connected once.
  if (!client || m_clients.contains(client)) return;
  m_clients.append(client);
  // A destroyed client unregisters itself, so the source stops when the last client goes away.
  connect(client, &QObject::destroyed, this, [this, client] { stopUpdating(client); });
  if (mayLocate()) startSource();
}

void LocationService::stopUpdating(QObject* client) {
  m_clients.removeAll(client);
  if (m_clients.isEmpty()) stopSource();
}

void LocationService::startSource() {
  // Either a pending fixed task or a running playback counts as started, so a second source is
  // never made.
  if (m_source || m_fixedTask) return;
  const QString setting = Settings::instance().locationSource();
  if (const auto fixed = parseFixedPosition(setting)) {
    m_fixedTask = Scheduler::instance().after(0, this, [this, f = *fixed] {
      // Cleared first so that a later startSource can schedule again.
      m_fixedTask = 0;
      // Checked again because clients or permission may have changed before the task ran.
      if (isUpdating() && mayLocate()) deliver(f);
    });
    return;
  }
  auto* file = new QFile(setting);
  if (!file->open(QIODevice::ReadOnly)) {
    systemLog(QStringLiteral("location: no positions, cannot read %1").arg(setting));
    // Nothing is kept on failure, so the next start tries the file again.
    delete file;
    return;
  }
  const auto play = modules::resolveAs<PlayNmea>(QStringLiteral("positioning"), kPlayNmeaSymbol);
  if (!play) {
    delete file;
    return;
  }
  // The playback takes the file over, so it is not deleted here.
  m_source = play(file, this, [this](const Fix& f) { deliver(f); });
}

void LocationService::stopSource() {
  if (m_fixedTask) Scheduler::instance().cancel(m_fixedTask);
  m_fixedTask = 0;
  if (m_source) {
    // Nothing more is delivered from now on; the playback goes once the
    // update that may be under way has ended.
    m_source->disconnect();
    m_source->deleteLater();
    m_source = nullptr;
  }
}

void LocationService::deliver(const Fix& f) {
  m_last = f;
  emit updated(f.latitude, f.longitude, f.accuracy);
}

void LocationService::reset() {
  // Drops the destroyed-signal connections so old clients no longer call stopUpdating.
  for (QObject* c : std::as_const(m_clients)) disconnect(c, nullptr, this, nullptr);
  m_clients.clear();
  stopSource();
  // Restores the same values as the member initialisers.
  m_last.reset();
  m_enabled = true;
  m_status = AuthorizationStatus::NotDetermined;
  m_answer = AuthorizationStatus::AuthorizedWhenInUse;
}

}  // namespace lumo::location
