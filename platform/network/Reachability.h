#pragma once
// Network-status monitor for a probe host ("host:port").
//
// Status: 0 none, 1 mobile data, 2 Wi-Fi. On this machine a host that accepts
// a TCP connection reads 2 and one that does not reads 0. Each host is probed
// in the background (every 5 s by default) by an asynchronous connect with a
// short time-out; a monitor reads the last result, 2 until a probe has
// answered. Tests force a status for every monitor instead; no probe runs
// while a status is forced.
#include <QObject>
#include <QString>

namespace lumo {

namespace detail {
class HostProbe;
}

class Reachability : public QObject {
  Q_OBJECT
 public:
  enum Status { NotReachable = 0, ReachableViaMobileData = 1, ReachableViaWiFi = 2 };

  explicit Reachability(const QString& hostAndPort, QObject* parent = nullptr);
  ~Reachability() override;

  QString hostAndPort() const { return m_host; }
  int currentStatus() const;

  // From now on emits changed() (on this object's thread, on a later turn)
  // whenever the status differs from the one last seen.
  void startNotifier();
  void stopNotifier();
  bool isNotifierRunning() const { return m_running; }

  // The status a monitor made now for the host would read (starts the host's
  // background probe when it is not running yet).
  static int statusOfHost(const QString& hostAndPort);

  // Every monitor reads status; running notifiers whose status differs emit
  // changed(). clearForcedStatus() goes back to the probes.
  static void forceStatus(int status);
  static void clearForcedStatus();
  static bool isStatusForced();

  // The pause between probes of a host (5000 ms unless changed).
  static void setProbeIntervalMsForTests(int ms);

 signals:
  void changed();

 private:
  friend class detail::HostProbe;
  void recheckLater();
  void recheck();

  QString m_host;
  bool m_running = false;
  int m_seen = -1;
};

}  // namespace lumo
