// The network-status monitor.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>

#include "platform/network/Reachability.h"
#include "tests/platform/local_responder.h"

using namespace lumo;
using namespace lumo::testing;

namespace {

class ReachabilityTest : public ::testing::Test {
 protected:
  // A 20 ms probe interval keeps each waitUntil short; TearDown puts back 5000 so later tests do
  // not inherit it.
  void SetUp() override { Reachability::setProbeIntervalMsForTests(20); }
  void TearDown() override {
    // Forced status is static and read by every monitor, so it is cleared here, or the next test
    // would start forced.
    Reachability::clearForcedStatus();
    Reachability::setProbeIntervalMsForTests(5000);
  }
  // Listening on port 0 picks a free port, so the host text is only known after listen succeeds.
  static QString hostOf(const QTcpServer& s) { return QStringLiteral("127.0.0.1:%1").arg(s.serverPort()); }
};

}  // namespace

TEST_F(ReachabilityTest, ForcedStatusIsReadEverywhereAndNotifiesOncePerChange) {
  QTcpServer host;
  ASSERT_TRUE(host.listen(QHostAddress::LocalHost, 0));
  // Forced to 2 before the monitors exist, so the first step's 0 is already a change.
  Reachability::forceStatus(2);
  Reachability running(hostOf(host));
  Reachability idle(hostOf(host));
  running.startNotifier();
  QSignalSpy runningSpy(&running, &Reachability::changed);
  QSignalSpy idleSpy(&idle, &Reachability::changed);

  struct Step {
    int force;
    int expectedSignals;
  } steps[] = {{0, 1}, {0, 1}, {1, 2}, {2, 3}, {2, 3}, {0, 4}};
  for (const Step& s : steps) {
    Reachability::forceStatus(s.force);
    EXPECT_EQ(running.currentStatus(), s.force);
    EXPECT_EQ(idle.currentStatus(), s.force);
    EXPECT_EQ(Reachability::statusOfHost(hostOf(host)), s.force);
    // A monitor for another host, never started, reads the same forced value.
    EXPECT_EQ(Reachability(QStringLiteral("127.0.0.1:9")).currentStatus(), s.force);
    ASSERT_TRUE(waitUntil([&] { return runningSpy.count() >= s.expectedSignals; })) << s.force;
    // The short extra spin gives any surplus signal time to arrive before the exact count is
    // checked.
    spin(5);
    EXPECT_EQ(runningSpy.count(), s.expectedSignals) << s.force;
  }
  // The idle monitor never started its notifier, so it emits nothing through six forced changes.
  EXPECT_EQ(idleSpy.count(), 0);

  // A stopped notifier is silent.
  running.stopNotifier();
  Reachability::forceStatus(2);
  spin();
  // Going from 0 to 2 is a change, yet the stopped notifier adds nothing to the 4.
  EXPECT_EQ(runningSpy.count(), 4);
  // Nothing was probed while the status was forced.
  EXPECT_FALSE(host.hasPendingConnections());
}

TEST_F(ReachabilityTest, ProbesTellAListeningHostFromAClosedOne) {
  QTcpServer listening;
  ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
  QTcpServer closing;
  ASSERT_TRUE(closing.listen(QHostAddress::LocalHost, 0));
  const QString up = hostOf(listening), down = hostOf(closing);
  // Closing frees a port that had a listener and now has none.
  closing.close();

  // 2 until a probe has answered.
  Reachability upMonitor(up), downMonitor(down);
  EXPECT_EQ(Reachability::statusOfHost(down), 2);
  downMonitor.startNotifier();
  QSignalSpy downSpy(&downMonitor, &Reachability::changed);
  ASSERT_TRUE(waitUntil([&] { return downSpy.count() == 1; }));
  EXPECT_EQ(downMonitor.currentStatus(), 0);
  EXPECT_EQ(Reachability::statusOfHost(down), 0);
  // The result is kept per host text, so statusOfHost and a fresh monitor both read it.
  EXPECT_EQ(Reachability(down).currentStatus(), 0);  // a new monitor reads the last result

  // The listening host stays at 2 through probes.
  upMonitor.startNotifier();
  QSignalSpy upSpy(&upMonitor, &Reachability::changed);
  // A pending connection on the listener shows at least one probe reached it.
  ASSERT_TRUE(waitUntil([&] { return listening.hasPendingConnections(); }));
  EXPECT_EQ(upMonitor.currentStatus(), 2);
  // It goes down when the host stops listening.
  listening.close();
  ASSERT_TRUE(waitUntil([&] { return upSpy.count() == 1; }));
  EXPECT_EQ(upMonitor.currentStatus(), 0);

  // Forcing wins over probes; clearing goes back to them.
  Reachability::forceStatus(2);
  // Forcing 2 over the probed 0 is a change, and clearing back to probes is another.
  ASSERT_TRUE(waitUntil([&] { return upSpy.count() == 2; }));
  EXPECT_EQ(upMonitor.currentStatus(), 2);
  Reachability::clearForcedStatus();
  ASSERT_TRUE(waitUntil([&] { return upSpy.count() == 3; }));
  EXPECT_EQ(upMonitor.currentStatus(), 0);
}

TEST_F(ReachabilityTest, AnUnusableHostTextReadsNotReachable) {
  // A port that is not a number, an unclosed bracket, and an empty host.
  for (const QString& text : {QStringLiteral("127.0.0.1:notaport"), QStringLiteral("[::1"), QStringLiteral(":80")}) {
    Reachability monitor(text);
    monitor.startNotifier();
    ASSERT_TRUE(waitUntil([&] { return monitor.currentStatus() == 0; })) << text.toStdString();
  }
}
