// The floor of the first-page benchmark, in plain Qt: a window of the phone
// screen's size; once it has shown, a bare QWebEngineView is made in it and
// asked for the page at the address given. Prints the longest main-thread
// stall from the ask to the page's load, and that whole time:
//   stall <ms> loaded <ms> ok <0|1>
#include <unistd.h>
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>
#include <cstdio>

#include "stall_watch.h"

int main(int argc, char** argv) {
  // Chromium refuses to run as root with its sandbox (as the program does).
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  }
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QUrl url(QString::fromLocal8Bit(argv[1]));
  QWidget window;
  window.setFixedSize(320, 568);
  window.show();
  bench::StallWatch watch;
  QTimer::singleShot(300, [&] {
    watch.start();
    auto* view = new QWebEngineView(&window);
    view->setGeometry(window.rect());
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
      double total = 0;
      const double stall = watch.stop(&total);
      std::printf("stall %.3f loaded %.3f ok %d\n", stall, total, ok ? 1 : 0);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
    view->show();
    view->load(url);
  });
  QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
  return app.exec();
}
