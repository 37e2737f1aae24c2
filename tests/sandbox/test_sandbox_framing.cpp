// The request framing read on its own: a well-framed stream is read the same
// whether its bytes come at once or one by one, and a fault is found wherever
// the pieces fall.
#include <gtest/gtest.h>

#include "sandbox/SandboxFraming.h"

using sandbox::RequestFraming;

namespace {

// Each framing here allows a body of at most 100 bytes on the path "/big" and 10 bytes on any
// other path. So "bound of another path", which declares 11 bytes on /x, is refused, and "at the
// bound", which declares 100 on /big, is read through.
RequestFraming framing() {
  return RequestFraming([](const QString& path) { return path == QLatin1String("/big") ? 100 : 10; });
}

// What one fed stream left behind: the first non-zero status that feed returned, the count of
// requests read through, and whether the framing stopped inside a request.
struct Fed {
  int status = 0;
  int completed = 0;
  bool mid = false;
};

Fed feed(const QByteArray& stream, qsizetype piece) {
  RequestFraming f = framing();
  Fed out;
  // Feeding stops at the first non-zero status, so no piece after a fault is fed. mid() clamps the
  // last piece; for example, 10 bytes in pieces of 3 end with a piece of 1.
  for (qsizetype i = 0; i < stream.size() && !out.status; i += piece) out.status = f.feed(stream.mid(i, piece));
  out.completed = f.completed();
  out.mid = f.midRequest();
  return out;
}

TEST(SandboxFraming, TheSameVerdictWhateverThePieces) {
  const QByteArray post = "POST /big HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    const char* name;
    QByteArray stream;
    int status, completed;
    bool mid;
  } cases[] = {
      {"length", post + "Content-Length: 5\r\n\r\nabcde", 0, 1, false},
      {"two, the second half-way", post + "Content-Length: 1\r\n\r\na" + post + "Content-Length: 9\r\n\r\nab", 0, 1,
       true},
      {"chunked with CRLF", post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;e=1\r\nde\r\n0\r\nT: 1\r\n\r\n", 0,
       1, false},
      {"chunked with bare LF", post + "Transfer-Encoding: Chunked\n\n3\nabc\n0\n\n", 0, 1, false},
      {"no body", "GET /x HTTP/1.1\r\n\r\nGET /y HTTP/1.0\r\n\r\n", 0, 2, false},
      {"at the bound", post + "Content-Length: 100\r\n\r\n" + QByteArray(100, 'a'), 0, 1, false},
      {"past the bound", post + "Content-Length: 101\r\n\r\n", 413, 0, true},
      {"chunks past the bound", post + "Transfer-Encoding: chunked\r\n\r\n60\r\n" + QByteArray(0x60, 'a') + "\r\n5\r\n",
       413, 0, true},
      {"bound of another path", "POST /x HTTP/1.1\r\nContent-Length: 11\r\n\r\n", 413, 0, true},
      {"chunk end missing", post + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", 400, 0, true},
      {"CR CR after chunk", post + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\r\n", 400, 0, true},
      {"trailer without colon", post + "Transfer-Encoding: chunked\r\n\r\n0\r\nnot a field\r\n\r\n", 400, 0, true},
      {"empty chunk size", post + "Transfer-Encoding: chunked\r\n\r\n;e\r\n", 400, 0, true},
      {"version 0.9", "GET /x HTTP/0.9\r\n\r\n", 505, 0, true},
      {"two spaces", "GET  /x HTTP/1.1\r\n\r\n", 400, 0, true},
      {"NUL in a header", QByteArray("GET /x HTTP/1.1\r\nA: \0\r\n\r\n", 25), 400, 0, true},
  };
  for (const auto& c : cases) {
    // Each stream goes in whole, byte by byte and in threes, so piece boundaries fall inside every
    // token, line end and chunk size.
    for (qsizetype piece : {c.stream.size(), qsizetype(1), qsizetype(3)}) {
      const Fed f = feed(c.stream, piece);
      EXPECT_EQ(f.status, c.status) << c.name << " in pieces of " << piece;
      EXPECT_EQ(f.completed, c.completed) << c.name << " in pieces of " << piece;
      // midRequest is compared only when no fault was found; a faulted case's mid value is not
      // checked.
      if (!c.status) {
        EXPECT_EQ(f.mid, c.mid) << c.name << " in pieces of " << piece;
      }
    }
  }
}

TEST(SandboxFraming, MethodsAreKeptInOrderUntilTaken) {
  RequestFraming f = framing();
  EXPECT_EQ(f.feed("BREW /x HTTP/1.1\r\n\r\nPOST /big HTTP/1.1\r\nContent-Length: 1\r\n\r\na"), 0);
  // takeMethod hands out the method of each request read, oldest first; once none are left it
  // gives an empty string.
  EXPECT_EQ(f.takeMethod(), "BREW");
  EXPECT_EQ(f.takeMethod(), "POST");
  EXPECT_EQ(f.takeMethod(), "");
}

}  // namespace
