// The first web page of a process on the customer's path, from the tap that
// asks for it until it is on the display, against a plain-Qt floor
// (lumo-bare-webpage) that does the same work.
//
//   bench_webpage [rounds] [--page help|map]   (default 9 rounds, both pages;
//                                               under an X display: Xvfb;
//                                               LUMO_BENCH_SHOT=<folder> keeps
//                                               the first runs' painted windows)
//
// Two pages, each the first page (and page engine) of its process:
//   - help: the program launched with a kept login (bench/BenchApp.h), the
//     tab "我的账户" shown; the measure starts at the tap on its row
//     "帮助中心", which pushes the web-page screen; the screen asks the
//     sandbox for the page's address (`StaticResource`) and loads it.
//     The floor, once its window has shown, posts the same signed request
//     with a bare QNetworkAccessManager, then makes a QWebEngineView where the
//     program's page view lies and loads the address of the answer.
//   - map: the program launched likewise on its home tab; the measure starts
//     at the tap on the tab "发现", whose booking screen sets up the partner-
//     store map (the program's Leaflet page served on loopback, the sandbox's
//     tiles, the store search, the customer's position). The floor posts the
//     same store search, then makes a QWebEngineView where the program's map
//     lies and gives it a Leaflet page with the same tiles, position, zoom
//     and stores.
// The sandbox (lumo-sandbox) runs in its own process for both. Each round
// starts one process of each side, the order alternating. While a process
// runs, this program reads its window back from the X server every 10 ms and
// keeps a digest of each picture: the page is painted at the first picture of
// the last unchanged stretch, once the page has loaded and the window has not
// changed for a second (so the window as it ends up: the pushed screen, the
// page with its text, the map with its tiles and pins). Each process also
// reports the longest stall of its main thread from the tap (or the request)
// until then (bench/stall_watch.h). Reported: medians of both times and of
// the per-round ratios, with quartiles (RESULT lines, bench/BenchStats.h).
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaMethod>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchApp.h"
#include "BenchSandbox.h"
#include "BenchStats.h"
#include "core/MyRequest.h"
#include "core/StaticResources.h"
#include "loans/booking/PartnerStoreMap.h"
#include "platform/foundation/Settings.h"
#include "platform/web/WebEnginePlugin.h"
#include "platform/web/WebView.h"
#include "sandbox/SandboxCustomers.h"
#include "stall_watch.h"

namespace {

// Reports the page's load and where its view lies in the window, when the
// page engine's view says so (its signal, looked up by name: this program
// does not link the engine).
class LoadEnd : public QObject {
  Q_OBJECT
 public:
  explicit LoadEnd(QWidget* page) : m_page(page) {}
 public slots:
  void loaded(bool ok) {
    if (!ok) return;
    const QRect r(m_page->mapTo(m_page->window(), QPoint(0, 0)), m_page->size());
    bench::report(QStringLiteral("loaded %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
  }

 private:
  QWidget* m_page;
};

// The program's side: `bench_webpage --ours help|map`, its settings (the
// sandbox's address among them) in the environment.
int runOurs(int argc, char** argv, const QString& page) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumo"));
  lumo::webengine::usePlugin(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/liblumo_webengine.so")));
  const QString mobile = QString::fromLatin1(sandbox::kZhangMobile);
  auto delegate = bench::launchLoggedIn(mobile, QString::number(sandbox::kZhangId));
  lumo::Window& window = lumo::Window::instance();
  const bool help = page == QLatin1String("help");
  if (help) {
    bench::spinFor(300);
    bench::tapTab(2);
  }
  bench::spinFor(1500);  // launched, the tab's screen loaded and its requests answered
  const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
  bench::report(
      QStringLiteral("window %1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));

  bench::StallWatch watch;
  std::unique_ptr<LoadEnd> end;
  // The page view takes its engine once the engine's libraries are up:
  // looked for every few milliseconds, well before the page can have loaded.
  QTimer lookForEngine;
  lookForEngine.setInterval(2);
  QObject::connect(&lookForEngine, &QTimer::timeout, [&] {
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->inherits("QWebEngineView")) continue;
      lookForEngine.stop();
      end = std::make_unique<LoadEnd>(w);
      const QMetaObject* mo = w->metaObject();
      QObject::connect(w, mo->method(mo->indexOfSignal("loadFinished(bool)")), end.get(),
                       end->metaObject()->method(end->metaObject()->indexOfSlot("loaded(bool)")));
      return;
    }
  });
  bench::report(QStringLiteral("ask %1").arg(bench::monotonicNs()));
  watch.start();
  if (help) {
    lumo::Label* row = bench::labelWithText(&window, QStringLiteral("帮助中心"));
    if (!row) return 1;
    bench::tap(row);
  } else {
    bench::tapTab(1);
  }
  lookForEngine.start();
  // The benchmark says when the page is on the display.
  watch.stopOnInput();
  QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
  const int code = app.exec();
  lumo::Window::reset();
  delegate.reset();
  GloablConfig::resetShared();
  return code;
}

// One process of either side, watched on the display.
struct Sample {
  double paintedMs = -1, loadedMs = -1, stallMs = -1;
  QRect page;        // the page view in the window
  int pictures = 0;  // read back from the display
};

// With `shot` given, the window as painted is saved there.
Sample runOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& shot = QString()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(program, args);
  Sample s;
  QRect window;
  qint64 ask = 0, lastChange = 0, streakStart = 0;
  bool loaded = false, stopped = false;
  QByteArray lastDigest;
  QImage streakPicture;
  QByteArray pending;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (window.isEmpty() || !ask || stopped) return;
    const QImage picture = QGuiApplication::primaryScreen()
                               ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                               .toImage();
    const qint64 now = bench::monotonicNs();
    ++s.pictures;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(picture.constBits(), picture.sizeInBytes()), QCryptographicHash::Md5);
    if (digest != lastDigest) {
      lastDigest = digest;
      streakStart = lastChange = now;
      streakPicture = picture;
    }
    if (loaded && now - lastChange > 1000000000LL) {
      s.paintedMs = double(streakStart - ask) / 1e6;
      stopped = true;
      p.write("stop\n");
      if (!shot.isEmpty()) streakPicture.save(shot);
    }
  });
  poll.start(10);
  const bool ok = bench::spinUntil(
      [&] {
        pending += p.readAllStandardOutput();
        for (int nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n')) {
          const QList<QByteArray> f = pending.left(nl).split(' ');
          pending.remove(0, nl + 1);
          if (f.size() == 5 && f[0] == "window")
            window = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
          else if (f.size() == 2 && f[0] == "ask")
            ask = f[1].toLongLong();
          else if (f.size() == 5 && f[0] == "loaded") {
            loaded = true;
            s.loadedMs = double(bench::monotonicNs() - ask) / 1e6;
            s.page = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
          } else if (f.size() == 2 && f[0] == "stall")
            s.stallMs = f[1].toDouble();
        }
        return s.stallMs >= 0 || p.state() == QProcess::NotRunning;
      },
      60000);
  poll.stop();
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished();
  }
  if (!ok || s.stallMs < 0) s.paintedMs = -1;
  return s;
}

// The signed request of the help page and the store search of the map, as the
// program sends them: the floor posts the same bytes.
struct Request {
  QString url, contentType;
  QByteArray body;
};

Request helpRequest() {
  MyRequest r(MyRequest::interfaceUrl(QStringLiteral("StaticResource")));
  r.setIsStatic(true);
  r.addPostValue_forKey(QString::fromLatin1(StaticResourceKey::HelpCentre), QStringLiteral("resource_type"));
  r.addCommonFieldsAndSign();
  return {r.url().toString(), r.contentType(), r.body()};
}

Request storeSearch() {
  const auto& settings = lumo::Settings::instance();
  lumo::FormRequest r{QUrl(settings.placeSearch())};
  const auto center = PartnerStoreMap::kFirstCenter;
  r.addField(QStringLiteral("key"), settings.mapKey());
  r.addField(QStringLiteral("table"), settings.storeTableId());
  r.addField(QStringLiteral("keywords"), QString::fromUtf8(PartnerStoreMap::kKeywords));
  r.addField(QStringLiteral("center"),
             QString::number(center.latitude, 'f', 6) + QLatin1Char(',') + QString::number(center.longitude, 'f', 6));
  r.addField(QStringLiteral("radius"), QString::number(PartnerStoreMap::kRadius));
  return {r.url().toString(), r.contentType(), r.body()};
}

}  // namespace

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(lumo_resources);
  if (argc > 2 && std::strcmp(argv[1], "--ours") == 0) return runOurs(argc, argv, QString::fromLocal8Bit(argv[2]));
  QTemporaryDir work;
  qputenv("LUMO_HOME", work.path().toUtf8());
  QApplication app(argc, argv);
  int rounds = 9;
  QStringList pages{QStringLiteral("help"), QStringLiteral("map")};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
      pages = {QString::fromLocal8Bit(argv[++i])};
    else
      rounds = qMax(1, atoi(argv[i]));
  }
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::printf("bench_webpage reads the window back from an X display: run it under one (Xvfb)\n");
    return 1;
  }
  const QDir dir(QCoreApplication::applicationDirPath());
  QProcess sandbox;
  const quint16 port = bench::startSandbox(sandbox);
  if (port == 0) {
    std::printf("the sandbox did not start\n");
    return 1;
  }
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
  const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LUMO_API_BASE"), base);
  env.insert(QStringLiteral("LUMO_NOTIFIER_HOST"), host);
  env.insert(QStringLiteral("LUMO_ACTION_HOST"), host);
  env.insert(QStringLiteral("LUMO_PLACE_SEARCH"), base + QStringLiteral("/cloud/around"));
  env.insert(QStringLiteral("LUMO_MAP_TILES"), base + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
  for (const QString& k : env.keys())
    if (k.startsWith(QLatin1String("LUMO_")) && k != QLatin1String("LUMO_HOME"))
      qputenv(qPrintable(k), qPrintable(env.value(k)));
  lumo::Settings::instance().reload();
  GloablConfig::shared()->userId = QString::number(sandbox::kZhangId);
  const QString self = QCoreApplication::applicationFilePath();
  const QString floor = dir.filePath(QStringLiteral("lumo-bare-webpage"));

  int failures = 0;
  for (const QString& page : pages) {
    const bool help = page == QLatin1String("help");
    const Request request = help ? helpRequest() : storeSearch();
    const QString bodyFile = work.filePath(page + QStringLiteral(".body"));
    QFile f(bodyFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(request.body) != request.body.size()) return 1;
    f.close();
    // Each run of the program in a fresh home (a kept login written into it).
    auto ours = [&](const QString& shot = QString()) {
      QTemporaryDir home;
      QProcessEnvironment e = env;
      e.insert(QStringLiteral("LUMO_HOME"), home.path());
      return runOnce(self, {QStringLiteral("--ours"), page}, e, shot);
    };
    // With LUMO_BENCH_SHOT=<folder>, the first runs save what they painted.
    const QString shots = qEnvironmentVariable("LUMO_BENCH_SHOT");
    auto shotOf = [&](const char* side) {
      return shots.isEmpty() ? QString() : QDir(shots).filePath(page + QLatin1Char('-') + QLatin1String(side) + ".png");
    };
    // The page view's place: the program's, from a first run (which also
    // warms the file cache).
    const Sample first = ours(shotOf("program"));
    if (first.paintedMs < 0) {
      std::printf("%s: the program's page did not show\n", qPrintable(page));
      ++failures;
      continue;
    }
    QStringList floorArgs{page, request.url, request.contentType, bodyFile,
                          QStringLiteral("%1,%2,%3,%4")
                              .arg(first.page.x())
                              .arg(first.page.y())
                              .arg(first.page.width())
                              .arg(first.page.height())};
    if (!help) {
      const auto& settings = lumo::Settings::instance();
      floorArgs << settings.mapTiles() << settings.locationSource() << QString::number(PartnerStoreMap::kZoomLevel);
    }
    auto bare = [&](const QString& shot = QString()) { return runOnce(floor, floorArgs, env, shot); };
    bare(shotOf("floor"));

    std::vector<double> oursPainted, barePainted, oursLoaded, bareLoaded, oursStall, bareStall, paintedRatio,
        stallRatio;
    int pictures = 0;
    for (int i = 0; i < rounds; ++i) {
      Sample o, b;
      if (i % 2 == 0) {
        o = ours();
        b = bare();
      } else {
        b = bare();
        o = ours();
      }
      if (o.paintedMs < 0 || b.paintedMs < 0) {
        std::printf("%s, round %d: a page did not show (program %.1f, floor %.1f)\n", qPrintable(page), i, o.paintedMs,
                    b.paintedMs);
        ++failures;
        break;
      }
      oursPainted.push_back(o.paintedMs);
      oursLoaded.push_back(o.loadedMs);
      bareLoaded.push_back(b.loadedMs);
      pictures += o.pictures + b.pictures;
      barePainted.push_back(b.paintedMs);
      oursStall.push_back(o.stallMs);
      bareStall.push_back(b.stallMs);
      paintedRatio.push_back(o.paintedMs / b.paintedMs);
      stallRatio.push_back(o.stallMs / b.stallMs);
    }
    if (paintedRatio.empty()) continue;
    const char* what = help ? "help page (帮助中心)" : "partner-store map";
    std::printf("%s, first page of a process, %zu interleaved rounds, medians (quartiles):\n", what,
                paintedRatio.size());
    auto line = [](const char* side, const std::vector<double>& painted, const std::vector<double>& loaded,
                   const std::vector<double>& stall) {
      std::printf(
          "  %-34s painted after %7.1f ms (%.1f-%.1f; loaded after %.1f), longest main-thread stall %6.1f ms "
          "(%.1f-%.1f)\n",
          side, bench::median(painted), bench::quantile(painted, 0.25), bench::quantile(painted, 0.75),
          bench::median(loaded), bench::median(stall), bench::quantile(stall, 0.25), bench::quantile(stall, 0.75));
    };
    line("the program (tap to painted page)", oursPainted, oursLoaded, oursStall);
    line("plain Qt (request, QWebEngineView)", barePainted, bareLoaded, bareStall);
    std::printf("  the window read back every %.1f ms on average\n",
                (bench::median(oursPainted) + bench::median(barePainted) + 2000) * double(paintedRatio.size()) /
                    double(qMax(1, pictures)));
    bench::result(qPrintable(QStringLiteral("%1, tap to the painted page: time over plain Qt").arg(what)), paintedRatio,
                  "x", "<= 1.30");
    bench::result(qPrintable(QStringLiteral("%1, longest main-thread stall until then: over plain Qt").arg(what)),
                  stallRatio, "x", "<= 1.30");
  }
  GloablConfig::resetShared();
  sandbox.terminate();
  sandbox.waitForFinished(5000);
  return failures ? 1 : 0;
}

#include "bench_webpage.moc"
