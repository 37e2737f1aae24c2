/*
 * Animates a view's frame through one table entry per view. A 16 ms step task sets the frame eased
 * between start and target, and a second task scheduled exactly ms later ends it at the target. A
 * new animation of the same view first jumps the old one to its target. A destroyed view's entry
 * is dropped, and isAnimating and targetFrame let callers read the destination while it moves.
 */
#include "platform/views/FrameAnimation.h"

#include <QEasingCurve>
#include <QHash>
#include <QPointer>

#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

namespace lumo::animation {

namespace {

constexpr int kStepMs = 16;

struct Running {
  QPointer<View> view;
  QRectF from, to;
  qint64 start = 0;
  int ms = 0;
  QEasingCurve easing;
  Scheduler::TaskId task = 0;    // the steps
  Scheduler::TaskId end = 0;     // the end, exactly on time
  QMetaObject::Connection gone;  // the view's destruction drops the entry
};

QHash<const View*, Running>& running() {
  static QHash<const View*, Running> r;
  return r;
}

// Each curve maps to the cubic easing of the same kind, with in-out as the default.
QEasingCurve easingOf(Curve c) {
  switch (c) {
    case Curve::Linear: return QEasingCurve(QEasingCurve::Linear);
    case Curve::EaseIn: return QEasingCurve(QEasingCurve::InCubic);
    case Curve::EaseOut: return QEasingCurve(QEasingCurve::OutCubic);
    case Curve::EaseInOut: break;
  }
  return QEasingCurve(QEasingCurve::InOutCubic);
}

// Each of x, y, width and height moves on its own.
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
  return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                a.height() + (b.height() - a.height()) * t);
}

// Ends the view's animation at its target.
void finish(const View* key) {
  auto it = running().find(key);
  if (it == running().end()) return;
  Running r = *it;
  running().erase(it);
  // Disconnecting keeps the old destroyed signal from dropping a later animation of the same view.
  QObject::disconnect(r.gone);
  Scheduler::instance().cancel(r.task);
  Scheduler::instance().cancel(r.end);
  if (r.view) r.view->setFrame(r.to);
}

// Forgets the view's animation without touching the view (it is going away).
void drop(const View* key) {
  auto it = running().find(key);
  if (it == running().end()) return;
  Scheduler::instance().cancel(it->task);
  Scheduler::instance().cancel(it->end);
  running().erase(it);
}

void step(const View* key) {
  auto it = running().find(key);
  if (it == running().end()) return;
  // The view was destroyed before its drop ran: the entry is cleared without touching it.
  if (!it->view) {
    QObject::disconnect(it->gone);
    Scheduler::instance().cancel(it->task);
    Scheduler::instance().cancel(it->end);
    running().erase(it);
    return;
  }
  const qint64 elapsed = Scheduler::instance().now() - it->start;
  // Once the duration has passed, the frame snaps to the target, e.g. ms 300 with 310 elapsed,
  // rather than easing past 1.
  if (elapsed >= it->ms) {
    finish(key);
    return;
  }
  it->view->setFrame(lerp(it->from, it->to, it->easing.valueForProgress(double(elapsed) / it->ms)));
}

}  // namespace

void animateFrame(View* view, const QRectF& target, int ms, Curve curve) {
  if (!view) return;
  // An animation already running jumps to its target first, so the new one starts from there.
  finish(view);
  // A zero or negative duration sets the frame at once.
  if (ms <= 0) {
    view->setFrame(target);
    return;
  }
  Running r;
  r.view = view;
  r.from = view->frame();
  r.to = target;
  r.start = Scheduler::instance().now();
  r.ms = ms;
  r.easing = easingOf(curve);
  const View* key = view;
  r.task = Scheduler::instance().every(kStepMs, view, [key] { step(key); });
  r.end = Scheduler::instance().after(ms, view, [key] { finish(key); });
  // A view destroyed mid-way leaves no entry behind: another view created at
  // the same address would otherwise read the old target.
  r.gone = QObject::connect(view, &QObject::destroyed, [key] { drop(key); });
  running().insert(key, r);
}

bool isAnimating(const View* view) {
  auto it = running().constFind(view);
  // An entry whose view is gone does not count as animating.
  return it != running().constEnd() && it->view;
}

QRectF targetFrame(const View* view) {
  auto it = running().constFind(view);
  if (it != running().constEnd()) return it->to;
  // Without an animation the target is the current frame; a null view gives an empty rectangle.
  return view ? view->frame() : QRectF();
}

}  // namespace lumo::animation
