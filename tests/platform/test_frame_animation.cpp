// Frame animations on the one clock.
#include <cstddef>
#include <new>

#include "platform/views/FrameAnimation.h"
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

// One view's memory that outlives the view, so that a second view is made at
// exactly the address of a first one that went away (the allocator is not
// asked to reuse it).
class ViewInPlace {
 public:
  ViewInPlace() = default;
  ViewInPlace(const ViewInPlace&) = delete;
  ViewInPlace& operator=(const ViewInPlace&) = delete;
  ~ViewInPlace() { destroy(); }
  View* make(const QRectF& frame, QWidget* parent) {
    destroy();
    view_ = new (bytes_) View(frame, parent);
    return view_;
  }
  void destroy() {
    if (view_) view_->~View();
    view_ = nullptr;
  }

 private:
  alignas(View) std::byte bytes_[sizeof(View)];
  View* view_ = nullptr;
};

// A panel that goes away mid-slide leaves nothing behind for the next view
// made at the same address (a screen made after the one that was closed): it
// is where it was put, not "heading" to the old target.
TEST_F(FrameAnimationTest, AViewMadeWhereAGoneOneSlidIsNotHeadingAnywhere) {
  const QRectF closed(0, 568, 320, 568);
  ViewInPlace place;
  View* gone = place.make(closed, root);
  animation::animateFrame(gone, QRectF(0, 0, 320, 568), 250);
  Scheduler::instance().advance(100);
  place.destroy();
  View* same = place.make(closed, root);
  ASSERT_EQ(same, gone);
  EXPECT_FALSE(animation::isAnimating(same));
  EXPECT_EQ(animation::targetFrame(same), closed);
  Scheduler::instance().advance(300);
  EXPECT_EQ(same->frame(), closed);
}
