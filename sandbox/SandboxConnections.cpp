#include "sandbox/SandboxConnections.h"

#include <sys/socket.h>
#include <QTcpSocket>

namespace sandbox {

namespace {

// Orders the connections by their last byte in either direction.
quint64 g_activity = 0;

QByteArray reason(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// A refusal on which the connection ends.
QByteArray closingAnswer(int status) {
  const QByteArray body = QByteArray::number(status) + ' ' + reason(status) + '\n';
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) +
         "\r\nServer: lumo-sandbox\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Writes the answer and ends the connection: our side closes once the answer
// is out, and what the peer still sends (a body refused from its headers) is
// dropped unread until it closes too, so that the close does not reset the
// connection before the peer has read the answer. A peer that does not close
// is cut after kLingerMs.
void closeWith(QTcpSocket* socket, int status) {
  if (socket->isTransactionStarted()) socket->commitTransaction();
  socket->skip(socket->bytesAvailable());
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->skip(socket->bytesAvailable()); });
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
    if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
      ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
  });
  socket->write(closingAnswer(status));
  QTimer::singleShot(WatchedTcpServer::kLingerMs, socket, [socket] { socket->abort(); });
}

}  // namespace

ConnectionWatch::ConnectionWatch(QTcpSocket* socket, WatchedTcpServer* server, RequestFraming::BodyLimit bodyLimit)
    : QObject(socket), m_socket(socket), m_server(server), m_framing(std::move(bodyLimit)) {
  m_idle.setSingleShot(true);
  m_idle.setInterval(server->idleTimeoutMs());
  m_request.setSingleShot(true);
  m_request.setInterval(server->requestTimeoutMs());
  connect(&m_idle, &QTimer::timeout, this, [this] { abortNow(); });
  connect(&m_request, &QTimer::timeout, this, [this] { refuse(408, QStringLiteral("request not complete in time")); });
  // Connected before the HTTP front connects its own: the framing sees each
  // byte before the parser does.
  connect(socket, &QTcpSocket::readyRead, this, &ConnectionWatch::onReadyRead);
  connect(socket, &QTcpSocket::bytesWritten, this, [this] {
    if (!m_closing) touch();
  });
  connect(socket, &QTcpSocket::disconnected, this, [this] {
    m_idle.stop();
    m_request.stop();
    forget();
  });
  m_server->m_watches.append(this);
  touch();
}

ConnectionWatch::~ConnectionWatch() { forget(); }

void ConnectionWatch::forget() {
  if (m_server) m_server->m_watches.removeOne(this);
}

bool ConnectionWatch::open() const { return m_socket->state() != QAbstractSocket::UnconnectedState && !m_closing; }

bool ConnectionWatch::idle() const { return open() && !m_held && !m_framing.midRequest(); }

void ConnectionWatch::touch() {
  m_lastActivity = ++g_activity;
  if (!m_held) m_idle.start();
}

void ConnectionWatch::hold() {
  m_held = true;
  m_idle.stop();
}

void ConnectionWatch::release() {
  m_held = false;
  if (!m_closing) touch();
}

void ConnectionWatch::abortNow() {
  m_closing = true;
  m_idle.stop();
  m_request.stop();
  forget();
  m_socket->abort();
  // Also when the HTTP front let go of the socket.
  m_socket->deleteLater();
}

void ConnectionWatch::onReadyRead() {
  if (m_closing) return;
  const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
  touch();
  if (const int status = m_framing.feed(fresh)) {
    refuse(status, m_framing.refusalReason());
    return;
  }
  // Each request has a whole deadline from its first byte.
  if (!m_framing.midRequest())
    m_request.stop();
  else if (!m_request.isActive() || m_framing.completed() != m_seenCompleted)
    m_request.start();
  m_seenCompleted = m_framing.completed();
}

void ConnectionWatch::refuse(int status, const QString& why) {
  m_closing = true;
  m_idle.stop();
  m_request.stop();
  // The HTTP front never sees the bytes of this request (nor any after it).
  m_socket->disconnect(SIGNAL(readyRead()));
  forget();
  const QByteArray target = m_framing.target();
  if (m_server)
    emit m_server->logLine(
        QStringLiteral("refused %1 (%2)%3")
            .arg(QString::number(status), why, target.isEmpty() ? QString() : QLatin1Char(' ') + pathForLog(target)));
  if (m_held) {
    // An earlier request's answer is still owed: no answer here could be told from it.
    abortNow();
    return;
  }
  closeWith(m_socket, status);
}

int WatchedTcpServer::idleConnections() const {
  int n = 0;
  for (const ConnectionWatch* w : m_watches) n += w->idle();
  return n;
}

int WatchedTcpServer::openConnections() const {
  int n = 0;
  for (const ConnectionWatch* w : m_watches) n += w->open();
  return n;
}

void WatchedTcpServer::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  if (openConnections() >= m_maxConnections) {
    ConnectionWatch* oldest = nullptr;
    for (ConnectionWatch* w : m_watches)
      if (w->idle() && (!oldest || w->lastActivity() < oldest->lastActivity())) oldest = w;
    if (oldest) {
      emit logLine(QStringLiteral("%1 connections open: closed the longest idle one").arg(m_maxConnections));
      oldest->abortNow();
    } else {
      emit logLine(QStringLiteral("%1 connections open, none idle: refused a new one").arg(m_maxConnections));
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      closeWith(socket, 503);
      return;
    }
  }
  new ConnectionWatch(socket, this, m_bodyLimit);
  addPendingConnection(socket);
}

namespace {
ConnectionWatch* watchOf(QTcpSocket* socket) {
  return socket ? socket->findChild<ConnectionWatch*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

void WatchedTcpServer::holdWatch(QTcpSocket* socket) {
  if (ConnectionWatch* w = watchOf(socket)) w->hold();
}

void WatchedTcpServer::releaseWatch(QTcpSocket* socket) {
  if (ConnectionWatch* w = watchOf(socket)) w->release();
}

QByteArray WatchedTcpServer::takeMethod(QTcpSocket* socket) {
  ConnectionWatch* w = watchOf(socket);
  return w ? w->takeMethod() : QByteArray();
}

}  // namespace sandbox
