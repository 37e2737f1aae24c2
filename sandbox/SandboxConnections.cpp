#include "sandbox/SandboxConnections.h"

#include <QTcpSocket>
#include <QTimer>

namespace sandbox {

namespace {
constexpr const char* kWatchName = "lumo-sandbox-watch";
QTimer* watchOf(QTcpSocket* socket) {
  return socket ? socket->findChild<QTimer*>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

void WatchedTcpServer::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  auto* watch = new QTimer(socket);
  watch->setObjectName(QLatin1String(kWatchName));
  watch->setSingleShot(true);
  watch->setInterval(m_idleMs);
  QObject::connect(watch, &QTimer::timeout, socket, [socket] { socket->abort(); });
  // Any byte in either direction shows the peer is still there.
  auto restart = [watch] {
    if (watch->property("held").toBool()) return;
    watch->start();
  };
  QObject::connect(socket, &QTcpSocket::readyRead, watch, restart);
  QObject::connect(socket, &QTcpSocket::bytesWritten, watch, restart);
  watch->start();
  addPendingConnection(socket);
}

void WatchedTcpServer::holdWatch(QTcpSocket* socket) {
  if (QTimer* watch = watchOf(socket)) {
    watch->setProperty("held", true);
    watch->stop();
  }
}

void WatchedTcpServer::releaseWatch(QTcpSocket* socket) {
  if (QTimer* watch = watchOf(socket)) {
    watch->setProperty("held", false);
    watch->start();
  }
}

}  // namespace sandbox
