#include "platform/views/FirstFrame.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "platform/views/Screen.h"
#include "platform/views/Window.h"

namespace lumo {

namespace {
qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The launch's start on the monotonic clock.
qint64 launchStartNs() {
  bool ok = false;
  const qint64 t0 = qEnvironmentVariable("LUMO_LAUNCH_T0_NS").toLongLong(&ok);
  if (ok && t0 > 0) return t0;
  // Field 22 of /proc/self/stat: the start time in clock ticks after boot.
  const qint64 now = monotonicNs();
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return now;
  const QByteArray s = stat.readAll();
  const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20) return now;
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const qint64 startNs = fields[19].toLongLong() * (1000000000 / sysconf(_SC_CLK_TCK));
  return now - (qint64(boot.tv_sec) * 1000000000 + boot.tv_nsec - startNs);
}

// A figure of /proc/self/status in kB: "VmRSS" the resident memory now,
// "VmHWM" the most it has been since the process started.
long statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(key)) return l.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Whether anyone waits for the first frame (the watcher is made then).
bool g_watching = false;

class FirstFrameWatcher : public QObject {
 public:
  static FirstFrameWatcher& instance() {
    static auto* w = [] {
      auto* watcher = new FirstFrameWatcher;
      qApp->installEventFilter(watcher);
      return watcher;
    }();
    return *w;
  }
  void measure(bool anyRoot) {
    m_measure = true;
    m_anyRoot = anyRoot;
    m_start = launchStartNs();
  }
  bool pending() const { return !m_shown; }
  // With LUMO_PEAK_AFTER_FIRST_FRAME_MS: the program runs on for that long
  // (real time: what it does right after its first frame counts), then
  // reports the most memory it has held.
  void quitAfterPeakWindow() {
    bool ok = false;
    const int window = qEnvironmentVariable("LUMO_PEAK_AFTER_FIRST_FRAME_MS").toInt(&ok);
    if (!ok || window <= 0) {
      QCoreApplication::exit(0);
      return;
    }
    QTimer::singleShot(window, this, [] {
      std::printf("peak %ld\n", statusKb("VmHWM"));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }
  void forget() {
    m_firstSeen = false;
    m_shown = false;
    m_after.clear();
    qApp->installEventFilter(this);
  }
  void after(std::function<void()> f) {
    if (m_firstSeen)
      QTimer::singleShot(0, qApp, std::move(f));
    else
      m_after.push_back(std::move(f));
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !Window::exists()) return false;
    auto& w = Window::instance();
    if (!(o == &w || w.isAncestorOf(qobject_cast<QWidget*>(o)))) return false;
    const bool first = !m_firstSeen;
    const bool report =
        m_measure && !m_reported && (m_anyRoot || qobject_cast<TabBarController*>(w.rootViewController()));
    if (!first && !report) return false;
    m_firstSeen = true;
    m_reported = m_reported || report;
    // A zero timer runs once this paint has been flushed to the display.
    QTimer::singleShot(0, this, [this, first, report] {
      if (report) {
        const double ms = double(monotonicNs() - m_start) / 1e6;
        std::printf("first-frame %.3f rss %ld\n", ms, statusKb("VmRSS"));
        std::fflush(stdout);
      }
      if (first) {
        m_shown = true;
        const auto after = std::move(m_after);
        m_after.clear();
        for (const auto& f : after) f();
      }
      if (report) quitAfterPeakWindow();
    });
    if (!m_measure || m_reported) qApp->removeEventFilter(this);
    return false;
  }

 private:
  bool m_measure = false;
  bool m_anyRoot = false;
  bool m_firstSeen = false;
  bool m_shown = false;  // the first frame is on the display
  bool m_reported = false;
  qint64 m_start = 0;
  std::vector<std::function<void()>> m_after;
};
}  // namespace

void quitAfterFirstFrameIfAsked() {
  const QByteArray v = qgetenv("LUMO_QUIT_AFTER_FIRST_FRAME");
  if (v.isEmpty()) return;
  g_watching = true;
  FirstFrameWatcher::instance().measure(v == "any");
}

void afterFirstFrame(std::function<void()> f) {
  g_watching = true;
  FirstFrameWatcher::instance().after(std::move(f));
}

bool firstFramePending() { return g_watching && FirstFrameWatcher::instance().pending(); }

void forgetFirstFrameForTests() {
  FirstFrameWatcher::instance().forget();
  g_watching = false;
}

}  // namespace lumo
