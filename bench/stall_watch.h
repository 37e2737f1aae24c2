#pragma once
// The longest time the main thread did not get round to its event loop: a
// 1-ms timer's largest gap between turns, counted from start() (the moment a
// page is asked for, before the call that asks) to stop(). Shared by the
// program's side and the plain-Qt floor of bench_webpage, so that both are
// measured alike.
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace bench {

inline double monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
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
