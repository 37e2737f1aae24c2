// The signed request against a bare post of the same body.
//
//   bench_request [pairs]      (default 2000 pairs, after 200 for warming up)
//
// The sandbox runs in a process of its own (lumo-sandbox, built beside this
// program), as the server does for the program. Each pair runs (a) a request
// as a screen makes it: MyRequest with 20 fields of its own, common fields,
// sign, form encoding, the POST, the answer in the finish callback, and the
// request and its reply released; and (b) a bare QNetworkAccessManager post of
// the same signed body to the same interface, its reply released. Logging is
// as the program ships it (the client's log lines go to this program's
// standard error, which is thrown away). The two alternate which goes first,
// so that drift of a shared machine falls on both. Reported: medians of wall
// time and of this process's CPU time (Qt's HTTP thread included) for each,
// their ratios, and the median of the ratios within pairs with its quartiles
// (a RESULT line, bench/BenchStats.h); then the build, sign and encode alone.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "BenchSandbox.h"
#include "BenchStats.h"
#include "core/GloablConfig.h"
#include "core/MyRequest.h"
#include "platform/foundation/Settings.h"
#include "platform/network/HttpClient.h"

namespace {

const QString kInterface = QStringLiteral("About");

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

// Objects released with deleteLater() go now (inside the timing).
void tidy() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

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
  tidy();
  out->wallUs = wall.nsecsElapsed() / 1000.0;
  out->cpuUs = (cpuNow() - cpu0) / 1000.0;
  return ok;
}

bool clientRequest(Sample* out) {
  return timed(out, [&] {
    std::unique_ptr<MyRequest> r(buildRequest());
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
    const bool ok =
        spinUntil([&] { return finished; }) && reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
    reply->deleteLater();
    return ok;
  });
}

using bench::median;

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QCoreApplication app(argc, argv);
  lumo::Settings::instance().reload();
  const int pairs = argc > 1 ? qMax(1, atoi(argv[1])) : 2000;

  QProcess sandbox;
  const quint16 port = bench::startSandbox(sandbox);
  if (port == 0) {
    printf("the sandbox did not start\n");
    return 1;
  }
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
  lumo::Settings::instance().setApiBase(base);
  GloablConfig::shared()->userId = QStringLiteral("10086");
  // The client's log lines (one per request, as shipped) are written, and thrown away.
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) dup2(devNull, STDERR_FILENO);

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
    const bool ok =
        clientFirst ? clientRequest(&c) && barePost(&b, bare, body) : barePost(&b, bare, body) && clientRequest(&c);
    if (!ok) {
      printf("a request failed (pair %d)\n", i);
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
  printf(
      "one signed request (20 fields of its own), %d interleaved pairs against the sandbox in its own process, "
      "medians:\n",
      pairs);
  printf("  client: MyRequest built, signed, encoded, posted, answered, released  %8.1f us wall  %8.1f us CPU\n", cw,
         cc);
  printf("  bare QNetworkAccessManager post of the same body, reply released     %8.1f us wall  %8.1f us CPU\n", bw,
         bc);
  printf(
      "  ratio client / bare                                                   %8.3f wall     %8.3f CPU"
      "   (median of ratios within pairs %.3f)\n",
      cw / bw, cc / bc, median(pairRatio));
  printf("  build, sign and encode alone (no network)                             %8.1f us\n", median(build));
  bench::result("signed request, wall time over a bare post (sandbox in its own process)", pairRatio, "x", "<= 1.10");
  GloablConfig::resetShared();
  sandbox.terminate();
  sandbox.waitForFinished(5000);
  return 0;
}
