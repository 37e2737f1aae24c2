#pragma once
// Property animations on the one clock: a frame or a scroll offset moves to
// its target over a duration with a curve. An animation always ends exactly at
// its target, also when the clock jumps past its end; a new animation of the
// same property of the same object replaces the running one (which stops
// where it is, its completion told finished = false).
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>

#include "platform/views/Layer.h"

namespace lumo {

class View;
class ScrollView;

namespace animation {

using Curve = LayerAnimation::Curve;
using Completion = std::function<void(bool finished)>;

// Runs step(progress) with the curved progress 0..1 on every frame and
// step(1) at the end; `key` names the property on `owner`.
void run(QObject* owner, const char* key, qint64 ms, Curve curve, std::function<void(double)> step,
         Completion done = {});
void frame(View* view, const QRectF& target, qint64 ms, Curve curve = Curve::EaseInOut, Completion done = {});
void contentOffset(ScrollView* view, const QPointF& target, qint64 ms, Curve curve = Curve::EaseInOut,
                   Completion done = {});
// Stops the property's animation where it is (its completion told false).
void stop(QObject* owner, const char* key);
bool isRunning(QObject* owner, const char* key);

}  // namespace animation
}  // namespace lumo
