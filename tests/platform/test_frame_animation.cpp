// Frame animations on the one clock.
#include <memory>
#include <vector>

#include "platform/FrameAnimation.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

class FrameAnimationTest : public WidgetTest {
 protected:
  void build() override { panel = new View(QRectF(0, 568, 320, 568), root); }
  View* panel = nullptr;
};

TEST_F(FrameAnimationTest, SlidesOnTheClockAndEndsExactlyAtItsTarget) {
  const QRectF open(0, 0, 320, 568);
  animation::animateFrame(panel, open, 250, animation::Curve::EaseInOut);
  EXPECT_TRUE(animation::isAnimating(panel));
  EXPECT_EQ(animation::targetFrame(panel), open);
  Scheduler::instance().advance(125);
  EXPECT_GT(panel->frame().y(), 0);
  EXPECT_LT(panel->frame().y(), 568);
  Scheduler::instance().advance(125);
  EXPECT_EQ(panel->frame(), open);
  EXPECT_FALSE(animation::isAnimating(panel));
}

TEST_F(FrameAnimationTest, ALaterAnimationStartsFromTheEarlierTargetAndZeroIsAtOnce) {
  animation::animateFrame(panel, QRectF(0, 0, 320, 568), 250);
  Scheduler::instance().advance(50);
  animation::animateFrame(panel, QRectF(0, 568, 320, 568), 250);
  EXPECT_EQ(panel->frame(), QRectF(0, 0, 320, 568));  // the first one ended at its target
  Scheduler::instance().advance(250);
  EXPECT_EQ(panel->frame(), QRectF(0, 568, 320, 568));
  animation::animateFrame(panel, QRectF(10, 20, 30, 40), 0);
  EXPECT_EQ(panel->frame(), QRectF(10, 20, 30, 40));
  EXPECT_FALSE(animation::isAnimating(panel));
  // A view that goes away mid-way ends its animation quietly.
  animation::animateFrame(panel, QRectF(0, 0, 320, 568), 250);
  delete panel;
  panel = nullptr;
  Scheduler::instance().advance(300);
}

// A panel that goes away mid-slide leaves nothing behind for the next view
// that happens to be made at the same address (a screen made after the one
// that was closed): it is where it was put, not "heading" to the old target.
TEST_F(FrameAnimationTest, AViewMadeWhereAGoneOneSlidIsNotHeadingAnywhere) {
  const View* old = panel;
  animation::animateFrame(panel, QRectF(0, 0, 320, 568), 250);
  Scheduler::instance().advance(100);
  delete panel;
  panel = nullptr;
  std::vector<std::unique_ptr<View>> made;
  View* same = nullptr;
  for (int i = 0; i < 64 && !same; ++i) {
    made.push_back(std::make_unique<View>(QRectF(0, 568, 320, 568), root));
    if (made.back().get() == old) same = made.back().get();
  }
  if (!same) {
    GTEST_SKIP() << "no view was made at the same address";
  }
  EXPECT_FALSE(animation::isAnimating(same));
  EXPECT_EQ(animation::targetFrame(same), QRectF(0, 568, 320, 568));
  Scheduler::instance().advance(300);
  EXPECT_EQ(same->frame(), QRectF(0, 568, 320, 568));
}
