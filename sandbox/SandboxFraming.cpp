/*
 * Splits the bytes of one connection into requests before the HTTP parser sees them, as a state
 * machine driven by feed: Head gathers the request line and headers up to a blank line,
 * headComplete checks them and picks the framing, then Body counts a Content-Length body, or
 * ChunkSize, ChunkData, ChunkEnd and Trailer walk a chunked one. Each finished request passes
 * through requestComplete, which queues its method and returns to Head, so several pipelined
 * requests in one feed are all counted. Any doubt ends in refuse, whose Refused state sticks for
 * every later feed. m_head is shared scratch for the head, a chunk-size line, the CR after chunk
 * data and trailer lines.
 */
#include "sandbox/SandboxFraming.h"

#include <QUrl>
#include <cctype>
#include <cstring>

namespace sandbox {

namespace {

// Digits, ASCII letters and the listed punctuation; space, separators and bytes from 0x80 up are
// not token characters.
bool isTokenChar(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

// An empty name is never a token, so "GET" passes while "" and "GE T" do not.
bool isToken(const QByteArray& s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!isTokenChar(c)) return false;
  return true;
}

// Bytes from 0x80 up are not counted as control here, so UTF-8 text in a header passes.
bool isControl(char c) { return (uchar(c) < 0x20 && c != '\t') || c == '\x7f'; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Up to 18 decimal digits and nothing else: fits a qint64 whatever it says.
bool isLength(const QByteArray& s) {
  // A sign or an inner space fails the digit loop, so "+5" and "5 5" are malformed.
  if (s.isEmpty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Drops one trailing CR so LF and CRLF line ends read alike; a CR anywhere else stays and is later
// caught as a control character.
QByteArray withoutLineEnd(QByteArray line) {
  if (line.endsWith('\r')) line.chop(1);
  return line;
}

}  // namespace

QString pathForLog(const QByteArray& path) {
  // A path already percent-encoded stays as it is.
  QByteArray shown;
  shown.reserve(qMin<qsizetype>(path.size(), kLoggedPathLimit) + 16);
  for (qsizetype i = 0; i < path.size() && shown.size() < kLoggedPathLimit + 1; ++i) {
    const uchar c = uchar(path.at(i));
    if (c <= 0x20 || c >= 0x7f)
      shown += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    else
      shown += char(c);
  }
  if (shown.size() <= kLoggedPathLimit) return QString::fromLatin1(shown);
  return QString::fromLatin1(shown.left(kLoggedPathLimit)) + QStringLiteral("… (%1 bytes)").arg(path.size());
}

// The status is kept for later feeds and also returned, so callers can write return refuse(...).
int RequestFraming::refuse(int status, const char* reason) {
  m_state = State::Refused;
  m_refusal = status;
  m_reason = QString::fromLatin1(reason);
  m_head.clear();
  return status;
}

// The method queue lets the connection pair each answer with its request in arrival order.
void RequestFraming::requestComplete() {
  ++m_completed;
  m_methods.append(m_method);
  m_state = State::Head;
  m_head.clear();
}

int RequestFraming::headComplete(const QByteArray& head) {
  // The head runs through its blank line: "GET /a HTTP/1.1\r\nHost: x\r\n\r\n" splits into four
  // pieces, and the last two, empty once the CR is dropped, are removed before the control check.
  QByteArrayList lines = head.split('\n');
  while (!lines.isEmpty() && withoutLineEnd(lines.last()).isEmpty()) lines.removeLast();
  for (QByteArray& line : lines) {
    line = withoutLineEnd(line);
    for (char c : line)
      if (isControl(c)) return refuse(400, "control character in the request head");
  }
  if (lines.isEmpty()) return refuse(400, "no request line");

  // Exactly two single spaces: "GET  /a HTTP/1.1" splits into four parts and is refused.
  const QByteArrayList request = lines.first().split(' ');
  if (request.size() != 3 || request.at(1).isEmpty()) return refuse(400, "malformed request line");
  m_method = request.at(0);
  m_target = request.at(1);
  if (!isToken(m_method)) return refuse(400, "malformed method");
  const QByteArray& version = request.at(2);
  // The version must read HTTP/d.d; only major version 1 is served, so HTTP/1.0 and HTTP/1.1 pass
  // while HTTP/2.0 gets 505.
  if (version.size() != 8 || !version.startsWith("HTTP/") || !std::isdigit(uchar(version.at(5))) ||
      version.at(6) != '.' || !std::isdigit(uchar(version.at(7))))
    return refuse(400, "malformed HTTP version");
  if (version.at(5) != '1') return refuse(505, "HTTP version not supported");

  // Each framing header is counted so that duplicates, or both kinds together, are refused rather
  // than one being picked.
  int lengths = 0, codings = 0;
  QByteArray length, coding;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines.at(i);
    if (line.startsWith(' ') || line.startsWith('\t')) return refuse(400, "folded header line");
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.left(colon))) return refuse(400, "malformed header line");
    const QByteArray name = line.left(colon).toLower();
    if (name == "content-length") {
      ++lengths;
      length = line.mid(colon + 1).trimmed();
    } else if (name == "transfer-encoding") {
      ++codings;
      coding = line.mid(colon + 1).trimmed().toLower();
    }
  }
  if (lengths > 0 && codings > 0) return refuse(400, "both Content-Length and Transfer-Encoding");
  if (lengths > 1) return refuse(400, "more than one Content-Length");
  if (codings > 1) return refuse(400, "more than one Transfer-Encoding");

  // The bound is looked up for the path without its query; with no BodyLimit function the bound is
  // 0 and any body is refused.
  const QString path = QUrl(QString::fromLatin1(m_target)).path();
  m_limit = m_bodyLimit ? m_bodyLimit(path) : 0;
  if (codings > 0) {
    // Only the exact value "chunked" is accepted, so "gzip, chunked" gets 501.
    if (coding != "chunked") return refuse(501, "transfer coding not supported");
    m_bodyRead = 0;
    m_state = State::ChunkSize;
    return 0;
  }
  m_remaining = 0;
  if (lengths > 0) {
    if (!isLength(length)) return refuse(400, "malformed Content-Length");
    m_remaining = length.toLongLong();
    // A declared size over the path's bound is refused here, before any byte of the body is read.
    if (m_remaining > m_limit) return refuse(413, "body too large for its path");
  }
  if (m_remaining > 0)
    m_state = State::Body;
  else
    requestComplete();
  return 0;
}

int RequestFraming::feed(const char* data, qsizetype size) {
  qsizetype i = 0;
  while (i < size) {
    switch (m_state) {
      case State::Refused: return m_refusal;

      case State::Head: {
        // Empty lines before a request line are allowed (and not a request).
        while (m_head.isEmpty() && i < size && (data[i] == '\r' || data[i] == '\n')) ++i;
        if (i == size) break;
        // All remaining bytes are appended, but once the blank line is found i moves only by end -
        // old, leaving the bytes after the head to be read again in the next state. The search
        // starts at the new bytes, yet looks back across old ones, so a blank line split between
        // two feeds is still found.
        const qsizetype old = m_head.size();
        m_head.append(data + i, size - i);
        qsizetype end = -1;  // just past the blank line that ends the head
        for (qsizetype p = m_head.indexOf('\n', old); p >= 0; p = m_head.indexOf('\n', p + 1)) {
          if ((p >= 1 && m_head.at(p - 1) == '\n') ||
              (p >= 2 && m_head.at(p - 1) == '\r' && m_head.at(p - 2) == '\n')) {
            end = p + 1;
            break;
          }
        }
        if (end < 0) {
          // Without a blank line yet, the whole buffer counts against kHeadLimit.
          if (m_head.size() > kHeadLimit) return refuse(431, "request head too large");
          i = size;
          break;
        }
        if (end > kHeadLimit) return refuse(431, "request head too large");
        i += end - old;
        const QByteArray head = m_head.left(end);
        m_head.clear();
        if (const int status = headComplete(head)) return status;
        break;
      }

      case State::Body: {
        const qsizetype take = qsizetype(qMin<qint64>(m_remaining, size - i));
        i += take;
        m_remaining -= take;
        if (m_remaining == 0) requestComplete();
        break;
      }

      case State::ChunkSize:
      case State::Trailer: {
        // Gathers up to the next LF into m_head, so a line split across feeds is joined; took
        // includes the LF, stop does not.
        const char* nl = static_cast<const char*>(memchr(data + i, '\n', size_t(size - i)));
        const qsizetype stop = nl ? nl - data : size;
        const qsizetype took = (nl ? stop + 1 : size) - i;
        m_head.append(data + i, stop - i);
        i += took;
        if (m_state == State::ChunkSize) {
          if (m_head.size() > kChunkLineLimit) return refuse(400, "chunk-size line too long");
          if (!nl) break;
          const QByteArray line = withoutLineEnd(m_head);
          m_head.clear();
          // Chunk extensions after ';' and trailing blanks are ignored; what is left must be hex
          // digits.
          QByteArray digits = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';'));
          while (digits.endsWith(' ') || digits.endsWith('\t')) digits.chop(1);
          if (digits.isEmpty()) return refuse(400, "malformed chunk size");
          for (char c : digits)
            if (!isHexDigit(c)) return refuse(400, "malformed chunk size");
          // Leading zeros are skipped before the 15-digit bound, so "000000000000000001A" reads as
          // 26, while 16 significant hex digits are refused.
          qsizetype lead = 0;
          while (lead < digits.size() - 1 && digits.at(lead) == '0') ++lead;
          if (digits.size() - lead > 15) return refuse(400, "chunk size out of range");
          const qint64 chunk = digits.mid(lead).toLongLong(nullptr, 16);
          // The running total with this chunk is checked before the chunk is read: with a bound of
          // 100 and 80 read, a chunk of 21 gets 413.
          if (m_bodyRead + chunk > m_limit) return refuse(413, "body too large for its path");
          if (chunk == 0) {
            m_trailerRead = 0;
            m_state = State::Trailer;
          } else {
            m_remaining = chunk;
            m_state = State::ChunkData;
          }
        } else {
          // The total counts every trailer byte, line ends included, so many short lines are
          // bounded as well as one long one.
          m_trailerRead += took;
          if (m_head.size() > kHeadLimit || m_trailerRead > kHeadLimit) return refuse(431, "trailer too large");
          if (!nl) break;
          const QByteArray line = withoutLineEnd(m_head);
          m_head.clear();
          // The empty line ends both the trailer and the request; any other trailer line must look
          // like a header field.
          if (line.isEmpty()) {
            requestComplete();
            break;
          }
          for (char c : line)
            if (isControl(c)) return refuse(400, "control character in the trailer");
          const qsizetype colon = line.indexOf(':');
          if (colon <= 0 || !isToken(line.left(colon))) return refuse(400, "malformed trailer line");
        }
        break;
      }

      case State::ChunkData: {
        const qsizetype take = qsizetype(qMin<qint64>(m_remaining, size - i));
        i += take;
        m_remaining -= take;
        m_bodyRead += take;
        if (m_remaining == 0) {
          m_head.clear();
          m_state = State::ChunkEnd;
        }
        break;
      }

      // After chunk data only LF or CR LF may follow: one CR is remembered in m_head, and anything
      // but LF after it is refused.
      case State::ChunkEnd: {
        const char c = data[i++];
        if (c == '\n') {
          m_head.clear();
          m_state = State::ChunkSize;
        } else if (c != '\r' || !m_head.isEmpty())
          return refuse(400, "chunk data not followed by a line end");
        else
          m_head.append(c);
        break;
      }
    }
  }
  return m_state == State::Refused ? m_refusal : 0;
}

}  // namespace sandbox
