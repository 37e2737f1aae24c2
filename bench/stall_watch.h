#pragma once
// The longest time the main thread did not get round to its event loop: a
// 1-ms timer's largest gap between turns, counted from start() (the moment a
// page is asked for, before the call that asks) to stop(). Shared by the
// program's side and the plain-Qt floor of bench_webpage, so that both are
// measured alike, with the way both report to the benchmark: lines on
// standard output (report), and the stall when a line comes on standard input
// (stopOnInput).
#include <unistd.h>
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace bench {

inline qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline double monotonicMs() { return double(monotonicNs()) / 1e6; }

inline void report(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class StallWatch : public QObject {
 public:
  StallWatch() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
  }
  void start() {
    m_started = m_last = monotonicMs();
    m_worst = 0;
    m_timer.start();
  }
  // Ends the watch; answers the longest stall and the whole time in *total.
  double stop(double* total) {
    tick();
    m_timer.stop();
    *total = m_last - m_started;
    return m_worst;
  }
  // When a line comes on standard input: ends the watch, reports
  // "stall <ms>" and quits the application.
  void stopOnInput() {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    QObject::connect(input, &QSocketNotifier::activated, this, [this, input] {
      input->setEnabled(false);
      double total = 0;
      report(QStringLiteral("stall %1").arg(stop(&total)));
      QCoreApplication::exit(0);
    });
  }

 private:
  void tick() {
    const double now = monotonicMs();
    m_worst = std::max(m_worst, now - m_last);
    m_last = now;
  }
  QTimer m_timer;
  double m_started = 0, m_last = 0, m_worst = 0;
};

}  // namespace bench
