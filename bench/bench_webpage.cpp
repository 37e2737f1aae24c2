// First web page: how long the main thread is kept from its event loop while
// the first page of the process is asked for and loads, against a plain-Qt
// floor (lumo-bare-webpage: a bare QWebEngineView made and asked for the same
// page the same way).
//
//   bench_webpage [rounds]      (default 9 rounds)
//
// The page is a small page of the sandbox (lumo-sandbox, in its own process).
// Each round starts one process of each side, the order alternating: ours is
// this program run as `bench_webpage --ours <address>`, which shows a
// lumo::WebView in a window of the phone's size and, once the window has
// shown, asks it for the page (the page engine is the program's plugin,
// loaded with that first page, as in the program). Both report the longest
// main-thread stall (bench/stall_watch.h) from the ask until the page has
// loaded. Reported: the medians of both and of the per-round ratios (a RESULT
// line, bench/BenchStats.h). Runs on the platform given by QT_QPA_PLATFORM
// (scripts/bench runs it under Xvfb).
#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSandbox.h"
#include "BenchStats.h"
#include "platform/web/WebEnginePlugin.h"
#include "platform/web/WebView.h"
#include "stall_watch.h"

namespace {

// Ends the watch when the engine's view reports its load (its signal, looked
// up by name: this program does not link the engine).
class LoadEnd : public QObject {
  Q_OBJECT
 public:
  explicit LoadEnd(bench::StallWatch* watch) : m_watch(watch) {}
 public slots:
  void loaded(bool ok) {
    double total = 0;
    const double stall = m_watch->stop(&total);
    std::printf("stall %.3f loaded %.3f ok %d\n", stall, total, ok ? 1 : 0);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

 private:
  bench::StallWatch* m_watch;
};

int runOurs(int argc, char** argv, const QUrl& url) {
  QApplication app(argc, argv);
  lumo::webengine::usePlugin(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/liblumo_webengine.so")));
  QWidget window;
  window.setFixedSize(320, 568);
  auto* view = new lumo::WebView(QRectF(0, 0, 320, 568), &window);
  window.show();
  bench::StallWatch watch;
  LoadEnd end(&watch);
  // The view takes its engine once the engine's libraries are up: looked for
  // every few milliseconds, well before the page can have loaded.
  QTimer lookForEngine;
  lookForEngine.setInterval(2);
  QObject::connect(&lookForEngine, &QTimer::timeout, [&] {
    QWidget* engine = nullptr;
    for (QWidget* w : view->findChildren<QWidget*>())
      if (w->inherits("QWebEngineView")) engine = w;
    if (!engine) return;
    lookForEngine.stop();
    const QMetaObject* mo = engine->metaObject();
    QObject::connect(engine, mo->method(mo->indexOfSignal("loadFinished(bool)")), &end,
                     end.metaObject()->method(end.metaObject()->indexOfSlot("loaded(bool)")));
  });
  QTimer::singleShot(300, [&] {
    watch.start();
    view->loadUrl(url);
    lookForEngine.start();
  });
  QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
  return app.exec();
}

struct Sample {
  double stall = -1, loaded = -1;
};

Sample runOnce(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(program, args);
  Sample s;
  if (!p.waitForFinished(90000)) {
    p.kill();
    p.waitForFinished();
    return s;
  }
  for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = l.trimmed().split(' ');  // stall <ms> loaded <ms> ok <0|1>
    if (f.size() == 6 && f[0] == "stall" && f[5] == "1") {
      s.stall = f[1].toDouble();
      s.loaded = f[3].toDouble();
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(lumo_resources);
  if (argc > 2 && std::strcmp(argv[1], "--ours") == 0)
    return runOurs(argc, argv, QUrl(QString::fromLocal8Bit(argv[2])));
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 9;
  const QDir dir(QCoreApplication::applicationDirPath());
  QProcess sandbox;
  const quint16 port = bench::startSandbox(sandbox);
  if (port == 0) {
    std::printf("the sandbox did not start\n");
    return 1;
  }
  const QString url = QStringLiteral("http://127.0.0.1:%1/pages/help.html").arg(port);
  const QString self = QCoreApplication::applicationFilePath();
  const QString floor = dir.filePath(QStringLiteral("lumo-bare-webpage"));

  std::vector<double> ours, bare, oursLoaded, bareLoaded, ratio;
  for (int i = 0; i < rounds; ++i) {
    Sample o, b;
    if (i % 2 == 0) {
      o = runOnce(self, {QStringLiteral("--ours"), url});
      b = runOnce(floor, {url});
    } else {
      b = runOnce(floor, {url});
      o = runOnce(self, {QStringLiteral("--ours"), url});
    }
    if (o.stall < 0 || b.stall <= 0) {
      std::printf("round %d: a page did not load (ours %.1f, floor %.1f)\n", i, o.stall, b.stall);
      return 1;
    }
    ours.push_back(o.stall);
    bare.push_back(b.stall);
    oursLoaded.push_back(o.loaded);
    bareLoaded.push_back(b.loaded);
    ratio.push_back(o.stall / b.stall);
  }
  sandbox.terminate();
  sandbox.waitForFinished(5000);
  std::printf("first web page of a process, %d interleaved rounds, medians (quartiles):\n", rounds);
  std::printf(
      "  longest main-thread stall, ours (WebView, engine plugin)  %8.1f ms (%.1f-%.1f), page loaded after %.1f ms\n",
      bench::median(ours), bench::quantile(ours, 0.25), bench::quantile(ours, 0.75), bench::median(oursLoaded));
  std::printf(
      "  longest main-thread stall, bare QWebEngineView            %8.1f ms (%.1f-%.1f), page loaded after %.1f ms\n",
      bench::median(bare), bench::quantile(bare, 0.25), bench::quantile(bare, 0.75), bench::median(bareLoaded));
  bench::result("first web page, longest main-thread stall over a bare QWebEngineView", ratio, "x", "<= 1.30");
  return 0;
}

#include "bench_webpage.moc"
