/*
 * Keeps tasks in a map ordered by (due time, id), so tasks with equal due times run in creation
 * order, plus a map from id to due time for cancelling. In real mode a single-shot timer is armed
 * for the earliest task, and fire() runs what is due, then re-arms. In manual mode nothing runs
 * until advance() or runDue() loops over runOne().
 */
#include "platform/foundation/Scheduler.h"

#include <QElapsedTimer>

namespace lumo {

namespace {
QElapsedTimer& monotonic() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t;
}
}  // namespace

Scheduler& Scheduler::instance() {
  static Scheduler* s = new Scheduler;
  return *s;
}

// Takes the current monotonic reading as the base, so now() starts at 0 and the wall clock starts
// at construction time.
Scheduler::Scheduler() : m_epoch(QDateTime::currentDateTime()) {
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &Scheduler::fire);
  m_realBase = monotonic().elapsed();
}

qint64 Scheduler::now() const { return m_manual ? m_manualNow : monotonic().elapsed() - m_realBase; }

QDateTime Scheduler::currentDateTime() const { return m_epoch.addMSecs(now()); }

// Shifts the epoch back by the time already elapsed, so currentDateTime() reads t at once and then
// moves on with now().
void Scheduler::setCurrentDateTime(const QDateTime& t) { m_epoch = t.addMSecs(-now()); }

Scheduler::TaskId Scheduler::after(qint64 ms, QObject* context, std::function<void()> fn) {
  const TaskId id = m_next++;
  const qint64 due = now() + qMax<qint64>(0, ms);
  m_queue.emplace(std::make_pair(due, id), Task{due, 0, context, context != nullptr, std::move(fn)});
  m_dueOf[id] = due;
  arm();
  return id;
}

Scheduler::TaskId Scheduler::every(qint64 ms, QObject* context, std::function<void()> fn) {
  const TaskId id = m_next++;
  const qint64 interval = qMax<qint64>(1, ms);
  const qint64 due = now() + interval;
  m_queue.emplace(std::make_pair(due, id), Task{due, interval, context, context != nullptr, std::move(fn)});
  m_dueOf[id] = due;
  arm();
  return id;
}

void Scheduler::cancel(TaskId id) {
  auto it = m_dueOf.find(id);
  // Unknown ids are ignored; ids start at 1, so cancelling 0 does nothing.
  if (it == m_dueOf.end()) return;
  m_queue.erase(std::make_pair(it->second, id));
  m_dueOf.erase(it);
}

void Scheduler::cancelAll() {
  m_queue.clear();
  m_dueOf.clear();
  m_timer.stop();
}

bool Scheduler::isScheduled(TaskId id) const { return m_dueOf.count(id) != 0; }

void Scheduler::setManual(bool manual) {
  if (manual == m_manual) return;
  const qint64 current = now();
  m_manual = manual;
  if (manual) {
    m_manualNow = current;
    m_timer.stop();
  } else {
    // Rebases so that real time resumes from the manual reading without a jump.
    m_realBase = monotonic().elapsed() - current;
    arm();
  }
}

bool Scheduler::runOne(qint64 upTo) {
  if (m_queue.empty()) return false;
  auto it = m_queue.begin();
  if (it->first.first > upTo) return false;
  const TaskId id = it->first.second;
  Task task = std::move(it->second);
  m_queue.erase(it);
  m_dueOf.erase(id);
  // During advance() the clock stands at each task's due time while that task runs.
  if (m_manual && task.due > m_manualNow) m_manualNow = task.due;
  if (task.hasContext && task.context.isNull()) return true;  // owner gone: dropped
  if (task.interval > 0) {
    // Re-queue before running, so the task may cancel itself.
    const qint64 due = task.due + task.interval;
    // The next due time counts from the old due time, not from now: due 1000 with interval 1000 is
    // requeued at 2000, however late it runs.
    Task again{due, task.interval, task.context, task.hasContext, task.fn};
    m_queue.emplace(std::make_pair(due, id), std::move(again));
    m_dueOf[id] = due;
  }
  task.fn();
  return true;
}

void Scheduler::advance(qint64 ms) {
  if (!m_manual) return;
  const qint64 target = m_manualNow + qMax<qint64>(0, ms);
  while (runOne(target)) {
  }
  m_manualNow = target;
}

void Scheduler::runDue() {
  const qint64 t = now();
  while (runOne(t)) {
  }
}

void Scheduler::arm() {
  if (m_manual) return;
  if (m_queue.empty()) {
    m_timer.stop();
    return;
  }
  const qint64 wait = qMax<qint64>(0, m_queue.begin()->first.first - now());
  // QTimer takes an int, so waits are capped at 2^30 ms; an early wake-up finds nothing due and
  // re-arms.
  m_timer.start(static_cast<int>(qMin<qint64>(wait, 1 << 30)));
}

void Scheduler::fire() {
  runDue();
  arm();
}

}  // namespace lumo
