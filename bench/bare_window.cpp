// The floors of the launch benchmark, in plain Qt (Qt Widgets only, none of
// the program's own libraries): a window of the phone screen's size that
// reports its first painted frame the way the program does; with --cjk the
// window also shows one QLabel of Chinese text, so that the floor includes
// the first use of the fonts.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A figure of /proc/self/status in kB ("VmRSS" now, "VmHWM" the most since
// the start).
long statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(key)) return l.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Reports the first paint once it has been flushed (a zero timer after it),
// as the program's own first-frame report does, then quits; with
// LUMO_PEAK_AFTER_FIRST_FRAME_MS, as the program does, it runs on for that
// long first and reports the most memory it held ("peak <kB>").
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(qint64 start) : m_start(start) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint || m_seen) return false;
    m_seen = true;
    QTimer::singleShot(0, this, [this] {
      std::printf("first-frame %.3f rss %ld\n", double(monotonicNs() - m_start) / 1e6, statusKb("VmRSS"));
      std::fflush(stdout);
      const int window = qEnvironmentVariable("LUMO_PEAK_AFTER_FIRST_FRAME_MS").toInt();
      if (window <= 0) {
        QCoreApplication::exit(0);
        return;
      }
      QTimer::singleShot(window, this, [] {
        std::printf("peak %ld\n", statusKb("VmHWM"));
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    });
    return false;
  }

 private:
  qint64 m_start;
  bool m_seen = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool ok = false;
  const qint64 t0 = qEnvironmentVariable("LUMO_LAUNCH_T0_NS").toLongLong(&ok);
  FirstPaint watcher(ok ? t0 : monotonicNs());
  if (!qEnvironmentVariableIsEmpty("LUMO_QUIT_AFTER_FIRST_FRAME")) app.installEventFilter(&watcher);
  QWidget window;
  window.setFixedSize(320, 568);
  if (argc > 1 && std::strcmp(argv[1], "--cjk") == 0) {
    auto* label = new QLabel(QStringLiteral("首页 我的账户"), &window);
    label->setGeometry(0, 20, 320, 44);
    label->setAlignment(Qt::AlignCenter);
  }
  window.show();
  return app.exec();
}
