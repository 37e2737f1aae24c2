#pragma once
// Frame animations of views on the program's one clock: a view slides or
// grows to a target frame over a duration with a timing curve.
//
//   animation::animateFrame(panel, QRectF(0, 0, W, H), 250, animation::Curve::EaseInOut);
//
// Rules it keeps:
//   - the view always ends exactly at the target frame;
//   - a new animation of the same view first puts the view at the running
//     animation's target, then starts from there;
//   - a duration of 0 places the view at once;
//   - a view destroyed meanwhile ends its animation silently.
#include <QRectF>

namespace lumo {
class View;

namespace animation {

enum class Curve { Linear, EaseIn, EaseOut, EaseInOut };

void animateFrame(View* view, const QRectF& target, int ms, Curve curve = Curve::EaseInOut);
// Whether the view's frame is animating now, and where it is heading (its
// current frame when it is not animating).
bool isAnimating(const View* view);
QRectF targetFrame(const View* view);

}  // namespace animation
}  // namespace lumo
