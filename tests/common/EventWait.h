#pragma once
// Waiting in tests without spinning: events are handled as they come and the
// thread sleeps in between, until a condition holds or a deadline passes.
// Tasks that the one clock has due (zero-delay ones in manual mode) run on the
// way.
#include <QDeadlineTimer>
#include <functional>

namespace testwait {

// One round: handles what is pending and runs what the clock has due; when
// nothing is left to do, sleeps until the next event or the deadline.
void handleEventsUntil(const QDeadlineTimer& deadline);
// Until cond() holds (true) or capMs of real time pass (false).
bool until(const std::function<bool()>& cond, int capMs);
// Handles events for ms of real time.
void during(int ms);
// Runs until quiet: handles posted events, other pending events and the
// clock's due tasks until busy() is false, nothing is due and no event is
// pending (blocking while busy() holds); false when not quiet after capMs.
bool untilQuiet(const std::function<bool()>& busy, int capMs);

}  // namespace testwait
