#include "tests/common/EventWait.h"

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
  wake.start(int(qBound<qint64>(0, deadline.remainingTime(), qint64(1) << 30)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  clock.runDue();
}

bool until(const std::function<bool()>& cond, int capMs) {
  const QDeadlineTimer deadline(capMs, Qt::PreciseTimer);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    handleEventsUntil(deadline);
  }
  return true;
}

void during(int ms) {
  const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  do {
    handleEventsUntil(deadline);
  } while (!deadline.hasExpired());
}

}  // namespace testwait
