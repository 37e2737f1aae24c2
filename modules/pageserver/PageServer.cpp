// The module "pageserver": the local page server's HTTP side on Qt HTTP
// Server, loaded with the first page the program serves itself.
#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/web/LocalPageServer.h"

namespace {

// Hands Qt's parser the connections, each watched until its request head has
// ended: one that sends more than the bound without ending it is cut.
class BoundedHeadServer : public QTcpServer {
 public:
  explicit BoundedHeadServer(int maxHeadBytes) : m_maxHeadBytes(maxHeadBytes) {}

 protected:
  void incomingConnection(qintptr handle) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
      delete socket;
      return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Connected before the parser's own handler, so it sees the bytes first.
    struct Head {
      QByteArray bytes;
      bool ended = false;
    };
    auto head = std::make_shared<Head>();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, head, max = m_maxHeadBytes] {
      if (head->ended) return;
      head->bytes += socket->peek(socket->bytesAvailable());
      if (head->bytes.contains("\r\n\r\n")) {
        head->ended = true;
        head->bytes.clear();
      } else if (head->bytes.size() > max) {
        socket->abort();
      }
    });
    addPendingConnection(socket);
  }

 private:
  int m_maxHeadBytes;
};

class PageHttpServer : public QAbstractHttpServer {
 public:
  PageHttpServer(lumo::pageserver::ContentFor contentFor, QObject* parent)
      : QAbstractHttpServer(parent), m_contentFor(contentFor) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const QString path = request.url().path(QUrl::FullyEncoded);
    const auto c = request.method() == QHttpServerRequest::Method::Get ? m_contentFor(path) : std::nullopt;
    {
      QHttpServerResponder responder = makeResponder(request, socket);
      responder.write(c ? c->body : QByteArray("not found"),
                      {{"Content-Type", c ? c->mimeType : QByteArray("text/plain")},
                       {"Cache-Control", "no-store"},
                       {"Connection", "close"}},
                      c ? QHttpServerResponder::StatusCode::Ok : QHttpServerResponder::StatusCode::NotFound);
    }
    socket->disconnectFromHost();
    return true;
  }
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

 private:
  lumo::pageserver::ContentFor m_contentFor;
};

}  // namespace

extern "C" Q_DECL_EXPORT QObject* lumo_pageserver_start(QObject* parent, lumo::pageserver::ContentFor contentFor,
                                                        int maxHeadBytes, quint16* port, QString* error) {
  auto* tcp = new BoundedHeadServer(maxHeadBytes);
  if (!tcp->listen(QHostAddress::LocalHost, 0)) {
    *error = tcp->errorString();
    delete tcp;
    return nullptr;
  }
  auto* server = new PageHttpServer(contentFor, parent);
  tcp->setParent(server);
  server->bind(tcp);
  *port = tcp->serverPort();
  return server;
}
