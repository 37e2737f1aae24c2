/*
 * Runs the callback through two scheduler tasks: a one-shot first tick that then starts a
 * repeating task. pause() and invalidate() cancel both, and fire() also checks the flags.
 */
#include "platform/foundation/RepeatingTimer.h"

namespace lumo {

RepeatingTimer::RepeatingTimer(qint64 intervalMs, QObject* context, std::function<void()> fn)
    : QObject(context), m_interval(qMax<qint64>(1, intervalMs)), m_fn(std::move(fn)) {
  schedule(m_interval);
}

RepeatingTimer::~RepeatingTimer() { invalidate(); }

void RepeatingTimer::schedule(qint64 firstDelay) {
  auto& s = Scheduler::instance();
  s.cancel(m_first);
  s.cancel(m_task);
  m_task = 0;
  // With interval 3000 made at time 0, ticks come at 3000, 6000 and 9000.
  m_first = s.after(firstDelay, this, [this] {
    m_first = 0;
    // Started before fire(), so a callback that pauses or invalidates cancels it.
    m_task = Scheduler::instance().every(m_interval, this, [this] { fire(); });
    fire();
  });
}

void RepeatingTimer::fire() {
  if (!m_valid || m_paused) return;
  ++m_ticks;
  if (m_fn) m_fn();
}

void RepeatingTimer::pause() {
  if (!m_valid) return;
  m_paused = true;
  Scheduler::instance().cancel(m_first);
  Scheduler::instance().cancel(m_task);
  m_first = m_task = 0;
}

void RepeatingTimer::resume() {
  if (!m_valid) return;
  m_paused = false;
  schedule(0);
}

void RepeatingTimer::invalidate() {
  m_valid = false;
  Scheduler::instance().cancel(m_first);
  Scheduler::instance().cancel(m_task);
  m_first = m_task = 0;
}

}  // namespace lumo
