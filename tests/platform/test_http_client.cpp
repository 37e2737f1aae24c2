// The HTTP form client against a local responder.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

#include "platform/network/HttpClient.h"
#include "platform/views/FirstFrame.h"
#include "platform/views/Window.h"
#include "tests/platform/local_responder.h"

using namespace lumo;
using namespace lumo::testing;

namespace {

// Points at the running test's log only between SetUp and TearDown; messages outside that window
// are dropped.
QStringList* g_log = nullptr;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& msg) {
  if (g_log) g_log->append(msg);
}

// Bitwise CRC-32, as the gzip trailer needs it. 0u - (crc & 1u) is all ones when the low bit is
// set and zero otherwise, so the constant is XORed in only after shifting out a 1.
quint32 crc32(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char ch : data) {
    crc ^= quint8(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A gzip member around the raw deflate stream inside qCompress's zlib stream.
QByteArray gzip(const QByteArray& data) {
  // mid(6, size - 10) strips the 4-byte length and the 2-byte header in front and the 4-byte
  // Adler-32 behind, leaving the raw deflate stream.
  const QByteArray z = qCompress(data, 9);  // 4-byte length, 2-byte header, deflate, 4-byte Adler-32
  // A fixed ten-byte gzip member header that comes before the deflate data.
  QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  out += z.mid(6, z.size() - 6 - 4);
  auto le32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  // The trailer holds the CRC-32 of the uncompressed bytes, then their length, both little-endian.
  le32(crc32(data));
  le32(quint32(data.size()));
  return out;
}

// Records which callbacks ran and with what.
struct Outcome {
  // Counts rather than flags, so a second callback would show up as 2.
  int finished = 0, failed = 0;
  FormRequest* seen = nullptr;
  bool any() const { return finished + failed > 0; }
  void attach(FormRequest* r) {
    // The comma operator counts the call and records the request in one statement.
    r->setFinishedCallback([this](FormRequest* q) { ++finished, seen = q; });
    r->setFailedCallback([this](FormRequest* q) { ++failed, seen = q; });
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    // Routes every Qt log message to captureLog, so tests can search what the client logged; the
    // previous handler comes back in TearDown.
    previous = qInstallMessageHandler(captureLog);
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
    g_log = nullptr;
    // Undoes the lower time-out scale one test sets, so later tests wait the full time.
    FormRequest::setTimeoutScaleForTests(1.0);
  }
  QString logText() const { return log.join(QLatin1Char('\n')); }

  // Starts the request, recording into out, and runs the event loop until
  // one of its callbacks ran.
  static bool startAndWait(FormRequest& request, Outcome& out) {
    // Attaching before start() means a callback made on any later turn is caught.
    out.attach(&request);
    request.start();
    return waitUntil([&] { return out.any(); });
  }

  QStringList log;
  QtMessageHandler previous = nullptr;
};

}  // namespace

TEST(FormEncoding, EncodesUtf8AndEscapesEverythingButUnreserved) {
  struct Case {
    QList<QPair<QString, QString>> fields;
    QByteArray expected;
  } cases[] = {
      {{}, ""},
      {{{"a", "1"}}, "a=1"},
      {{{"a", "1"}, {"b", ""}, {"a", "2"}}, "a=1&b=&a=2"},
      {{{"q", "a+b&c=d"}}, "q=a%2Bb%26c%3Dd"},
      {{{"k", "x y/%?#"}}, "k=x%20y%2F%25%3F%23"},
      {{{"k", "-._~AZaz09"}}, "k=-._~AZaz09"},
      {{{QStringLiteral("名"), QStringLiteral("张三")}}, "%E5%90%8D=%E5%BC%A0%E4%B8%89"},
      {{{"a&b", "=\n"}}, "a%26b=%3D%0A"},
      // One, two, three and four UTF-8 bytes side by side; a surrogate on its
      // own goes as QString::toUtf8() gives it ("?").
      {{{"k", QStringLiteral("a\u00e9\u4e2d\U0001F600z")}}, "k=a%C3%A9%E4%B8%AD%F0%9F%98%80z"},
      {{{"k", QString(QChar(0xD83D)) + "x" + QChar(0xDE00)}}, "k=%3Fx%3F"},
      {{{"k", QStringLiteral("\u007f\u0080\u07ff\u0800\uffff")}}, "k=%7F%C2%80%DF%BF%E0%A0%80%EF%BF%BF"},
  };
  // The expected bytes are printed on failure to name the case.
  for (const Case& c : cases) EXPECT_EQ(FormRequest::encodeForm(c.fields), c.expected) << c.expected.constData();
}

TEST(TransportRule, LoopbackCleartextOnlyAndHttpsAnywhere) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8723/api/Login/interface", true},
      {"http://127.8.9.10/x", true},
      {"http://localhost/x", true},
      {"http://LocalHost./x", true},
      {"http://[::1]:80/x", true},
      {"https://example.com/x", true},
      {"HTTPS://example.com/x", true},
      {"http://example.com/x", false},
      {"http://10.0.0.1/x", false},
      {"http://192.168.1.1/x", false},
      {"http://128.0.0.1/x", false},
      {"http://127.0.0.1.example.com/x", false},
      {"http://localhost.example.com/x", false},
      {"http://[::2]/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"/relative/path", false},
  };
  for (const Case& c : cases) {
    QString why;
    EXPECT_EQ(transportAllowed(QUrl(QString::fromUtf8(c.url)), &why), c.allowed) << c.url;
    // A reason is written exactly when the address is refused.
    EXPECT_EQ(why.isEmpty(), c.allowed) << c.url;
  }
}

TEST_F(HttpClientTest, PostsFieldsInOrderWithRepeatsAsUtf8) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::ok("{\"result\":0}", "application/json"); });
  FormRequest request(QUrl(server.url("/api/Login/interface")));
  const QList<QPair<QString, QString>> fields = {
      {"mobile", "13800138000"}, {"name", QStringLiteral("张三 丰")}, {"mobile", "second"}, {"x", "a+b&c=d"}};
  for (const auto& [n, v] : fields) request.addField(n, v);
  // fields() keeps the order and the repeated names as they were added.
  EXPECT_EQ(request.fields(), fields);
  Outcome out;
  out.attach(&request);
  request.start();
  ASSERT_TRUE(waitUntil([&] { return out.any(); }));

  EXPECT_EQ(out.finished, 1);
  EXPECT_EQ(out.failed, 0);
  EXPECT_EQ(out.seen, &request);
  EXPECT_TRUE(request.isFinished());
  EXPECT_EQ(request.httpStatus(), 200);
  EXPECT_EQ(request.responseData(), "{\"result\":0}");

  ASSERT_EQ(server.requests().size(), 1);
  const ReceivedRequest& got = server.requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/api/Login/interface");
  EXPECT_EQ(got.headers.value("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
  // The client asks for gzip, which is why the gzip test's answer must be decoded.
  EXPECT_TRUE(got.headers.value("accept-encoding").contains("gzip"));
  // A space goes as %20, not '+', and non-ASCII text goes as percent-escaped UTF-8.
  EXPECT_EQ(got.body, "mobile=13800138000&name=%E5%BC%A0%E4%B8%89%20%E4%B8%B0&mobile=second&x=a%2Bb%26c%3Dd");
  // A form decoder gets the same fields back, in order.
  QList<QPair<QString, QString>> decoded;
  // fromLatin1 is enough because the escaped body is plain ASCII.
  for (const auto& [n, v] : QUrlQuery(QString::fromLatin1(got.body)).queryItems(QUrl::FullyDecoded))
    decoded.append({n, v});
  EXPECT_EQ(decoded, fields);
}

TEST_F(HttpClientTest, MultipartCarriesTextFieldsThenTheFilePart) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::ok("ok"); });
  FormRequest request(QUrl(server.url("/file/upload/headimage")));
  request.addField("a", "1");
  request.addField("a", QStringLiteral("二"));
  // The file bytes hold a NUL, CR LF and a boundary-like "--x", to show the file part goes out
  // unchanged; the explicit length of 11 keeps the NUL.
  const QByteArray bytes("\xFF\xD8\x00\r\n--x\r\n\xFF\xD9", 11);
  request.setFile("ID_A", bytes, "avatar.jpg", "image/jpeg");
  request.setTimeoutMs(20000);
  EXPECT_TRUE(request.hasFile());
  Outcome out;
  out.attach(&request);
  request.start();
  ASSERT_TRUE(waitUntil([&] { return out.any(); }));
  EXPECT_EQ(out.finished, 1);

  ASSERT_EQ(server.requests().size(), 1);
  const ReceivedRequest& got = server.requests()[0];
  const QByteArray type = got.headers.value("content-type");
  ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.constData();
  EXPECT_EQ(QString::fromLatin1(type), request.contentType());
  // The delimiter is "--" followed by the boundary taken from the header.
  const QByteArray b = "--" + type.mid(type.indexOf('=') + 1);
  // Text parts first, in the order they were added, then the file part with its filename and
  // Content-Type, then the closing delimiter with "--" after it.
  const QByteArray expected = b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" + b +
                              "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n" + QStringLiteral("二").toUtf8() +
                              "\r\n" + b +
                              "\r\nContent-Disposition: form-data; name=\"ID_A\"; filename=\"avatar.jpg\"\r\n"
                              "Content-Type: image/jpeg\r\n\r\n" +
                              bytes + "\r\n" + b + "--\r\n";
  EXPECT_EQ(got.body, expected);
}

TEST_F(HttpClientTest, AnyHttpStatusReachesFinishedWithItsBody) {
  // Qt reports some statuses as errors of its own (400 and 418 as invalid
  // operations, 407 as a proxy error, a 3xx without Location as an unknown
  // protocol); they are answers all the same.
  for (const int status : {500, 404, 403, 201, 400, 401, 407, 418, 429, 503, 302}) {
    // A new responder for each status, so the requests of one status never reach the responder of
    // another.
    LocalResponder server([status](const ReceivedRequest&) { return Answer::withStatus(status, "<html>err</html>"); });
    FormRequest request(QUrl(server.url("/api/X/interface")));
    Outcome out;
    out.attach(&request);
    request.start();
    ASSERT_TRUE(waitUntil([&] { return out.any(); })) << status;
    EXPECT_EQ(out.finished, 1) << status;
    EXPECT_EQ(out.failed, 0) << status;
    EXPECT_EQ(request.httpStatus(), status);
    // A 3xx answer that names no target ends before its body is read.
    if (status != 302) {
      EXPECT_EQ(request.responseData(), "<html>err</html>") << status;
    }
  }
}

TEST_F(HttpClientTest, AnswersOfEverySizeArriveWhole) {
  // Around the 16 KiB steps the answer is read in, and well past them.
  for (const int size : {0, 1, 16383, 16384, 16385, 65536, 65537, 300001}) {
    // (i*7) % 26 alone repeats every 26 bytes; adding i / 251 shifts the pattern every 251 bytes,
    // so a chunk delivered twice or out of place would not match.
    QByteArray body(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) body[i] = char('a' + (i * 7 + i / 251) % 26);
    // The body is captured by value into each size's own responder.
    LocalResponder server([body](const ReceivedRequest&) { return Answer::ok(body); });
    FormRequest request(QUrl(server.url("/api/X/interface")));
    Outcome out;
    ASSERT_TRUE(startAndWait(request, out)) << size;
    EXPECT_EQ(out.finished, 1) << size;
    EXPECT_EQ(request.responseData().size(), size);
    // EXPECT_TRUE keeps a failure from printing bodies of up to 300 KB.
    EXPECT_TRUE(request.responseData() == body) << size;
  }
}

TEST_F(HttpClientTest, GzipAnswerIsDecoded) {
  // Repeating the text twenty times gives gzip something to compress.
  const QByteArray text = QStringLiteral("{\"result\":0,\"message\":\"成功\"}").repeated(20).toUtf8();
  LocalResponder server([&](const ReceivedRequest&) {
    Answer a = Answer::ok(gzip(text), "application/json");
    // The Content-Encoding header is what tells the client to decode the gzip bytes.
    a.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    return a;
  });
  FormRequest request(QUrl(server.url("/api/X/interface")));
  Outcome out;
  out.attach(&request);
  request.start();
  ASSERT_TRUE(waitUntil([&] { return out.any(); }));
  EXPECT_EQ(out.finished, 1);
  EXPECT_EQ(request.responseData(), text);
}

TEST_F(HttpClientTest, RedirectIsFollowed) {
  LocalResponder server(
      [](const ReceivedRequest& r) { return r.path == "/old" ? Answer::redirect("/new") : Answer::ok("moved here"); });
  FormRequest request(QUrl(server.url("/old")));
  request.addField("a", "1");
  Outcome out;
  out.attach(&request);
  request.start();
  ASSERT_TRUE(waitUntil([&] { return out.any(); }));
  EXPECT_EQ(out.finished, 1);
  EXPECT_EQ(request.responseData(), "moved here");
  // One request to /old and one to the target it was sent to.
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[1].path, "/new");
}

TEST_F(HttpClientTest, A307Or308PostsTheSameBodyToTheNewAddressOnce) {
  for (const int status : {307, 308}) {
    LocalResponder server([status](const ReceivedRequest& r) {
      return r.path == "/old" ? Answer::redirect("/new", status) : Answer::ok("moved here");
    });
    FormRequest request(QUrl(server.url("/old")));
    request.addField("mobile", QStringLiteral("张 13800138000"));
    Outcome out;
    ASSERT_TRUE(startAndWait(request, out)) << status;
    // Spinning after the callback shows that no third request or second callback comes later.
    spin();
    EXPECT_EQ(out.finished, 1) << status;
    EXPECT_EQ(out.failed, 0) << status;
    EXPECT_EQ(request.responseData(), "moved here");
    ASSERT_EQ(server.requests().size(), 2) << status;
    const ReceivedRequest& moved = server.requests()[1];
    EXPECT_EQ(moved.method, "POST");
    EXPECT_EQ(moved.path, "/new");
    EXPECT_EQ(moved.body, server.requests()[0].body);
    // The body that was sent again equals the form encoding of the request's own fields.
    EXPECT_EQ(moved.body, FormRequest::encodeForm(request.fields()));
    EXPECT_EQ(moved.headers.value("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
  }
}

TEST_F(HttpClientTest, RedirectToCleartextRemoteHostFails) {
  for (const int status : {302, 307}) {
    log.clear();
    LocalResponder server(
        [status](const ReceivedRequest&) { return Answer::redirect("http://example.invalid/steal", status); });
    FormRequest request(QUrl(server.url("/old")));
    Outcome out;
    ASSERT_TRUE(startAndWait(request, out)) << status;
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.finished, 0);
    // Refused by the transport rule, not by a failed look-up of the host.
    EXPECT_TRUE(request.errorString().contains("refused")) << request.errorString().toStdString();
    EXPECT_TRUE(request.errorString().contains("example.invalid")) << request.errorString().toStdString();
    // The log line names the refused address.
    EXPECT_TRUE(logText().contains("refused: http://example.invalid/steal")) << logText().toStdString();
    // Only the request to /old reached the server; the redirect target was never contacted.
    EXPECT_EQ(server.requests().size(), 1);
  }
}

TEST_F(HttpClientTest, SilentServerTimesOutIntoFailed) {
  // The scale shrinks only the wait that is in effect.
  FormRequest::setTimeoutScaleForTests(0.005);  // 10 s becomes 50 ms
  LocalResponder server([](const ReceivedRequest&) { return Answer::silent(); });
  FormRequest request(QUrl(server.url("/api/X/interface")));
  // The reported time-out is still the unscaled default.
  EXPECT_EQ(request.timeoutMs(), FormRequest::defaultTimeoutMs());
  EXPECT_EQ(FormRequest::defaultTimeoutMs(), 10000);
  Outcome out;
  out.attach(&request);
  request.start();
  ASSERT_TRUE(waitUntil([&] { return out.any(); }));
  EXPECT_EQ(out.failed, 1);
  EXPECT_EQ(out.finished, 0);
  EXPECT_TRUE(request.errorString().contains("timed out"));
  // With no answer there is no status, so httpStatus() stays 0.
  EXPECT_EQ(request.httpStatus(), 0);
}

// Answers at its own pace: the path says how. "/silent" never answers;
// "/stall" sends the head and two of ten body bytes, then nothing; "/trickle"
// sends a 16-byte body one byte every 50 ms; "/late" answers in full after
// 600 ms.
class PacedResponder : public QObject {
 public:
  // Sockets are parented to the responder and never deleted on disconnect, so they live as long as
  // it does.
  PacedResponder() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = m_server.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
      }
    });
  }
  QUrl url(const char* path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)));
  }

 private:
  void onData(QTcpSocket* s) {
    QByteArray& buf = m_buffers[s];
    buf += s->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    // Searches a lower-cased copy; for this ASCII head the offsets are the same as in buf.
    const qsizetype lengthAt = buf.toLower().indexOf("content-length:");
    if (headEnd < 0 || lengthAt < 0) return;
    // 15 is the length of "content-length:"; the value runs from there to the next '\r'.
    const int length = buf.mid(lengthAt + 15, buf.indexOf('\r', lengthAt) - lengthAt - 15).trimmed().toInt();
    if (buf.size() < headEnd + 4 + length) return;
    // The path is the text between the first and second spaces of the request line.
    const QByteArray path =
        buf.mid(buf.indexOf(' ') + 1, buf.indexOf(' ', buf.indexOf(' ') + 1) - buf.indexOf(' ') - 1);
    // Clearing the buffer keeps later reads on this socket from parsing the same request again.
    buf.clear();
    auto head = [](int bodyLength) {
      return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bodyLength) + "\r\nConnection: close\r\n\r\n";
    };
    // A path that matches no branch, such as /silent, gets nothing written.
    if (path == "/stall") {
      s->write(head(10) + "ab");
    } else if (path == "/late") {
      // With the socket as context, the timer does not fire once the socket is gone.
      QTimer::singleShot(600, s, [s, head] { s->write(head(4) + "late"); });
    } else if (path == "/trickle") {
      s->write(head(16));
      auto* tick = new QTimer(s);
      // sent walks from 'a' to 'p'; the timer stops after the sixteenth byte, matching head(16).
      connect(tick, &QTimer::timeout, s, [s, tick, sent = 0]() mutable {
        s->write(QByteArray(1, char('a' + sent)));
        if (++sent == 16) tick->stop();
      });
      tick->start(50);
    }
  }

  QTcpServer m_server;
  QHash<QTcpSocket*, QByteArray> m_buffers;
};

TEST_F(HttpClientTest, TimeOutCountsFromTheLastByteThatMovedWithEachRequestsOwnValue) {
  // All at once: requests with different time-outs share the watch on stalls.
  struct Case {
    const char* path;
    int timeoutMs;
    bool answered;
    QByteArray body;
  } cases[] = {
      {"/late", 4000, true, "late"},                // goes out first and outlives the short time-outs after it
      {"/trickle", 400, true, "abcdefghijklmnop"},  // 800 ms in all, a byte every 50 ms
      {"/silent", 150, false, {}},
      {"/stall", 150, false, {}},
  };
  PacedResponder server;
  std::vector<std::unique_ptr<FormRequest>> requests;
  std::vector<Outcome> outs(std::size(cases));
  // /trickle takes 800 ms in all but moves a byte every 50 ms, well inside its 400 ms, so it must
  // finish; -1 marks a request that has not ended yet.
  std::vector<qint64> endedAfter(std::size(cases), -1);
  QElapsedTimer clock;
  clock.start();
  for (size_t i = 0; i < std::size(cases); ++i) {
    requests.push_back(std::make_unique<FormRequest>(server.url(cases[i].path)));
    requests[i]->setTimeoutMs(cases[i].timeoutMs);
    requests[i]->addField("k", "v");
    // Records milliseconds since the first start, which is what the time checks below compare.
    requests[i]->setFinishedCallback([&, i](FormRequest*) { ++outs[i].finished, endedAfter[i] = clock.elapsed(); });
    requests[i]->setFailedCallback([&, i](FormRequest*) { ++outs[i].failed, endedAfter[i] = clock.elapsed(); });
    requests[i]->start();
  }
  ASSERT_TRUE(
      waitUntil([&] { return std::all_of(outs.begin(), outs.end(), [](const Outcome& o) { return o.any(); }); }));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path);
    EXPECT_EQ(outs[i].finished, c.answered ? 1 : 0);
    EXPECT_EQ(outs[i].failed, c.answered ? 0 : 1);
    if (c.answered) {
      EXPECT_EQ(requests[i]->responseData(), c.body);
    } else {
      EXPECT_EQ(requests[i]->errorString(), "The request timed out");
      EXPECT_GE(endedAfter[i], c.timeoutMs);    // never before its own time-out,
      EXPECT_LT(endedAfter[i], endedAfter[0]);  // nor held up by a longer one out before it
    }
  }
}

TEST_F(HttpClientTest, DroppedConnectionAndRefusedConnectionReachFailed) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::drop(); });
  QTcpServer closed;
  // Listening and then closing leaves a port with nothing behind it, so a connection to it is
  // refused.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
  closed.close();
  for (const QString& url : {server.url("/api/X/interface"), closedUrl}) {
    FormRequest request{QUrl(url)};
    Outcome out;
    out.attach(&request);
    request.start();
    ASSERT_TRUE(waitUntil([&] { return out.any(); })) << url.toStdString();
    // Spinning after the failure shows that no second callback follows.
    spin();
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.finished, 0);
    EXPECT_FALSE(request.errorString().isEmpty());
  }
  // The server read the form and closed: the form is not sent again.
  EXPECT_EQ(server.requests().size(), 1);
}

// Each address is refused by the transport rule without any request being sent.
TEST_F(HttpClientTest, RefusedAddressesFailOnALaterTurnWithALogLine) {
  for (const char* address :
       {"http://example.invalid/api/Login/interface", "http://10.1.2.3/x", "ftp://127.0.0.1/x", "file:///etc/passwd"}) {
    log.clear();
    FormRequest request{QUrl(QString::fromUtf8(address))};
    Outcome out;
    out.attach(&request);
    request.start();
    EXPECT_FALSE(out.any()) << address;  // never inside start()
    ASSERT_TRUE(waitUntil([&] { return out.any(); })) << address;
    EXPECT_EQ(out.failed, 1) << address;
    EXPECT_EQ(out.finished, 0) << address;
    // The expected text uses the display form of the URL, as the error and log lines show it.
    const QString shown = QUrl(QString::fromUtf8(address)).toDisplayString();
    EXPECT_TRUE(request.errorString().contains("refused: " + shown)) << request.errorString().toStdString();
    EXPECT_TRUE(logText().contains("refused: " + shown)) << logText().toStdString();
  }
}

TEST_F(HttpClientTest, LogNamesTheAddressButNoFieldValues) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::ok("body-secret-answer"); });
  // Possible secrets sit in the query, in a field's name and value, and in the answer.
  FormRequest request(QUrl(server.url("/api/Login/interface?token=query-secret")));
  request.addField("password", "pw-secret-123");
  Outcome out;
  out.attach(&request);
  request.start();
  ASSERT_TRUE(waitUntil([&] { return out.any(); }));
  // The log names the address without its query.
  EXPECT_TRUE(logText().contains(server.url("/api/Login/interface"))) << logText().toStdString();
  for (const char* secret : {"pw-secret-123", "password", "query-secret", "body-secret-answer"})
    EXPECT_FALSE(logText().contains(QLatin1String(secret))) << secret;
}

TEST_F(HttpClientTest, CancelBeforeTheAnswerCallsNothing) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::ok("late"); });
  FormRequest first(QUrl(server.url("/a")));
  Outcome out;
  out.attach(&first);
  first.start();
  // Cancelled right after start(), before any answer can arrive.
  first.cancel();
  EXPECT_TRUE(first.isCancelled());
  // A refused request cancelled before its failure is reported: nothing either.
  FormRequest refused(QUrl("http://example.invalid/x"));
  // A refused request's failure is reported on a later turn, so cancelling now still comes first.
  Outcome refusedOut;
  refusedOut.attach(&refused);
  refused.start();
  refused.cancel();
  // A later request through the same client completes; by then the first is over.
  FormRequest probe(QUrl(server.url("/b")));
  // The probe finishing shows the event loop has run long enough for the first request to be over.
  Outcome probeOut;
  probeOut.attach(&probe);
  probe.start();
  ASSERT_TRUE(waitUntil([&] { return probeOut.any(); }));
  spin();
  EXPECT_FALSE(out.any());
  EXPECT_FALSE(refusedOut.any());
  EXPECT_FALSE(first.isFinished());
  // Callbacks set after a cancel do not run either.
  out.attach(&first);
  // Attaching the callbacks again and starting again after a cancel must not bring a request back
  // to life.
  first.start();
  spin();
  EXPECT_FALSE(out.any());
}

TEST_F(HttpClientTest, CancelAfterTheAnswerArrivedButBeforeDeliveryCallsNothing) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::ok("arrived"); });
  FormRequest request(QUrl(server.url("/a")));
  Outcome out;
  out.attach(&request);
  // The manager learns of the finished reply before the request does: cancel
  // right there, when the bytes are in but not yet handed over.
  bool cancelledThere = false;
  auto c = QObject::connect(sharedNetworkManager(), &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
    EXPECT_EQ(reply->readAll(), "arrived");
    request.cancel();
    cancelledThere = true;
  });
  request.start();
  ASSERT_TRUE(waitUntil([&] { return cancelledThere; }));
  // Disconnected so the connection to the shared manager does not reach into later tests.
  QObject::disconnect(c);
  spin();
  EXPECT_FALSE(out.any());
  EXPECT_FALSE(request.isFinished());
}

TEST_F(HttpClientTest, ExactlyOneCallbackAndTheRequestMayBeDeletedInIt) {
  LocalResponder server([](const ReceivedRequest&) { return Answer::ok("x"); });
  auto* request = new FormRequest(QUrl(server.url("/a")));
  int calls = 0;
  QPointer<FormRequest> watch(request);
  // Deleting the request inside its own callback must be allowed; the QPointer confirms it is
  // gone.
  request->setFinishedCallback([&](FormRequest* r) {
    ++calls;
    delete r;
  });
  request->setFailedCallback([&](FormRequest*) { ++calls; });
  request->start();
  // The second start() neither sends a second request nor brings a second callback.
  request->start();  // a second start does nothing
  ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
  spin();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(server.requests().size(), 1);
}

// Leaving a screen cancels (or deletes) its request while the server works on
// it; the next screen's request must still get through, on whatever
// connection the client picks: tearing the cancelled request's connection
// down under its answer took a request already handed to it along, lost
// without reaching the server.
TEST_F(HttpClientTest, ARequestRightAfterACancelledOneGetsThrough) {
  LocalResponder server([](const ReceivedRequest& r) {
    // /busy0 never answers and /busy1 answers "late", so a cancel can land either before any
    // answer or with one on its way.
    if (r.path.startsWith("/busy")) return r.path.endsWith("0") ? Answer::silent() : Answer::ok("late");
    return Answer::ok("next");
  });
  // The server silent, or its answer on the way; the request cancelled or deleted.
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    // i % 4 == 0 is silent and cancelled; the other even i are answered and deleted; odd i are
    // answered and cancelled. Over 24 rounds that is 6, 6 and 12.
    const bool silent = i % 4 == 0, deleted = i % 2 == 0 && !silent;
    auto busy = std::make_unique<FormRequest>(QUrl(server.url(QStringLiteral("/busy%1").arg(silent ? 0 : 1))));
    Outcome busyOut;
    busyOut.attach(busy.get());
    const int before = server.requests().size(), answered = server.answered();
    busy->start();
    // Waits until the server holds the request and, unless it is silent, has answered it, so the
    // cancel comes while the answer is in flight.
    ASSERT_TRUE(
        waitUntil([&] { return server.requests().size() > before && (silent || server.answered() > answered); }));
    if (deleted)
      busy.reset();
    else
      busy->cancel();
    FormRequest next(QUrl(server.url(QStringLiteral("/next%1").arg(i))));
    Outcome out;
    ASSERT_TRUE(startAndWait(next, out));
    EXPECT_EQ(out.finished, 1) << next.errorString().toStdString();
    spin();
    // The cancelled or deleted request has still run no callback.
    EXPECT_FALSE(busyOut.any());
  }
}

TEST_F(HttpClientTest, RequestsStartedBeforeTheFirstFrameArePostedOnceWhenItIsShownOrASecondLater) {
  LocalResponder server([](const ReceivedRequest& r) { return Answer::ok(r.body); });
  // Clears the first-frame state; registering a callback then makes the frame pending again.
  forgetFirstFrameForTests();
  afterFirstFrame([] {});  // the program waits for its first frame from its start
  ASSERT_TRUE(firstFramePending());
  // No frame comes: posted a second later all the same.
  FormRequest late(QUrl(server.url("/late")));
  late.addField("n", "1");
  Outcome lateOut;
  lateOut.attach(&late);
  QElapsedTimer clock;
  clock.start();
  late.start();
  ASSERT_TRUE(waitUntil([&] { return lateOut.any(); }));
  // Posted about a second later with no frame; the 900 ms bound leaves room for timer slack.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_EQ(lateOut.finished, 1);
  ASSERT_TRUE(firstFramePending());

  // Posted with the first frame, each body once; a request cancelled before it, never.
  FormRequest early(QUrl(server.url("/early")));
  early.addField("n", "2");
  Outcome earlyOut, cancelledOut;
  earlyOut.attach(&early);
  early.start();
  FormRequest cancelled(QUrl(server.url("/cancelled")));
  cancelledOut.attach(&cancelled);
  cancelled.start();
  cancelled.cancel();
  // After spinning, only /late has reached the server; /early is still held.
  spin();
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_FALSE(earlyOut.any());
  Window::instance().show();
  ASSERT_TRUE(waitUntil([&] { return !firstFramePending(); }));
  ASSERT_TRUE(waitUntil([&] { return earlyOut.any(); }));
  // early started after at least 900 ms, so under 1900 ms shows it went with the frame, not on its
  // own one-second fallback.
  EXPECT_LT(clock.elapsed(), 1900);
  spin();
  EXPECT_EQ(earlyOut.finished, 1);
  // The responder echoes the body, so the form went out exactly once, as "n=2".
  EXPECT_EQ(early.responseData(), "n=2");
  EXPECT_FALSE(cancelledOut.any());
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[1].path, "/early");
  // Past the first frame a request goes at once.
  FormRequest after(QUrl(server.url("/after")));
  Outcome afterOut;
  ASSERT_TRUE(startAndWait(after, afterOut));
  EXPECT_EQ(afterOut.finished, 1);
  // Resets the window shown above, so later tests do not start with the first frame already shown.
  Window::reset();
}
