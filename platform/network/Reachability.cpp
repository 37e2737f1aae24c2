/*
 * Tracks whether hosts accept a TCP connection. One HostProbe per "host:port" string, kept in
 * probes() and shared by every monitor with that string, connects, takes connected as reachable
 * and an error or its deadline as not reachable, then waits the interval and probes again. When a
 * probe's status changes, each monitor for that string rechecks on a later turn; a running monitor
 * compares currentStatus() with the last status it saw and emits changed() only on a difference. A
 * forced status overrides every probe result, and while it is set no connection is attempted.
 */
#include "platform/network/Reachability.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace lumo {

Q_LOGGING_CATEGORY(lcReach, "lumo.reachability")

namespace {

int g_intervalMs = 5000;
constexpr int kConnectTimeoutMs = 3000;
std::optional<int> g_forced;
QList<Reachability*> g_monitors;  // live monitors (main thread)

// Splits "host:port", "[v6]:port" or "host" (port 80).
bool splitHost(const QString& text, QString* host, quint16* port) {
  QString h = text.trimmed();
  quint16 p = 80;
  // "[::1]:8080" gives host "::1" and port 8080. Unbracketed text with two or more colons, such as
  // a bare IPv6 address, is taken whole with port 80.
  if (h.startsWith(QLatin1Char('['))) {
    const int close = h.indexOf(QLatin1Char(']'));
    if (close < 0) return false;
    const QString rest = h.mid(close + 1);
    h = h.mid(1, close - 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return false;
      bool ok = false;
      // toUShort fails on text that is not a number or is above 65535, which rejects the whole
      // string.
      p = rest.mid(1).toUShort(&ok);
      if (!ok) return false;
    }
  } else if (h.count(QLatin1Char(':')) == 1) {
    bool ok = false;
    p = h.section(QLatin1Char(':'), 1).toUShort(&ok);
    if (!ok) return false;
    h = h.section(QLatin1Char(':'), 0, 0);
  }
  // An empty host or port 0 is invalid.
  if (h.isEmpty() || p == 0) return false;
  *host = h;
  *port = p;
  return true;
}

}  // namespace

namespace detail {

// Probes one host again and again; keeps its last result.
class HostProbe : public QObject {
 public:
  // Parented to the application object, so a probe lives until the application ends; the first
  // probe runs on the next event-loop turn.
  explicit HostProbe(const QString& hostAndPort) : QObject(QCoreApplication::instance()), m_hostAndPort(hostAndPort) {
    m_valid = splitHost(hostAndPort, &m_host, &m_port);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &HostProbe::probe);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { answer(Reachability::NotReachable); });
    QTimer::singleShot(0, this, &HostProbe::probe);
  }

  int status() const { return m_status; }

  void probe() {
    // Only one connection attempt at a time.
    if (m_socket) return;
    if (g_forced) {  // nothing is probed while a status is forced
      m_pause.start(g_intervalMs);
      return;
    }
    // Unparsable text is answered NotReachable each round without opening a socket.
    if (!m_valid) {
      answer(Reachability::NotReachable);
      return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] { answer(Reachability::ReachableViaWiFi); });
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { answer(Reachability::NotReachable); });
    // The deadline is the shorter of 3000 ms and the interval: 3000 for the default 5000, 200 for
    // an interval of 200.
    m_deadline.start(qMin(kConnectTimeoutMs, qMax(1, g_intervalMs)));
    m_socket->connectToHost(m_host, m_port);
  }

 private:
  void answer(int status) {
    m_deadline.stop();
    if (m_socket) {
      QTcpSocket* s = m_socket;
      m_socket = nullptr;
      // Disconnecting before abort() keeps the socket's signals from calling answer() again from
      // inside this call.
      disconnect(s, nullptr, this, nullptr);
      s->abort();
      s->deleteLater();
    }
    const bool differs = status != m_status;
    if (differs) {
      qCInfo(lcReach).noquote() << "host" << m_hostAndPort << "status" << m_status << "->" << status;
      m_status = status;
    }
    // The next probe follows after the interval whether or not the status changed.
    m_pause.start(g_intervalMs);
    if (differs)
      for (Reachability* r : std::as_const(g_monitors))
        if (r->hostAndPort() == m_hostAndPort) r->recheckLater();
  }

  QString m_hostAndPort, m_host;
  quint16 m_port = 0;
  bool m_valid = false;
  // The status is reported as reachable until the first answer.
  int m_status = Reachability::ReachableViaWiFi;  // until a probe has answered
  QPointer<QTcpSocket> m_socket;
  QTimer m_pause, m_deadline;
};

}  // namespace detail

namespace {

using detail::HostProbe;

QHash<QString, QPointer<HostProbe>>& probes() {
  static QHash<QString, QPointer<HostProbe>> all;
  return all;
}

HostProbe* probeFor(const QString& hostAndPort) {
  QPointer<HostProbe>& p = probes()[hostAndPort];
  // No probe is made without an application object; callers then report ReachableViaWiFi.
  if (!p && QCoreApplication::instance()) p = new HostProbe(hostAndPort);
  return p;
}

}  // namespace

Reachability::Reachability(const QString& hostAndPort, QObject* parent)
    : QObject(parent), m_host(hostAndPort.trimmed()) {
  g_monitors.append(this);
  probeFor(m_host);
}

Reachability::~Reachability() { g_monitors.removeAll(this); }

int Reachability::currentStatus() const {
  if (g_forced) return *g_forced;
  HostProbe* p = probeFor(m_host);
  return p ? p->status() : int(ReachableViaWiFi);
}

int Reachability::statusOfHost(const QString& hostAndPort) {
  if (g_forced) return *g_forced;
  HostProbe* p = probeFor(hostAndPort.trimmed());
  return p ? p->status() : int(ReachableViaWiFi);
}

void Reachability::startNotifier() {
  if (m_running) return;
  m_running = true;
  // The status at start is the baseline, so changed() fires only for later differences.
  m_seen = currentStatus();
}

void Reachability::stopNotifier() { m_running = false; }

void Reachability::recheckLater() {
  // Queued, so recheck runs after the probe's answer() has finished.
  QMetaObject::invokeMethod(
      this, [this] { recheck(); }, Qt::QueuedConnection);
}

void Reachability::recheck() {
  if (!m_running) return;
  const int now = currentStatus();
  if (now == m_seen) return;
  m_seen = now;
  emit changed();
}

void Reachability::forceStatus(int status) {
  // Out-of-range values are clamped, so 5 is forced as 2.
  g_forced = qBound(0, status, 2);
  for (Reachability* r : std::as_const(g_monitors)) r->recheckLater();
}

void Reachability::clearForcedStatus() {
  // Clearing when nothing is forced notifies no one.
  if (!g_forced) return;
  g_forced.reset();
  for (Reachability* r : std::as_const(g_monitors)) r->recheckLater();
}

bool Reachability::isStatusForced() { return g_forced.has_value(); }

// The new interval applies when a pause next starts.
void Reachability::setProbeIntervalMsForTests(int ms) { g_intervalMs = qMax(1, ms); }

}  // namespace lumo
