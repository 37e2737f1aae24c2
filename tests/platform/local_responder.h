/*
 * Serves HTTP/1.1 on a loopback port that the system picks, for the network tests, and gives
 * helpers that run the event loop while a test waits. LocalResponder accepts each connection and
 * keeps a byte buffer per socket. Once a full head and the body its Content-Length names have
 * arrived, it records the parsed request and asks the handler for an Answer. The Answer's kind
 * decides what happens next: a response with Connection: close is written, the socket is closed
 * with nothing written, or the connection is left open. Counts of connections, closes and answers
 * let tests wait on what happened on the wire.
 */
#pragma once
// A tiny HTTP/1.1 responder on 127.0.0.1 for the network tests, and an
// event-loop wait helper. One request per connection; the answer closes it.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>

#include "tests/common/EventWait.h"

namespace lumo::testing {

// Runs the event loop until cond() holds or the cap passes; returns cond().
inline bool waitUntil(const std::function<bool()>& cond, int capMs = 20000) { return testwait::until(cond, capMs); }

// Runs the event loop a little: for "nothing more happens" checks, after
// the event that could have caused it is known to be over.
inline void spin(int turns = 50) { testwait::during(turns * 2); }

// One parsed request. When a header name repeats, only its last value is kept, because
// QHash::insert replaces the earlier one.
struct ReceivedRequest {
  QByteArray method, path;
  QHash<QByteArray, QByteArray> headers;  // lower-case names
  QByteArray body;
};

// Tells the responder what to do. Respond writes the status, headers and body; Drop closes without
// a response; Silent leaves the connection open and never writes.
struct Answer {
  enum Kind { Respond, Drop, Silent } kind = Respond;
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  static Answer ok(const QByteArray& body, const QByteArray& type = "text/plain") {
    Answer a;
    a.body = body;
    a.headers.append({"Content-Type", type});
    return a;
  }
  static Answer withStatus(int status, const QByteArray& body) {
    // Built on ok(), so the answer also carries Content-Type text/plain.
    Answer a = ok(body);
    a.status = status;
    return a;
  }
  // A redirect has no body and no Content-Type; Content-Length: 0 is still added when it is
  // written.
  static Answer redirect(const QByteArray& location, int status = 302) {
    Answer a;
    a.status = status;
    a.headers.append({"Location", location});
    return a;
  }
  static Answer drop() {  // closes the connection without answering
    Answer a;
    a.kind = Drop;
    return a;
  }
  static Answer silent() {  // keeps the connection open and never answers
    Answer a;
    a.kind = Silent;
    return a;
  }
};

class LocalResponder : public QObject {
 public:
  using Handler = std::function<Answer(const ReceivedRequest&)>;

  explicit LocalResponder(Handler handler) : m_handler(std::move(handler)) {
    // Port 0 lets the system choose a free port; port() and url() read it back afterwards.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
      // Drains every pending connection each time the signal fires, because one newConnection
      // signal can stand for several sockets.
      while (QTcpSocket* s = m_server.nextPendingConnection()) {
        ++m_connections;
        QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        // The socket is deleted once the peer or the responder has closed it.
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
      }
    });
  }

  quint16 port() const { return m_server.serverPort(); }
  QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(port()); }
  QString url(const QString& path) const { return QString::fromLatin1(base()) + path; }

  const QList<ReceivedRequest>& requests() const { return m_requests; }
  int answered() const { return m_answered; }
  int connections() const { return m_connections; }
  int closed() const { return m_closed; }

 private:
  // Runs on each readyRead and returns early until the whole request is buffered. For example, a
  // head ending at index 100 with Content-Length 12 needs at least 100 + 4 + 12 = 116 bytes.
  void onData(QTcpSocket* s) {
    QByteArray& buf = m_buffers[s];
    buf += s->readAll();
    const int headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    ReceivedRequest r;
    // Splits on '\n' alone; trimmed() drops the '\r' left at the end of each line.
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      const int colon = lines[i].indexOf(':');
      // colon > 0 skips lines that have no name before their colon.
      if (colon > 0) r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request without Content-Length counts as having an empty body.
    const int length = r.headers.value("content-length", "0").toInt();
    if (buf.size() < headEnd + 4 + length) return;
    r.body = buf.mid(headEnd + 4, length);
    // The socket's buffer is dropped before the handler runs, so the next request is parsed from
    // empty bytes.
    m_buffers.remove(s);
    m_requests.append(r);
    const Answer a = m_handler(r);
    // A Silent request is recorded but not counted in answered(), and nothing is written.
    if (a.kind == Answer::Silent) return;
    ++m_answered;
    if (a.kind == Answer::Drop) {
      s->disconnectFromHost();
      return;
    }
    // The reason phrase is a fixed placeholder; clients act on the status number.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
    for (const auto& [k, v] : a.headers) out += k + ": " + v + "\r\n";
    // Content-Length always comes from the real body size, and Connection: close makes one request
    // per connection hold.
    out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
    s->write(out);
    s->disconnectFromHost();
  }

  QTcpServer m_server;
  Handler m_handler;
  QHash<QTcpSocket*, QByteArray> m_buffers;
  QList<ReceivedRequest> m_requests;
  int m_answered = 0, m_connections = 0, m_closed = 0;
};

}  // namespace lumo::testing
