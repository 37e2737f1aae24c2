/*
 * One round of waiting, in handleEventsUntil, carries every wait here. It sends posted events and
 * runs the scheduler's due tasks. Only when nothing is due and the deadline is still ahead does it
 * block in processEvents, where a one-shot precise timer wakes it at the deadline. until and
 * during repeat that round against a deadline, and untilQuiet repeats it until two calm rounds
 * follow in a row.
 */
#include "tests/common/EventWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include "platform/foundation/Scheduler.h"

namespace testwait {

void handleEventsUntil(const QDeadlineTimer& deadline) {
  auto& clock = lumo::Scheduler::instance();
  QCoreApplication::sendPostedEvents();
  clock.runDue();
  if (clock.hasDue() || deadline.hasExpired()) return;
  // The timer ends the sleep at the deadline.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  // The remaining time is clamped to 0..2^30 ms so the cast to int cannot overflow; with 3 s left
  // the timer is started at 3000 ms.
  wake.start(int(qBound<qint64>(0, deadline.remainingTime(), qint64(1) << 30)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Tasks that the handled events scheduled with zero delay run before returning, so the caller's
  // next check sees them.
  clock.runDue();
}

bool until(const std::function<bool()>& cond, int capMs) {
  const QDeadlineTimer deadline(capMs, Qt::PreciseTimer);
  while (!cond()) {
    // A condition that already holds returns true even with a cap of 0, because the deadline is
    // only checked after cond() fails.
    if (deadline.hasExpired()) return false;
    handleEventsUntil(deadline);
  }
  return true;
}

void during(int ms) {
  const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  // do-while, so at least one round runs even when ms is 0 or negative.
  do {
    handleEventsUntil(deadline);
  } while (!deadline.hasExpired());
}

bool untilQuiet(const std::function<bool()>& busy, int capMs) {
  auto& clock = lumo::Scheduler::instance();
  auto* dispatcher = QAbstractEventDispatcher::instance();
  const QDeadlineTimer deadline(capMs, Qt::PreciseTimer);
  // Two rounds in a row with nothing to do: what one round handled may have
  // posted events for the next.
  int calm = 0;
  while (calm < 2) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::sendPostedEvents();
    clock.runDue();
    if (busy() || clock.hasDue()) {
      calm = 0;
      handleEventsUntil(deadline);
    } else if (dispatcher && dispatcher->processEvents(QEventLoop::AllEvents)) {
      calm = 0;
    } else {
      ++calm;
    }
  }
  return true;
}

}  // namespace testwait
