// Layer animations, property animations and the pausable repeating timer, all
// on the one s.
#include <gtest/gtest.h>

#include <QtMath>

#include "platform/foundation/RepeatingTimer.h"
#include "platform/views/Animation.h"
#include "platform/views/Layer.h"
#include "platform/views/ScrollView.h"
#include "tests/platform/ManualClock.h"

using namespace lumo;

// Drives layer animations, view-property animations and a RepeatingTimer, and checks their values
// only at points in time the tests reach through the fixture's member s. LayerClockTest adds
// nothing to ManualClockTest and only gives these tests their own fixture name. Each test builds a
// view or owner, attaches animations by key or to a layer, moves time forward in steps and
// compares the presented values between and after them. Removal by key, removal of sublayers,
// replacement and owner deletion are each checked to stop the work they started.
class LayerClockTest : public ManualClockTest {};

TEST_F(LayerClockTest, RotationRepeatsUntilRemovedByKey) {
  LayerView v(QRectF(0, 0, 50, 50), nullptr);
  auto ring = ShapeLayer::arc({25, 25}, 25, 0, 2 * M_PI, true);
  ring->strokeEnd = 0.8;
  v.addSublayer(ring);
  v.addAnimation("spin", LayerAnimation::rotation(0, 2 * M_PI, 1000, LayerAnimation::kForever));
  s.advance(250);
  // A full turn of 2π over 1000 is a quarter done after 250, so the rotation is π/2.
  EXPECT_NEAR(v.rotation(), M_PI / 2, 1e-9);
  s.advance(10'000);  // many turns later it still turns
  EXPECT_TRUE(v.hasAnimation("spin"));
  s.advance(250);
  // 250 + 10000 + 250 = 10500 in all, and 10500 mod 1000 = 500 puts the forever-repeating turn
  // halfway round, at π.
  EXPECT_NEAR(v.rotation(), M_PI, 1e-9);
  v.removeAnimation("spin");
  // Removing the animation by key drops its presented value, so the rotation falls back to its
  // model value 0.
  EXPECT_EQ(v.rotation(), 0);
  EXPECT_EQ(v.presentedStrokeEnd(ring), 0.8);  // the model value
}

TEST_F(LayerClockTest, StrokeEndRunsOnItsLayerAndEndsAtTheModelValue) {
  LayerView v(QRectF(0, 0, 50, 50), nullptr);
  auto circle = ShapeLayer::arc({25, 25}, 25, 0, 2 * M_PI, true);
  auto tick = ShapeLayer::polyline({{10, 25}, {20, 35}, {38, 17}});
  v.addSublayer(circle);
  v.addSublayer(tick);
  v.addAnimation("a", LayerAnimation::strokeEnd(0, 1, 500), circle);
  v.addAnimation("b", LayerAnimation::strokeEnd(0, 1, 500), tick);
  s.advance(250);
  // Each layer keeps its own animation: 250 of 500 gives 0.5 on the circle and on the tick alike.
  EXPECT_NEAR(v.presentedStrokeEnd(circle), 0.5, 1e-9);
  EXPECT_NEAR(v.presentedStrokeEnd(tick), 0.5, 1e-9);
  s.advance(300);
  EXPECT_TRUE(v.animationKeys().isEmpty());  // finished ones are gone
  EXPECT_EQ(v.presentedStrokeEnd(tick), 1.0);
  // Removing the sublayers drops animations that ran on them.
  v.addAnimation("c", LayerAnimation::strokeEnd(0, 1, 500), tick);
  v.addAnimation("spin", LayerAnimation::rotation(0, 1, 1000, LayerAnimation::kForever));
  // Only "c" ran on a sublayer; "spin" belongs to the view itself, so it outlives the sublayers.
  v.removeAllSublayers();
  EXPECT_EQ(v.animationKeys(), QStringList{"spin"});
  v.removeAllAnimations();
  EXPECT_TRUE(v.animationKeys().isEmpty());
}

TEST_F(LayerClockTest, FrameAndOffsetAnimationsEndExactlyAtTheirTarget) {
  View v(QRectF(0, 568, 320, 568), nullptr);
  bool finished = false;
  animation::frame(&v, QRectF(0, 0, 320, 568), 250, animation::Curve::EaseOut, [&](bool f) { finished = f; });
  s.advance(100);
  EXPECT_GT(v.frame().top(), 0);
  EXPECT_LT(v.frame().top(), 568);
  // A step far past 250 must land exactly on the target frame, and the completion is told true.
  s.advance(10'000);  // a jump far past the end
  EXPECT_EQ(v.frame(), QRectF(0, 0, 320, 568));
  EXPECT_TRUE(finished);

  ScrollView sv(QRectF(0, 0, 320, 150), nullptr);
  sv.setContentSize(QSizeF(960, 0));
  animation::contentOffset(&sv, QPointF(320, 0), 800);
  s.advance(799);
  EXPECT_LT(sv.contentOffset().x(), 320);
  // 799 of 800 is still short of the target; 20 more passes the end at 819.
  s.advance(20);
  EXPECT_EQ(sv.contentOffset(), QPointF(320, 0));

  // A new animation of the property replaces the running one, which is told so.
  bool first = true;
  animation::frame(&v, QRectF(0, 300, 320, 568), 250, animation::Curve::Linear, [&](bool f) { first = f; });
  // This second frame animation replaces the first one, whose completion therefore gets false.
  animation::frame(&v, QRectF(0, 100, 320, 568), 250);
  EXPECT_FALSE(first);
  s.advance(300);
  EXPECT_EQ(v.frame().top(), 100);
}

TEST_F(LayerClockTest, RepeatingTimerPausesAndResumesWithAnImmediateTick) {
  QObject owner;
  int ticks = 0;
  auto* t = new RepeatingTimer(3000, &owner, [&] { ++ticks; });
  s.advance(2999);
  EXPECT_EQ(ticks, 0);
  s.advance(1);
  EXPECT_EQ(ticks, 1);
  t->pause();
  s.advance(30'000);
  EXPECT_EQ(ticks, 1);
  t->resume();
  s.runDue();
  // Resuming queues an immediate tick, which the next runDue delivers without waiting the 3000
  // period.
  EXPECT_EQ(ticks, 2);  // at once
  s.advance(3000);
  EXPECT_EQ(ticks, 3);
  // Gone with its owner: nothing runs afterwards.
  auto* other = new QObject;
  int late = 0;
  new RepeatingTimer(100, other, [&] { ++late; });
  // The timer is a child of other, so deleting other removes it before it ever fires.
  delete other;
  s.advance(1000);
  EXPECT_EQ(late, 0);
}
