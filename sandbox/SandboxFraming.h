#pragma once
// Where each request on a connection begins and ends, read from the bytes as
// they arrive and before the HTTP parser gets them: the request line, the
// framing headers (Content-Length, Transfer-Encoding) and the chunk sizes of a
// chunked body. A request whose framing is doubtful is refused (and the
// connection closed) instead of being guessed at, so that no body can be read
// as a request of its own; a body past the bound of its path is refused from
// its headers, before any of it is read.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>

namespace sandbox {

class RequestFraming {
 public:
  // The most a request line with its headers (or a chunked body's trailer) may take.
  static constexpr qsizetype kHeadLimit = 256 * 1024;
  // The most a chunk-size line may take.
  static constexpr qsizetype kChunkLineLimit = 1024;

  // The largest body a request to this (decoded) path may carry.
  using BodyLimit = std::function<qint64(const QString& path)>;
  explicit RequestFraming(BodyLimit bodyLimit) : m_bodyLimit(std::move(bodyLimit)) {}

  // Reads the next bytes of the connection. Returns 0 while all is well, else
  // the HTTP status of the refusal (400, 413, 431, 501, 505); after a refusal
  // nothing more is read.
  int feed(const char* data, qsizetype size);
  int feed(const QByteArray& bytes) { return feed(bytes.constData(), bytes.size()); }

  // Some bytes of a request have come, not yet all of it.
  bool midRequest() const { return m_state != State::Head || !m_head.isEmpty(); }
  // Requests that came whole so far.
  int completed() const { return m_completed; }
  // The methods of the requests that came whole, oldest first, not yet taken.
  QByteArray takeMethod() { return m_methods.isEmpty() ? QByteArray() : m_methods.takeFirst(); }
  // Why the request was refused (for the log).
  QString refusalReason() const { return m_reason; }
  // The path of the request being read (or refused), as it came.
  QByteArray target() const { return m_target; }

 private:
  enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Refused };

  int refuse(int status, const char* reason);
  int headComplete(const QByteArray& head);
  void requestComplete();

  BodyLimit m_bodyLimit;
  State m_state = State::Head;
  QByteArray m_head;  // head, chunk-size line or trailer read so far
  QByteArray m_method;
  QByteArray m_target;
  qint64 m_remaining = 0;  // of the body, or of the current chunk
  qint64 m_bodyRead = 0;   // chunked: the data so far
  qint64 m_limit = 0;
  qint64 m_trailerRead = 0;
  int m_refusal = 0;
  int m_completed = 0;
  QByteArrayList m_methods;
  QString m_reason;
};

// A request path as the log shows it: percent-encoded as it came (a line break
// or control character never reaches the log) and cut past kLoggedPathLimit
// characters.
constexpr qsizetype kLoggedPathLimit = 200;
QString pathForLog(const QByteArray& path);

}  // namespace sandbox
