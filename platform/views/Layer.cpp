/*
 * Builds shape layers as sampled paths and draws them on a LayerView, together with keyed
 * animations timed on the Scheduler's clock. Each animation keeps its start time, and valueOf
 * turns the elapsed time into a presented value and reports when the animation has ended. While
 * any animation runs, a repeating task calls tick every kFrameMs; tick drops finished animations,
 * repaints, and stops the task once none remain. paintEvent reads the presented rotation and
 * strokeEnd, so it and the tests see the same values that tick uses.
 */
#include "platform/views/Layer.h"

#include <QPainter>
#include <QtMath>

namespace lumo {

namespace {
constexpr qint64 kFrameMs = 16;
}

ShapeLayerPtr ShapeLayer::arc(QPointF centre, double radius, double startAngle, double endAngle, bool clockwise) {
  auto l = std::make_shared<ShapeLayer>();
  // Screen y grows downwards: a clockwise sweep is a growing angle here.
  double sweep = endAngle - startAngle;
  // Normalises the sweep to the requested direction: clockwise from 0 to -π/2 becomes +3π/2, and
  // counter-clockwise from 0 to π/2 becomes -3π/2.
  if (clockwise && sweep < 0) sweep += 2 * M_PI;
  if (!clockwise && sweep > 0) sweep -= 2 * M_PI;
  // Uses 96 segments per full turn and never fewer than 8, so a 3π/2 sweep gets 72 segments and a
  // tiny arc still gets 8.
  const int steps = qMax(8, int(std::abs(sweep) / (2 * M_PI) * 96));
  // steps + 1 points, so the last point lies exactly on endAngle.
  for (int i = 0; i <= steps; ++i) {
    const double a = startAngle + sweep * i / steps;
    const QPointF p(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
    if (i == 0)
      l->path.moveTo(p);
    else
      l->path.lineTo(p);
  }
  return l;
}

ShapeLayerPtr ShapeLayer::polyline(const QList<QPointF>& points) {
  auto l = std::make_shared<ShapeLayer>();
  for (int i = 0; i < points.size(); ++i) {
    if (i == 0)
      l->path.moveTo(points[i]);
    else
      l->path.lineTo(points[i]);
  }
  return l;
}

LayerAnimation LayerAnimation::rotation(double from, double to, qint64 ms, int repeat) {
  LayerAnimation a;
  a.property = Property::Rotation;
  a.from = from;
  a.to = to;
  a.durationMs = ms;
  a.repeatCount = repeat;
  return a;
}

LayerAnimation LayerAnimation::strokeEnd(double from, double to, qint64 ms) {
  LayerAnimation a;
  a.property = Property::StrokeEnd;
  a.from = from;
  a.to = to;
  a.durationMs = ms;
  return a;
}

double LayerAnimation::apply(Curve c, double t) {
  // Clamped first, so any t outside [0, 1] returns the curve's end value.
  t = qBound(0.0, t, 1.0);
  switch (c) {
    case Curve::Linear: return t;
    case Curve::EaseOut: return 1 - (1 - t) * (1 - t);
    // Quadratic on each half: t = 0.25 gives 0.125, and t = 0.75 gives 0.875.
    case Curve::EaseInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

LayerView::LayerView(QWidget* parent) : View(parent) {}
LayerView::LayerView(const QRectF& frame, QWidget* parent) : View(frame, parent) {}
// Cancels the frame task so that no tick stays scheduled for this view.
LayerView::~LayerView() { Scheduler::instance().cancel(m_tick); }

void LayerView::addSublayer(const ShapeLayerPtr& layer) {
  if (!layer) return;
  m_layers.push_back(layer);
  update();
}

void LayerView::removeAllSublayers() {
  m_layers.clear();
  // Animations on removed layers have nothing left to draw.
  for (auto it = m_anims.begin(); it != m_anims.end();) {
    // Only sublayer animations carry a target; the view's rotation animation (null target)
    // survives.
    if (it->target)
      it = m_anims.erase(it);
    else
      ++it;
  }
  update();
}

void LayerView::addAnimation(const QString& key, const LayerAnimation& a, const ShapeLayerPtr& target) {
  // insert replaces any animation under the same key and restarts it from the current clock time.
  m_anims.insert(key, Running{a, target, Scheduler::instance().now()});
  ensureTicking();
  update();
}

void LayerView::removeAnimation(const QString& key) {
  m_anims.remove(key);
  update();
}

void LayerView::removeAllAnimations() {
  m_anims.clear();
  update();
}

QStringList LayerView::animationKeys() const {
  QStringList keys = m_anims.keys();
  keys.sort();
  return keys;
}

double LayerView::valueOf(const Running& r, bool* done) const {
  const qint64 elapsed = Scheduler::instance().now() - r.start;
  // A duration of at least 1 ms keeps the modulo and division defined; a zero-duration animation
  // ends after 1 ms.
  const qint64 dur = qMax<qint64>(1, r.a.durationMs);
  double t;
  // Forever loops through the modulo: with dur 1000 and elapsed 2500, t is 0.5.
  if (r.a.repeatCount == LayerAnimation::kForever) {
    t = double(elapsed % dur) / dur;
    *done = false;
  } else {
    // A repeat count of 0 or less (other than kForever) counts as 1. With dur 500 and repeat 2,
    // total is 1000, and elapsed 700 gives t = 0.4.
    const qint64 total = dur * qMax(1, r.a.repeatCount);
    if (elapsed >= total) {
      *done = true;
      return r.a.to;
    }
    t = double(elapsed % dur) / dur;
    *done = false;
  }
  return r.a.from + (r.a.to - r.a.from) * LayerAnimation::apply(r.a.curve, t);
}

double LayerView::rotation() const {
  // Ended animations that tick has not removed yet are skipped, so the model rotation of 0 shows.
  // When several rotation animations run, the first one met in the hash's order wins.
  for (const Running& r : m_anims) {
    if (r.target || r.a.property != LayerAnimation::Property::Rotation) continue;
    bool done = false;
    const double v = valueOf(r, &done);
    if (!done) return v;
  }
  return 0;
}

double LayerView::presentedStrokeEnd(const ShapeLayerPtr& layer) const {
  if (!layer) return 0;
  for (const Running& r : m_anims) {
    if (r.target != layer || r.a.property != LayerAnimation::Property::StrokeEnd) continue;
    bool done = false;
    const double v = valueOf(r, &done);
    if (!done) return v;
  }
  return layer->strokeEnd;
}

void LayerView::ensureTicking() {
  // m_tick 0 means no task; a task id that is no longer scheduled also starts a new one.
  if (m_tick && Scheduler::instance().isScheduled(m_tick)) return;
  m_tick = Scheduler::instance().every(kFrameMs, this, [this] { tick(); });
}

void LayerView::tick() {
  for (auto it = m_anims.begin(); it != m_anims.end();) {
    bool done = false;
    valueOf(*it, &done);
    if (done)
      it = m_anims.erase(it);
    else
      ++it;
  }
  // Stops the clock when nothing runs; the next addAnimation restarts it through ensureTicking.
  if (m_anims.isEmpty()) {
    Scheduler::instance().cancel(m_tick);
    m_tick = 0;
  }
  update();
}

void LayerView::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  if (m_layers.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double angle = rotation();
  // Rotates about the view's centre, converting radians to the degrees that QPainter expects.
  if (angle != 0) {
    const QPointF c = QRectF(0, 0, width(), height()).center();
    p.translate(c);
    p.rotate(qRadiansToDegrees(angle));
    p.translate(-c);
  }
  for (const ShapeLayerPtr& l : m_layers) {
    const double start = qBound(0.0, l->strokeStart, 1.0);
    const double end = qBound(0.0, presentedStrokeEnd(l), 1.0);
    // An empty or inverted stroke range draws nothing.
    if (end <= start) continue;
    QPainterPath part;
    const int steps = 96;
    const double len = l->path.length();
    if (len <= 0) continue;
    // Resamples 97 points between the start and end fractions of the path length; percentAtLength
    // maps each length to the path's own percent parameter.
    for (int i = 0; i <= steps; ++i) {
      const double f = start + (end - start) * i / steps;
      const QPointF pt = l->path.pointAtPercent(l->path.percentAtLength(f * len));
      if (i == 0)
        part.moveTo(pt);
      else
        part.lineTo(pt);
    }
    p.save();
    // The layer's frame origin is where its path coordinates start.
    p.translate(l->frame.topLeft());
    // The fill covers the whole path, whatever the stroke range.
    if (l->fillColor.alpha() > 0) p.fillPath(l->path, l->fillColor);
    QPen pen(l->strokeColor, l->lineWidth, Qt::SolidLine, l->lineCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(part);
    p.restore();
  }
}

}  // namespace lumo
