// The sandbox under malformed HTTP, spoken byte by byte on raw sockets: bad
// signatures, broken percent-encoding and UTF-8, wrong content types, broken
// multipart, a large body, half-sent requests and many idle connections,
// doubtful request framing, bodies past their bounds, slow senders and more
// connections than it keeps open. It answers each clearly (or closes what is
// not HTTP), keeps serving the others, keeps its state and stays within a
// memory bound.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SandboxWire.h"
#include "tests/common/EventWait.h"

using sandbox::SandboxServer;
using Fields = sandbox::FieldList;

namespace {

// The login sends the password as the MD5 hex of the sandbox password, never the plain text.
const QString kMobile = QString(sandbox::kZhangMobile);
const QString kAbc123Md5 = sandbox::md5HexUtf8(QString(sandbox::kPassword));

// Joins the fields as name=value pairs separated by '&', percent-encoding both sides; an empty
// list gives an empty body.
QByteArray form(const Fields& fields) {
  QByteArray body;
  for (const auto& f : fields) {
    if (!body.isEmpty()) body += '&';
    body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
  }
  return body;
}

// The sign is the MD5 hex of signatureText over the fields before it, so the sign field is not
// part of its own text. Taking the list by value leaves the caller's fields unchanged.
Fields signedFields(Fields fields) {
  fields.append({QStringLiteral("sign"), sandbox::md5HexUtf8(sandbox::signatureText(fields))});
  return fields;
}

// Unsigned on purpose, so each test chooses whether to sign, to sign wrongly or to leave the sign
// out.
Fields login() {
  return {{QStringLiteral("username"), kMobile}, {QStringLiteral("password"), kAbc123Md5}, {QStringLiteral("c"), "2"}};
}

// Content-Length always matches the body actually sent, so these requests are well framed. An
// empty content type leaves the header out, which the "no type" case of
// SignedFormWithAnotherContentTypeIsRefused relies on.
QByteArray post(const QByteArray& path, const QByteArray& contentType, const QByteArray& body) {
  QByteArray out = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
  return out + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray postForm(const QByteArray& iface, const QByteArray& body,
                    const QByteArray& type = "application/x-www-form-urlencoded") {
  return post("/api/" + iface + "/interface", type, body);
}

// Writes one form-data part per named value, then a single file part named ID_A (a.jpg,
// image/jpeg), and closes with "--boundary--". The boundary passed in can differ from the one
// named in Content-Type, which is how the mismatch cases are built.
QByteArray multipart(const QByteArray& boundary, const QList<QPair<QByteArray, QByteArray>>& parts,
                     const QByteArray& file) {
  QByteArray body;
  for (const auto& [name, value] : parts)
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"ID_A\"; filename=\"a.jpg\"\r\n" +
          "Content-Type: image/jpeg\r\n\r\n" + file + "\r\n--" + boundary + "--\r\n";
  return body;
}

// Resident memory of this process (the sandbox runs in it), in bytes.
qint64 residentBytes() {
  // The second field of statm is the resident size in pages, so it is multiplied by the page size.
  // The function returns 0 when the file cannot be read or has fewer than two fields.
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// One answer as it came over the socket.
struct RawAnswer {
  int status = 0;  // 0: no status line came
  QByteArray body;
  bool closed = false;
  // The body is parsed again on each call; a body that is not a JSON object gives an empty object,
  // so result() falls back to -1.
  QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
  bool isJsonObject() const { return QJsonDocument::fromJson(body).isObject(); }
  int result() const { return json().value(QStringLiteral("result")).toInt(-1); }
};

// A client on a raw socket in this thread; the waits run the event loop, so
// the in-process sandbox does its work meanwhile.
class RawClient {
 public:
  // Waits up to 5 s for the connection but does not fail when it is not made; callers check
  // connected() where that matters.
  explicit RawClient(quint16 port) {
    m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    testwait::until([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
  }
  bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
  // Returns once every byte is handed to the kernel or the connection drops, within 5 s, so a
  // server that closes mid-send does not hang the test.
  void send(const QByteArray& bytes) {
    m_socket.write(bytes);
    testwait::until([&] { return m_socket.bytesToWrite() == 0 || !connected(); }, 5000);
  }
  // Reads one answer: status line, headers and a Content-Length body; or the close.
  RawAnswer answer(int capMs = 5000) {
    RawAnswer a;
    // The offset of the blank line that ends the head, or -1 until it has arrived; the buffer may
    // already start with bytes left over from an earlier answer.
    qsizetype headerEnd = -1;
    // Stays -1 without a Content-Length; then the answer is complete only when the server closes,
    // and the rest of the buffer becomes the body.
    qsizetype length = -1;
    auto complete = [&] {
      m_buffer += m_socket.readAll();
      if (headerEnd < 0) {
        headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
          const QByteArray head = m_buffer.left(headerEnd);
          const QList<QByteArray> lines = head.split('\n');
          // A status line such as "HTTP/1.1 413 Payload Too Large" splits on spaces, so element 1
          // is the code, 413.
          const QList<QByteArray> statusLine = lines.value(0).split(' ');
          a.status = statusLine.value(1).toInt();
          for (const QByteArray& l : lines)
            if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
        }
      }
      // Done once the head, the 4 bytes of the blank line and the declared body are all buffered.
      if (headerEnd >= 0 && length >= 0 && m_buffer.size() >= headerEnd + 4 + length) return true;
      // Otherwise a close also ends the wait, so a refusal followed by a close is read without
      // waiting out the cap.
      return m_socket.state() == QAbstractSocket::UnconnectedState;
    };
    testwait::until(complete, capMs);
    a.closed = m_socket.state() == QAbstractSocket::UnconnectedState;
    if (headerEnd >= 0) {
      a.body = m_buffer.mid(headerEnd + 4, length >= 0 ? length : -1);
      // Only this answer's bytes are removed, so a pipelined second answer stays buffered for the
      // next call. When no head came, the buffer is kept and the status stays 0.
      m_buffer.remove(0, headerEnd + 4 + a.body.size());
    }
    return a;
  }
  RawAnswer exchange(const QByteArray& request, int capMs = 5000) {
    send(request);
    return answer(capMs);
  }
  // True when the server closes the connection within the cap.
  bool closedWithin(int capMs) {
    return testwait::until([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, capMs);
  }

 private:
  QTcpSocket m_socket;
  QByteArray m_buffer;
};

class SandboxMalformedTest : public ::testing::Test {
 protected:
  // Each test gets its own server; a listen that returns 0 fails the test before it sends
  // anything.
  void SetUp() override { ASSERT_NE(server.listen(), 0); }

  // Opens a fresh connection per request and drops it on return, so one case's framing fault
  // cannot reach the next.
  RawAnswer once(const QByteArray& request) {
    RawClient c(server.port());
    return c.exchange(request);
  }
  // The seeded customer still logs in, on a fresh connection.
  void stillServes(const char* after) {
    // A correctly signed login must still get result 0 after the malformed traffic, which shows
    // the server both keeps serving and kept the seeded customer.
    const RawAnswer a = once(postForm("Login", form(signedFields(login()))));
    EXPECT_EQ(a.status, 200) << after;
    EXPECT_EQ(a.result(), 0) << after << ": " << a.body.left(200).toStdString();
  }

  SandboxServer server;
};

TEST_F(SandboxMalformedTest, BadFormsAreRefusedWithAClearJsonAnswer) {
  // Used only by the last case, a signed form sent to the upload path, which must fail on its
  // content type rather than on its signature.
  const QByteArray signedLogin = form(signedFields(login()));
  constexpr int kSign = SandboxServer::kResultSignFailed;
  constexpr int kType = SandboxServer::kResultBadContentType;
  struct Case {
    const char* name;
    QByteArray request;
    int status;  // the HTTP status
    int result;  // the refusal's `result`
  } cases[] = {
      {"no sign", postForm("Login", form(login())), 200, kSign},
      {"wrong sign", postForm("Login", form(login()) + "&sign=0123456789abcdef0123456789abcdef"), 200, kSign},
      {"sign of other fields", postForm("Login", form(login()) + "&sign=" + sandbox::md5HexUtf8("c2").toLatin1()), 200,
       kSign},
      {"broken percent-encoding", postForm("Login", "username=%zz138%4&password=%&c=%%2&sign=%g0"), 200, kSign},
      {"invalid UTF-8", postForm("Login", "username=%ff%fe%80&password=%c3%28&sign=%ed%a0%80"), 200, kSign},
      {"signed invalid UTF-8",
       postForm("Login", form(signedFields({{"username", QString::fromUtf8("\xff\xfe")}, {"password", kAbc123Md5}}))),
       200, SandboxServer::kResultFailed},
      {"only separators", postForm("Login", "&&&==&=&"), 200, kSign},
      {"empty body", postForm("Login", ""), 200, kSign},
      {"multipart without boundary",
       post("/file/upload/headimage", "multipart/form-data", multipart("b0", {{"ui", "10086"}}, "x")), 200, kSign},
      {"multipart with another boundary",
       post("/file/upload/headimage", "multipart/form-data; boundary=zz", multipart("b0", {{"ui", "10086"}}, "x")), 200,
       kSign},
      {"multipart cut short",
       post("/file/upload/headimage", "multipart/form-data; boundary=b0",
            multipart("b0", {{"ui", "10086"}}, "x").chopped(12)),
       200, kSign},
      {"multipart part without headers",
       post("/file/upload/headimage", "multipart/form-data; boundary=b0", "--b0\r\nno headers here\r\n--b0--\r\n"), 200,
       kSign},
      {"form sent to the upload", post("/file/upload/headimage", "application/x-www-form-urlencoded", signedLogin), 415,
       kType},
  };
  for (const auto& c : cases) {
    const RawAnswer a = once(c.request);
    EXPECT_EQ(a.status, c.status) << c.name;
    // ASSERT, not EXPECT: the next two checks read the JSON, so a non-JSON answer stops the test
    // here.
    ASSERT_TRUE(a.isJsonObject()) << c.name << ": " << a.body.left(200).toStdString();
    EXPECT_EQ(a.result(), c.result) << c.name;
    EXPECT_FALSE(a.json().value("message").toString().isEmpty()) << c.name;
  }
  // Nothing of it changed the customers.
  EXPECT_TRUE(server.isRegistered(kMobile));
  EXPECT_EQ(server.passwordMd5Of(kMobile), kAbc123Md5);
  stillServes("bad forms");
}

TEST_F(SandboxMalformedTest, WhatIsNotHttpIsAnsweredAndClosedAndOthersAreStillServed) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int status;   // the answer's HTTP status
    bool closes;  // the connection is closed after it
  } cases[] = {
      {"garbage line", "GARBAGE\r\n\r\n", 400, true},
      {"binary", QByteArray("\x00\xff\x13\x37\r\n\r\n", 8), 400, true},
      {"unknown method", "BREW /api/Login/interface HTTP/1.1\r\nHost: x\r\n\r\n", 404, false},
      {"negative length", "POST /api/Login/interface HTTP/1.1\r\nContent-Length: -5\r\n\r\nabc", 400, true},
      {"header without colon", "POST /api/Login/interface HTTP/1.1\r\nthis is no header\r\n\r\n", 400, true},
      {"path with a line break", "GET /pages/a%0D%0AX:%20y HTTP/1.1\r\nHost: x\r\n\r\n", 404, false},
  };
  for (const auto& c : cases) {
    RawClient client(server.port());
    // A 3 s cap keeps a case that gets neither an answer nor a close from taking the default 5 s.
    const RawAnswer a = client.exchange(c.bytes, 3000);
    EXPECT_EQ(a.status, c.status) << c.name;
    // The close may arrive together with the answer or just after it, so both are accepted.
    if (c.closes)
      EXPECT_TRUE(a.closed || client.closedWithin(3000)) << c.name;
    else
      EXPECT_TRUE(client.connected()) << c.name;
  }
  stillServes("not HTTP");
}

TEST_F(SandboxMalformedTest, HalfSentRequestsAndManyIdleConnectionsDoNotStopOthers) {
  // Headers that promise a body that never comes, and a request line cut short.
  RawClient halfBody(server.port());
  // The head declares 1000 bytes, but only the 11 bytes of "username=13" follow.
  halfBody.send(
      "POST /api/Login/interface HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 1000\r\n\r\nusername=13");
  RawClient halfHead(server.port());
  halfHead.send("POST /api/Login/inter");
  // Many connections that never say anything.
  std::vector<std::unique_ptr<RawClient>> idle;
  // 200 silent connections; the bound below allows some of them not to reach the connected state.
  for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawClient>(server.port()));
  int connected = 0;
  for (const auto& c : idle) connected += c->connected();
  EXPECT_GT(connected, 150);
  // Served while the half-sent and idle connections are still open, so none of them blocks the
  // server.
  stillServes("with 200 idle connections");
  // The half-sent one completes later and is then answered as any other.
  halfBody.send(QByteArray(1000 - 11, 'x'));
  const RawAnswer late = halfBody.answer();
  EXPECT_EQ(late.status, 200);
  EXPECT_EQ(late.result(), SandboxServer::kResultSignFailed);  // not signed
  // Destroying the clients closes their sockets; the server must then still serve.
  idle.clear();
  stillServes("after the idle connections went");
}

TEST_F(SandboxMalformedTest, IdleAndHalfSentConnectionsAreClosedAfterTheIdleTime) {
  // At 200 ms, both the silent connection and the one stuck mid-body must be closed well within
  // the 3 s waits below.
  server.setIdleTimeoutMs(200);
  RawClient silent(server.port());
  RawClient halfBody(server.port());
  halfBody.send("POST /api/Login/interface HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nusername=13");
  EXPECT_TRUE(silent.closedWithin(3000));
  EXPECT_TRUE(halfBody.closedWithin(3000));
  stillServes("after the idle time");
}

TEST_F(SandboxMalformedTest, SignedFormWithAnotherContentTypeIsRefused) {
  const QByteArray body = form(signedFields(login()));
  // An empty type sends no Content-Type header at all; a multipart type on a form body is refused
  // the same way, with 415.
  for (const QByteArray& type : {QByteArray("text/plain"), QByteArray(), QByteArray("application/json"),
                                 QByteArray("multipart/form-data; boundary=b0")}) {
    const RawAnswer a = once(postForm("Login", body, type));
    EXPECT_EQ(a.status, 415) << type.toStdString();
    ASSERT_TRUE(a.isJsonObject()) << type.toStdString();
    EXPECT_EQ(a.result(), SandboxServer::kResultBadContentType) << type.toStdString();
    EXPECT_FALSE(a.json().value("message").toString().isEmpty()) << type.toStdString();
  }
  stillServes("other content types");
}

TEST_F(SandboxMalformedTest, LargeBodiesAndManyUploadsStayWithinAMemoryBound) {
  // A long-running sandbox keeps no records (as the program does).
  QObject::connect(&server, &SandboxServer::requestReceived, &server, [this] { server.clearRequests(); });
  const QByteArray picture(2 * 1024 * 1024, '\x5a');
  auto upload = [&](const QByteArray& file) {
    // The signature covers only ui and c; the file part is added after signing.
    Fields fields = {{QStringLiteral("ui"), server.userIdOf(kMobile)}, {QStringLiteral("c"), QStringLiteral("2")}};
    fields = signedFields(fields);
    QList<QPair<QByteArray, QByteArray>> parts;
    for (const auto& f : fields) parts.append({f.first.toUtf8(), f.second.toUtf8()});
    return once(post("/file/upload/headimage", "multipart/form-data; boundary=b0", multipart("b0", parts, file)));
  };
  // Warm up (first allocations of the HTTP front and the sandbox), then measure.
  upload(picture);
  const qint64 before = residentBytes();
  // Each picture is within the upload bound: taken.
  ASSERT_LT(picture.size(), SandboxServer::kUploadBodyLimit);
  // 30 uploads of 2 MiB each make the 60 MB the bound below is compared with.
  for (int i = 0; i < 30; ++i) {
    const RawAnswer a = upload(picture);
    ASSERT_EQ(a.status, 200) << i;
    ASSERT_EQ(a.result(), 0) << i << ": " << a.body.left(200).toStdString();
  }
  // One large form body too, past the form bound: refused from its headers.
  const RawAnswer big = once(postForm("Login", "username=" + QByteArray(8 * 1024 * 1024, '1') + "&sign=x"));
  EXPECT_EQ(big.status, 413);
  const qint64 grown = residentBytes() - before;
  // 60 MB of pictures went in; what is kept must stay well below that. Under
  // AddressSanitizer freed memory is held back on purpose (its quarantine),
  // so the resident size says nothing there; the leak check covers that run.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(grown, 40LL * 1024 * 1024) << "grew by " << grown / 1024 / 1024 << " MB";
#else
  (void)grown;
#endif
  stillServes("after the uploads");
}

}  // namespace

namespace {

// A request that must never get an answer of its own: it rides in a body.
const QByteArray kSmuggled = "GET /pages/smuggled.html HTTP/1.1\r\nHost: x\r\n\r\n";

// Builds a POST head with a form content type. Each extra header must end in CRLF, because the
// function only adds the blank line that closes the head.
QByteArray head(const QByteArray& path, const QByteArray& headers, const QByteArray& version = "HTTP/1.1") {
  return "POST " + path + ' ' + version + "\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         headers + "\r\n";
}

class SandboxFramingTest : public SandboxMalformedTest {
 protected:
  // The log sink is connected after the base SetUp has made the server listen, and it collects
  // every log line for the checks on content and length.
  void SetUp() override {
    SandboxMalformedTest::SetUp();
    QObject::connect(&server, &SandboxServer::logLine, &server, [this](const QString& l) { log.append(l); });
  }
  QStringList log;
};

TEST_F(SandboxFramingTest, DoubtfulFramingIsRefusedAndTheConnectionClosed) {
  const QByteArray form = "/api/Login/interface";
  const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
  struct Case {
    const char* name;
    QByteArray request;
    int status;
  } cases[] = {
      {"negative length", head(form, "Content-Length: -5\r\n") + kSmuggled, 400},
      {"non-numeric length", head(form, "Content-Length: abc\r\n") + kSmuggled, 400},
      {"length with a sign", head(form, "Content-Length: +47\r\n") + kSmuggled, 400},
      {"overflowing length", head(form, "Content-Length: 18446744073709551617\r\n") + kSmuggled, 400},
      {"duplicated length", head(form, "Content-Length: 0\r\nContent-Length: 47\r\n") + kSmuggled, 400},
      {"length list", head(form, "Content-Length: 0, 47\r\n") + kSmuggled, 400},
      {"length and chunked", head(form, "Content-Length: 0\r\n" + chunked) + kSmuggled, 400},
      {"unknown coding", head(form, "Transfer-Encoding: gzip\r\n") + kSmuggled, 501},
      {"chunk size zz", head(form, chunked) + "zz\r\n" + kSmuggled, 400},
      {"chunk size -1", head(form, chunked) + "-1\r\n" + kSmuggled, 400},
      {"chunk size past 64 bits", head(form, chunked) + "ffffffffffffffff\r\n" + kSmuggled, 400},
      {"chunk without its line end", head(form, chunked) + "1\r\nxy\r\n0\r\n\r\n" + kSmuggled, 400},
      {"folded header", head(form, "X-A: 1\r\n Content-Length: 47\r\n") + kSmuggled, 400},
      {"header without colon", head(form, "this is no header\r\n") + kSmuggled, 400},
      {"space before colon", head(form, "Content-Length : 47\r\n") + kSmuggled, 400},
      {"request line without version", "GET /pages/eloan.png\r\n\r\n" + kSmuggled, 400},
      {"unknown major version", head(form, "Content-Length: 0\r\n", "HTTP/9.9") + kSmuggled, 505},
      {"form past its bound", head(form, "Content-Length: 209715200\r\n"), 413},
      {"chunked form past its bound", head(form, chunked) + "100001\r\n", 413},
      {"upload past its bound",
       head("/file/upload/headimage",
            "Content-Length: " + QByteArray::number(SandboxServer::kUploadBodyLimit + 1) + "\r\n"),
       413},
      {"page request with a body", "GET /pages/eloan.png HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n", 413},
      {"head past its bound", "GET /pages/eloan.png HTTP/1.1\r\nX-A: " + QByteArray(300 * 1024, 'a') + "\r\n\r\n", 431},
  };
  // Every case gets a fresh connection. After the refusal, the connection must close and no second
  // answer may come within 100 ms, so the request behind the fault is never answered.
  for (const auto& c : cases) {
    RawClient client(server.port());
    client.send(c.request);
    const RawAnswer a = client.answer(3000);
    EXPECT_EQ(a.status, c.status) << c.name;
    EXPECT_TRUE(a.closed || client.closedWithin(3000)) << c.name;
    EXPECT_EQ(client.answer(100).status, 0) << c.name << ": a second answer";
  }
  // Neither the recorded requests nor any log line may show the smuggled path.
  for (const auto& r : server.requests()) EXPECT_FALSE(r.path.contains("smuggled")) << r.path.toStdString();
  for (const QString& l : log) EXPECT_FALSE(l.contains("smuggled")) << l.toStdString();
  stillServes("framing faults");
}

TEST_F(SandboxFramingTest, WellFramedRequestsAreStillAnswered) {
  const QByteArray body = form(signedFields(login()));
  struct Case {
    const char* name;
    QByteArray request;
    int answers;
  } cases[] = {
      {"length", postForm("Login", body), 1},
      {"chunked, with extension and trailer",
       head("/api/Login/interface", "Transfer-Encoding: chunked\r\n") + QByteArray::number(body.size() - 5, 16) +
           ";x=1\r\n" + body.chopped(5) + "\r\n5\r\n" + body.right(5) + "\r\n0\r\nX-T: 1\r\n\r\n",
       1},
      {"two in a row", postForm("Login", body) + postForm("Login", body), 2},
      {"empty lines before", "\r\n" + postForm("Login", body), 1},
      {"HTTP/1.0",
       head("/api/Login/interface", "Content-Length: " + QByteArray::number(body.size()) + "\r\n", "HTTP/1.0") + body,
       1},
  };
  for (const auto& c : cases) {
    RawClient client(server.port());
    client.send(c.request);
    // Answers are read in order from one connection; "two in a row" relies on answer() keeping the
    // second answer's bytes buffered.
    for (int i = 0; i < c.answers; ++i) {
      const RawAnswer a = client.answer(3000);
      EXPECT_EQ(a.status, 200) << c.name << " #" << i;
      EXPECT_EQ(a.result(), 0) << c.name << " #" << i << ": " << a.body.left(200).toStdString();
    }
  }
}

TEST_F(SandboxFramingTest, TheLogShowsTheRealMethodAndACutPath) {
  EXPECT_EQ(once("BREW /api/Login/interface HTTP/1.1\r\nHost: x\r\n\r\n").status, 404);
  // The log line carries the method as sent, BREW, even though the request is answered as an
  // unknown path.
  EXPECT_TRUE(log.contains(QStringLiteral("BREW /api/Login/interface -> unknown path")))
      << log.join('\n').toStdString();
  const QByteArray longPath = "/pages/" + QByteArray(100 * 1024, 'p');
  EXPECT_EQ(once("GET " + longPath + " HTTP/1.1\r\nHost: x\r\n\r\n").status, 404);
  // A 100 KiB path must be cut in the log both when it is answered 404 and when the request is
  // refused for its version with 505.
  EXPECT_EQ(once("GET " + longPath + " HTTP/9.9\r\nHost: x\r\n\r\n").status, 505);
  // At least one line per request above, so the length check runs over real lines.
  ASSERT_GE(log.size(), 3);
  for (const QString& l : log) EXPECT_LT(l.size(), 400) << l.left(100).toStdString();
}

TEST_F(SandboxFramingTest, ASlowSenderIsClosedAtTheRequestDeadline) {
  // The idle timeout is far longer than the request deadline, so only the 300 ms deadline can
  // close the connection here.
  server.setIdleTimeoutMs(5000);
  server.setRequestTimeoutMs(300);
  RawClient slow(server.port());
  const QByteArray request = postForm("Login", form(signedFields(login())));
  // A byte every 20 ms keeps the idle watch content, never the deadline.
  qsizetype sent = 0;
  while (slow.connected() && sent < request.size()) {
    // At one byte per 20 ms, the 300 ms deadline falls after about 15 bytes, well under the 100
    // checked below.
    slow.send(request.mid(sent++, 1));
    testwait::until([] { return false; }, 20);
  }
  EXPECT_FALSE(slow.connected());
  EXPECT_LT(sent, 100);
  // The 408 is read from what arrived before the close.
  EXPECT_EQ(slow.answer(1000).status, 408);
  stillServes("after the slow sender");
}

TEST_F(SandboxFramingTest, OpenConnectionsAreBounded) {
  server.setMaxConnections(4);
  std::vector<std::unique_ptr<RawClient>> idle;
  // Fills the bound of 4 with connections that stay silent.
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<RawClient>(server.port()));
  // A fifth takes the place of the longest idle one.
  auto fifth = std::make_unique<RawClient>(server.port());
  // The oldest idle connection, the first one opened, is closed to make room, and the count stays
  // at 4.
  EXPECT_TRUE(idle.front()->closedWithin(3000));
  EXPECT_EQ(server.openConnections(), 4);
  EXPECT_EQ(fifth->exchange(postForm("Login", form(signedFields(login())))).result(), 0);
  // With every connection half-way through a request, a new one is refused.
  idle.clear();
  fifth.reset();
  std::vector<std::unique_ptr<RawClient>> busy;
  for (int i = 0; i < 4; ++i) {
    busy.push_back(std::make_unique<RawClient>(server.port()));
    // A request line cut short leaves each connection mid-request, so none of them counts as idle
    // and none can be evicted.
    busy.back()->send("POST /api/Login/inter");
  }
  // Waits until the server has seen all four partial requests, so the next connection finds no
  // idle one to replace.
  ASSERT_TRUE(testwait::until([&] { return server.openConnections() == 4 && server.idleConnections() == 0; }, 3000));
  RawClient refused(server.port());
  // The refused connection gets a 503 and is then closed, while the busy ones are left open.
  EXPECT_EQ(refused.answer(3000).status, 503);
  EXPECT_TRUE(refused.closedWithin(3000));
  for (const auto& b : busy) EXPECT_TRUE(b->connected());
  busy.clear();
  // stillServes needs a free slot under the bound of 4, so the test waits until the busy
  // connections are gone.
  testwait::until([&] { return server.openConnections() == 0; }, 3000);
  stillServes("after the bound");
}

}  // namespace
