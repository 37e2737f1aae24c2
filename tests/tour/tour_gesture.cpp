// Tour scenes: the gesture lock in verify and set mode.
#include <optional>

#include "account/gesture/QZGesturePWViewController.h"
#include "core/ScreenFactory.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

const QStringList kProfiles = {QStringLiteral("320x480@2"), QStringLiteral("320x568@2"), QStringLiteral("375x667@2")};

QZGesturePWViewController* open(tour::Stage& st, bool set) {
  st.setStore({{"isLogin", "1"},
               {"userId", "42"},
               {"username", sandbox::kZhangMobile},
               {"GESTUREPHONE", sandbox::kZhangMobile},
               {"GESTUREPWD", "14789"}});
  auto* vc = qobject_cast<QZGesturePWViewController*>(screens::create(QStringLiteral("QZGesturePWViewController")));
  vc->isset = set;
  st.showInStack(vc);
  return vc;
}

// A point's centre in the screen's coordinates.
QPointF centre(QZGesturePWViewController* vc, int n) {
  return vc->buttonArray[n - 1]->frame().center() + QPointF(vc->imageView->pos());
}

// Draws through the points; the finger stays down at `finger` (screen
// coordinates) when it is given, otherwise it lifts on the last point.
void stroke(QZGesturePWViewController* vc, const QString& points, std::optional<QPointF> finger = {}) {
  View* v = vc->view();
  v->sendTouch(TouchPhase::Began, centre(vc, points[0].digitValue()));
  for (int i = 1; i < points.size(); ++i) v->sendTouch(TouchPhase::Moved, centre(vc, points[i].digitValue()));
  if (finger) {
    v->sendTouch(TouchPhase::Moved, *finger);
    return;
  }
  v->sendTouch(TouchPhase::Ended, centre(vc, points.back().digitValue()));
}

const tour::Scene scene(QStringLiteral("QZGesturePWViewController"), kProfiles, [](tour::Stage& st) {
  auto* vc = open(st, false);
  st.shot(QStringLiteral("verify-idle"));
  // On its way from point 5 towards point 9.
  stroke(vc, QStringLiteral("1245"), (centre(vc, 5) * 0.45 + centre(vc, 9) * 0.55));
  st.shot(QStringLiteral("verify-stroke"));
  vc->view()->sendTouch(TouchPhase::Cancelled, centre(vc, 5));
  stroke(vc, QStringLiteral("3578"));
  st.shot(QStringLiteral("verify-wrong"));

  vc = open(st, true);
  st.shot(QStringLiteral("set-first"));
  stroke(vc, QStringLiteral("1236"));
  st.shot(QStringLiteral("set-confirm"));
  stroke(vc, QStringLiteral("1254"));
  st.shot(QStringLiteral("set-mismatch"));
});

}  // namespace
