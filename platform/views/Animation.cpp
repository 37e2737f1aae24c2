/*
 * Runs named property animations kept in one table keyed by owner and key. Each run starts a 16 ms
 * repeating Scheduler task that computes progress from the Scheduler's clock, curves it and calls
 * step; at progress 1 it removes the entry and reports finished = true. stop() and a new run of
 * the same key cancel the task and report false, while the owner's destruction drops the entry
 * without a report. frame and contentOffset go through animateValue, which interpolates from the
 * current value to the target.
 */
#include "platform/views/Animation.h"

#include <QHash>
#include <QPointer>

#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

namespace lumo::animation {

namespace {
constexpr qint64 kFrameMs = 16;

struct Running {
  Scheduler::TaskId task = 0;
  Completion done;
};

using Key = QPair<QObject*, QByteArray>;
// The table lives in a function-local static, so it is created on first use.
QHash<Key, Running>& running() {
  static QHash<Key, Running> r;
  return r;
}
}  // namespace

void stop(QObject* owner, const char* key) {
  auto it = running().find(Key(owner, key));
  if (it == running().end()) return;
  // The entry is copied and erased before done runs, so a completion that starts a new animation
  // of the same key finds no stale entry.
  Running r = *it;
  running().erase(it);
  Scheduler::instance().cancel(r.task);
  if (r.done) r.done(false);
}

bool isRunning(QObject* owner, const char* key) { return running().contains(Key(owner, key)); }

void run(QObject* owner, const char* key, qint64 ms, Curve curve, std::function<void(double)> step, Completion done) {
  if (!owner) return;
  // A running animation of the same key is replaced, and its completion is told false.
  stop(owner, key);
  const Key k(owner, key);
  const qint64 start = Scheduler::instance().now();
  // total is at least 1, so the division cannot be by zero; a 0 ms run reaches t = 1 on its first
  // tick.
  const qint64 total = qMax<qint64>(1, ms);
  QPointer<QObject> guard(owner);
  auto tick = [k, guard, start, total, curve, step] {
    // The owner is gone: the task cancels itself and drops its entry without a step or a
    // completion.
    if (!guard) {
      auto it = running().find(k);
      if (it != running().end()) {
        Scheduler::instance().cancel(it->task);
        running().erase(it);
      }
      return;
    }
    // Progress comes from the clock, not from counting ticks, so a jump past the end gives 1, e.g.
    // total 300 with 450 elapsed.
    const double t = qMin(1.0, double(Scheduler::instance().now() - start) / total);
    step(t >= 1.0 ? 1.0 : LayerAnimation::apply(curve, t));
    if (t >= 1.0) {
      auto it = running().find(k);
      // step itself may already have stopped or replaced the animation.
      if (it == running().end()) return;
      Running r = *it;
      running().erase(it);
      Scheduler::instance().cancel(r.task);
      if (r.done) r.done(true);
    }
  };
  Running r;
  r.done = std::move(done);
  r.task = Scheduler::instance().every(kFrameMs, owner, tick);
  running().insert(k, r);
  // Destroying the owner cancels its task and drops the entry; the completion is not called.
  QObject::connect(owner, &QObject::destroyed, [k] {
    auto it = running().find(k);
    if (it == running().end()) return;
    Scheduler::instance().cancel(it->task);
    running().erase(it);
  });
}

namespace {
// Moves a value of a view from where it is to target; the last step sets the
// target itself, so rounding never leaves the value short of it.
template <typename V, typename T>
void animateValue(V* view, const char* key, const T& from, const T& target, qint64 ms, Curve curve,
                  std::function<void(V*, const T&)> set, Completion done) {
  QPointer<V> v(view);
  run(
      view, key, ms, curve,
      [v, from, target, set](double p) {
        // With from 0, target 100 and p 0.5 the value is 50; p = 1 sets the target itself.
        if (v) set(v, p >= 1.0 ? target : from + (target - from) * p);
      },
      std::move(done));
}
}  // namespace

void frame(View* view, const QRectF& target, qint64 ms, Curve curve, Completion done) {
  if (!view) return;
  // A frame moves as its two corners.
  const QRectF from = view->frame();
  struct Lerp {
    QPointF a, b;
    Lerp operator-(const Lerp& o) const { return {a - o.a, b - o.b}; }
    Lerp operator*(double p) const { return {a * p, b * p}; }
    Lerp operator+(const Lerp& o) const { return {a + o.a, b + o.b}; }
  };
  animateValue<View, Lerp>(
      view, "frame", {from.topLeft(), from.bottomRight()}, {target.topLeft(), target.bottomRight()}, ms, curve,
      [target](View* v, const Lerp& c) {
        // Once both corners match, the target itself is set, rather than a rectangle rebuilt from
        // the corners.
        v->setFrame(c.a == target.topLeft() && c.b == target.bottomRight() ? target : QRectF(c.a, c.b));
      },
      std::move(done));
}

void contentOffset(ScrollView* view, const QPointF& target, qint64 ms, Curve curve, Completion done) {
  if (!view) return;
  animateValue<ScrollView, QPointF>(
      view, "contentOffset", view->contentOffset(), target, ms, curve,
      [](ScrollView* v, const QPointF& p) { v->setContentOffset(p, false); }, std::move(done));
}

}  // namespace lumo::animation
