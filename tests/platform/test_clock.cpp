// The one clock: manual advancing, owners that go away, repeating tasks.
#include <gtest/gtest.h>

#include "platform/foundation/Scheduler.h"
#include "tests/platform/ManualClock.h"

using namespace lumo;

class ClockTest : public ManualClockTest {};

TEST_F(ClockTest, TasksRunInTimeOrderOnlyWhenDue) {
  QStringList ran;
  // A nullptr owner means the task is not tied to any object.
  s.after(300, nullptr, [&] { ran << "b"; });
  s.after(100, nullptr, [&] { ran << "a"; });
  // At 99 ms nothing is due; the 100 ms task runs on the next millisecond.
  s.advance(99);
  EXPECT_TRUE(ran.isEmpty());
  s.advance(1);
  EXPECT_EQ(ran, QStringList{"a"});
  // A task scheduled while advancing runs when it falls inside the interval.
  s.after(50, nullptr, [&] {
    // Scheduled at t=100, so this task is due at 150 and its inner task at 160. Both come before
    // "b" at 300, inside the 1000 ms advance, which gives the order a, c, d, b.
    ran << "c";
    s.after(10, nullptr, [&] { ran << "d"; });
  });
  s.advance(1000);
  EXPECT_EQ(ran, (QStringList{"a", "c", "d", "b"}));
}

TEST_F(ClockTest, RepeatingTaskCountsAndCanCancelItself) {
  int ticks = 0;
  Scheduler::TaskId id = 0;
  // The lambda captures id by reference; advance() drives the ticks, so id is assigned before the
  // first tick reads it.
  id = s.every(1000, nullptr, [&] {
    if (++ticks == 91) s.cancel(id);
  });
  // 200 s would give 200 ticks; the cancel made inside the 91st tick stops the rest.
  s.advance(200000);
  EXPECT_EQ(ticks, 91);
  EXPECT_FALSE(s.isScheduled(id));
}

TEST_F(ClockTest, CallsOfAnOwnerThatWentAwayAreDropped) {
  int ran = 0;
  auto* owner = new QObject;
  s.after(100, owner, [&] { ++ran; });
  s.every(100, owner, [&] { ++ran; });
  // Deleting the owner drops its one-shot task and its repeating task alike, leaving nothing
  // pending.
  delete owner;
  s.advance(1000);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(s.pendingCount(), 0);
}

TEST_F(ClockTest, TodayFollowsTheClock) {
  const QDateTime before = s.currentDateTime();
  s.advance(24 * 3600 * 1000);
  EXPECT_EQ(before.daysTo(s.currentDateTime()), 1);
}

TEST_F(ClockTest, ASetDayIsReadAndTheClockGoesOnFromIt) {
  s.advance(5000);
  // The set time replaces the advanced one; 9:00 plus 15 h minus 1 ms is still the 27th, and the
  // last millisecond reaches midnight on the 28th.
  s.setCurrentDateTime(QDateTime(QDate(2025, 5, 27), QTime(9, 0)));
  EXPECT_EQ(s.currentDateTime(), QDateTime(QDate(2025, 5, 27), QTime(9, 0)));
  s.advance(15 * 3600 * 1000 - 1);
  EXPECT_EQ(s.currentDateTime().date(), QDate(2025, 5, 27));
  s.advance(1);
  EXPECT_EQ(s.currentDateTime(), QDateTime(QDate(2025, 5, 28), QTime(0, 0)));
  // Puts the clock back on today's wall time, so later tests do not see the set day.
  s.setCurrentDateTime(QDateTime::currentDateTime());
}
