#pragma once
// A repeating timer on the one clock that can be paused and resumed, the way a
// phone timer is held by moving its fire date far into the future and woken
// by moving it into the past.
//
//   RepeatingTimer* t = new RepeatingTimer(3000, screen, [screen] { screen->timerStart(); });
//   t->pause();          // fire date "distant future": no ticks
//   t->resume();         // fire date "distant past": one tick at once, then every interval
//
// The timer belongs to its context (a QObject parent): it never runs after the
// context is gone. Ticks are counted for tests.
#include <QObject>
#include <functional>

#include "platform/foundation/Scheduler.h"

namespace lumo {

class RepeatingTimer : public QObject {
  Q_OBJECT
 public:
  // Starts at once: the first tick comes one interval from now.
  RepeatingTimer(qint64 intervalMs, QObject* context, std::function<void()> fn);
  ~RepeatingTimer() override;

  void pause();
  // Fires at once (on the clock's next run of due tasks), then every interval.
  void resume();
  void invalidate();
  bool isPaused() const { return m_paused; }
  bool isValid() const { return m_valid; }
  qint64 interval() const { return m_interval; }
  int tickCount() const { return m_ticks; }

 private:
  void schedule(qint64 firstDelay);
  void fire();
  qint64 m_interval;
  std::function<void()> m_fn;
  Scheduler::TaskId m_first = 0, m_task = 0;
  bool m_paused = false;
  bool m_valid = true;
  int m_ticks = 0;
};

}  // namespace lumo
