#pragma once
// The sandbox's listening socket and what it keeps of each connection:
// - a watchdog that closes a connection when nothing arrives or leaves for a
//   while (an idle keep-alive connection, or a request that stops half-way),
//   except while the sandbox holds an answer back on purpose;
// - a whole deadline for each request to arrive, however slowly its bytes
//   trickle in;
// - the request framing, read before the HTTP parser gets the bytes: a request
//   with doubtful framing or a body past its path's bound is refused with its
//   status and the connection closed;
// - a bound on the open connections: past it the longest idle connection is
//   closed, or the new one refused when none is idle.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include "sandbox/SandboxFraming.h"

class QTcpSocket;

namespace sandbox {

class WatchedTcpServer;

// The sandbox's side of one connection; a child of its socket.
class ConnectionWatch : public QObject {
  Q_OBJECT
 public:
  ConnectionWatch(QTcpSocket* socket, WatchedTcpServer* server, RequestFraming::BodyLimit bodyLimit);
  ~ConnectionWatch() override;

  // Neither a request half-way in nor an answer owed.
  bool idle() const;
  bool open() const;
  quint64 lastActivity() const { return m_lastActivity; }
  void hold();
  void release();
  QByteArray takeMethod() { return m_framing.takeMethod(); }
  // Closes the connection at once.
  void abortNow();

 private:
  void onReadyRead();
  void touch();
  void refuse(int status, const QString& reason);
  void forget();

  QTcpSocket* m_socket;
  QPointer<WatchedTcpServer> m_server;
  RequestFraming m_framing;
  QTimer m_idle;
  QTimer m_request;
  quint64 m_lastActivity = 0;
  int m_seenCompleted = 0;
  bool m_held = false;
  bool m_closing = false;
};

class WatchedTcpServer : public QTcpServer {
  Q_OBJECT
 public:
  static constexpr int kDefaultIdleMs = 30000;
  static constexpr int kDefaultRequestMs = 30000;
  static constexpr int kDefaultMaxConnections = 256;
  // After a refusal the answer has this long to leave before the connection is cut.
  static constexpr int kLingerMs = 2000;

  explicit WatchedTcpServer(RequestFraming::BodyLimit bodyLimit, QObject* parent = nullptr)
      : QTcpServer(parent), m_bodyLimit(std::move(bodyLimit)) {}
  // These apply to connections accepted afterwards.
  void setIdleTimeoutMs(int ms) { m_idleMs = ms; }
  int idleTimeoutMs() const { return m_idleMs; }
  void setRequestTimeoutMs(int ms) { m_requestMs = ms; }
  int requestTimeoutMs() const { return m_requestMs; }
  void setMaxConnections(int n) { m_maxConnections = n; }
  int openConnections() const;
  // Open, with neither a request half-way in nor an answer owed.
  int idleConnections() const;

  // While an answer is being prepared (or delayed) the connection is not idle.
  static void holdWatch(QTcpSocket* socket);
  // The answer went out: the watch starts again.
  static void releaseWatch(QTcpSocket* socket);
  // The method of the oldest request that came whole on the connection and
  // was not yet taken; empty when unknown.
  static QByteArray takeMethod(QTcpSocket* socket);

 signals:
  void logLine(const QString& line);

 protected:
  void incomingConnection(qintptr handle) override;

 private:
  friend class ConnectionWatch;
  RequestFraming::BodyLimit m_bodyLimit;
  int m_idleMs = kDefaultIdleMs;
  int m_requestMs = kDefaultRequestMs;
  int m_maxConnections = kDefaultMaxConnections;
  QList<ConnectionWatch*> m_watches;
};

}  // namespace sandbox
