// The signed request: (a) the client's own cost of one request with 20 fields
// (build, sign, encode; no network); (b) a full round trip of that request
// through MyRequest to the in-process sandbox; (c) a bare network-manager POST
// of the same body to the same sandbox, for comparison with (b).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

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

// Between iterations: objects released with deleteLater() go now (there is no
// running event loop to do it), and the sandbox forgets what it recorded.
void tidy() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (g_server->requests().size() > 1000) g_server->clearRequests();
}

void BM_BuildSignEncode(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<MyRequest> r(buildRequest());
    r->addCommonFieldsAndSign();
    QByteArray body = r->body();
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_BuildSignEncode);

void BM_RoundTripMyRequest(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<MyRequest> r(buildRequest());
    bool finished = false, failed = false;
    r->setDidFinishSelector([&](MyRequest*) { finished = true; });
    r->setDidFailSelector([&](MyRequest*) { failed = true; });
    r->startAsynchronous();
    if (!spinUntil([&] { return finished || failed; }) || failed) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(r->responseData());
    tidy();
  }
}
BENCHMARK(BM_RoundTripMyRequest)->UseRealTime();

void BM_RoundTripBareNetworkManager(benchmark::State& state) {
  std::unique_ptr<MyRequest> prototype(buildRequest());
  prototype->addCommonFieldsAndSign();
  const QByteArray body = prototype->body();
  QNetworkRequest request(prototype->url());
  request.setHeader(QNetworkRequest::ContentTypeHeader, prototype->contentType());
  QNetworkAccessManager* manager = lumo::sharedNetworkManager();
  for (auto _ : state) {
    QNetworkReply* reply = manager->post(request, body);
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, [&finished] { finished = true; });
    if (!spinUntil([&] { return finished; }) || reply->error() != QNetworkReply::NoError) {
      delete reply;
      state.SkipWithError("post failed");
      break;
    }
    QByteArray answer = reply->readAll();
    benchmark::DoNotOptimize(answer);
    delete reply;
    tidy();
  }
}
BENCHMARK(BM_RoundTripBareNetworkManager)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QCoreApplication app(argc, argv);
  // One log line per request would drown the numbers.
  QLoggingCategory::setFilterRules(QStringLiteral("lumo.*.info=false\nlumo.*.debug=false"));
  lumo::Settings::instance().reload();

  sandbox::SandboxServer server;
  if (server.listen(0) == 0) {
    fprintf(stderr, "the sandbox could not listen\n");
    return 1;
  }
  server.answerJson(kInterface, R"({"result":0,"message":"","data":{"id":1}})");
  lumo::Settings::instance().setApiBase(server.baseUrl());
  g_server = &server;
  GloablConfig::shared()->userId = QStringLiteral("10086");

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GloablConfig::resetShared();
  return 0;
}
