#pragma once
// The sandbox's listening socket: every connection has a watchdog that closes
// it when nothing arrives or leaves for a while (an idle keep-alive
// connection, or a request that stops half-way), except while the sandbox
// holds an answer back on purpose.
#include <QTcpServer>

class QTcpSocket;

namespace sandbox {

class WatchedTcpServer : public QTcpServer {
  Q_OBJECT
 public:
  static constexpr int kDefaultIdleMs = 30000;
  explicit WatchedTcpServer(QObject* parent = nullptr) : QTcpServer(parent) {}
  void setIdleTimeoutMs(int ms) { m_idleMs = ms; }
  int idleTimeoutMs() const { return m_idleMs; }

  // While an answer is being prepared (or delayed) the connection is not idle.
  static void holdWatch(QTcpSocket* socket);
  // The answer went out: the watch starts again.
  static void releaseWatch(QTcpSocket* socket);

 protected:
  void incomingConnection(qintptr handle) override;

 private:
  int m_idleMs = kDefaultIdleMs;
};

}  // namespace sandbox
