// The signed request against a bare post of the same body.
//
//   bench_request [pairs]      (default 2000 pairs, after 200 for warming up)
//
// Each pair runs (a) a request as a screen makes it: MyRequest with 20 fields
// of its own, common fields, sign, form encoding, the POST to the in-process
// sandbox and the answer in the finish callback; and (b) a bare
// QNetworkAccessManager post of the same signed body to the same sandbox. The
// two alternate which goes first, so that drift of a shared machine falls on
// both. Reported: medians of wall time and of the process's CPU time (the
// sandbox and Qt's HTTP thread included) for each, their ratios, and the
// median of the ratios within pairs; then the build, sign and encode alone.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include "core/GloablConfig.h"
#include "core/MyRequest.h"
#include "platform/HttpClient.h"
#include "platform/Settings.h"
#include "sandbox/SandboxServer.h"


namespace {

sandbox::SandboxServer* g_server = nullptr;
const QString kInterface = QStringLiteral("Bench");

// A request as a screen builds it: 20 fields of its own, some with Chinese
// text and characters that the form encoding escapes.
MyRequest* buildRequest() {
  auto* r = new MyRequest(MyRequest::interfaceUrl(kInterface));
  for (int i = 0; i < 20; ++i) {
    const QString value = (i % 4 == 0) ? QStringLiteral("上海市浦东新区 %1 号 & 1/2").arg(i)
                                       : QStringLiteral("value-%1-13800138000").arg(i);
    r->addPostValue_forKey(value, QStringLiteral("field_%1").arg(i));
  }
  return r;
}

// Runs the event loop until done() holds; false once 10 s have passed (looked
// at whenever an event arrives).
bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Between runs, untimed: objects released with deleteLater() go now, and the
// sandbox forgets what it recorded.
void tidy() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (g_server->requests().size() > 1000) g_server->clearRequests();
}

qint64 cpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Sample {
  double wallUs = 0, cpuUs = 0;
};

// Times one run of body(), which returns false when the request failed.
bool timed(Sample* out, const std::function<bool()>& body) {
  QElapsedTimer wall;  // monotonic
  const qint64 cpu0 = cpuNow();
  wall.start();
  const bool ok = body();
  out->wallUs = wall.nsecsElapsed() / 1000.0;
  out->cpuUs = (cpuNow() - cpu0) / 1000.0;
  tidy();
  return ok;
}

bool clientRequest(Sample* out) {
  std::unique_ptr<MyRequest> r;
  return timed(out, [&] {
    r.reset(buildRequest());
    bool finished = false, failed = false;
    r->setDidFinishSelector([&](MyRequest*) { finished = true; });
    r->setDidFailSelector([&](MyRequest*) { failed = true; });
    r->startAsynchronous();
    return spinUntil([&] { return finished || failed; }) && finished && !r->responseData().isEmpty();
  });
}

bool barePost(Sample* out, const QNetworkRequest& request, const QByteArray& body) {
  QNetworkAccessManager* manager = lumo::sharedNetworkManager();
  return timed(out, [&] {
    QNetworkReply* reply = manager->post(request, body);
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, [&finished] { finished = true; });
    const bool ok = spinUntil([&] { return finished; }) && reply->error() == QNetworkReply::NoError &&
                    !reply->readAll().isEmpty();
    reply->deleteLater();
    return ok;
  });
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QCoreApplication app(argc, argv);
  // One log line per request would drown the numbers.
  QLoggingCategory::setFilterRules(QStringLiteral("lumo.*.info=false\nlumo.*.debug=false"));
  lumo::Settings::instance().reload();
  const int pairs = argc > 1 ? qMax(1, atoi(argv[1])) : 2000;

  sandbox::SandboxServer server;
  if (server.listen(0) == 0) {
    fprintf(stderr, "the sandbox could not listen\n");
    return 1;
  }
  server.answerJson(kInterface, R"({"result":0,"message":"","data":{"id":1}})");
  lumo::Settings::instance().setApiBase(server.baseUrl());
  g_server = &server;
  GloablConfig::shared()->userId = QStringLiteral("10086");

  // The bare post sends exactly the client's signed body.
  std::unique_ptr<MyRequest> prototype(buildRequest());
  prototype->addCommonFieldsAndSign();
  const QByteArray body = prototype->body();
  QNetworkRequest bare(prototype->url());
  bare.setHeader(QNetworkRequest::ContentTypeHeader, prototype->contentType());

  std::vector<double> clientWall, clientCpu, bareWall, bareCpu, pairRatio;
  const int warmUp = 200;
  for (int i = 0; i < warmUp + pairs; ++i) {
    Sample c, b;
    const bool clientFirst = i % 2 == 0;
    const bool ok = clientFirst ? clientRequest(&c) && barePost(&b, bare, body)
                                : barePost(&b, bare, body) && clientRequest(&c);
    if (!ok) {
      fprintf(stderr, "a request failed (pair %d)\n", i);
      return 1;
    }
    if (i < warmUp) continue;
    clientWall.push_back(c.wallUs);
    clientCpu.push_back(c.cpuUs);
    bareWall.push_back(b.wallUs);
    bareCpu.push_back(b.cpuUs);
    pairRatio.push_back(c.wallUs / b.wallUs);
  }

  // The client's own work without the network.
  std::vector<double> build;
  for (int i = 0; i < 2000; ++i) {
    QElapsedTimer t;
    t.start();
    std::unique_ptr<MyRequest> r(buildRequest());
    r->addCommonFieldsAndSign();
    const QByteArray encoded = r->body();
    build.push_back(t.nsecsElapsed() / 1000.0);
    if (encoded.isEmpty()) return 1;
  }

  const double cw = median(clientWall), cc = median(clientCpu), bw = median(bareWall), bc = median(bareCpu);
  printf("one signed request (20 fields of its own), %d interleaved pairs against the in-process sandbox, medians:\n",
         pairs);
  printf("  client: MyRequest built, signed, encoded, posted, answered  %8.1f us wall  %8.1f us CPU\n", cw, cc);
  printf("  bare QNetworkAccessManager post of the same body            %8.1f us wall  %8.1f us CPU\n", bw, bc);
  printf("  ratio client / bare                                         %8.3f wall     %8.3f CPU"
         "   (median of ratios within pairs %.3f)\n",
         cw / bw, cc / bc, median(pairRatio));
  printf("  build, sign and encode alone (no network)                   %8.1f us\n", median(build));
  GloablConfig::resetShared();
  return 0;
}
