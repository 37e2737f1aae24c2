#include "core/SSWaitView.h"

#include <QPainter>
#include <cmath>

#include "platform/views/FirstFrame.h"
#include "platform/views/Screen.h"

namespace {
// The turning picture: draws its image rotated about its centre.
class RotatingImage : public lumo::ImageView {
 public:
  using ImageView::ImageView;
  double degrees = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image().isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(alpha());
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(degrees);
    p.translate(-width() / 2.0, -height() / 2.0);
    p.drawPixmap(QRectF(rect()), image(), QRectF(image().rect()));
  }
};
}  // namespace

SSWaitView::SSWaitView(const QRectF& frame) : View(nullptr) {
  setFrame(frame);
  setUserInteractionEnabled(true);  // the overlay swallows touches while shown
  m_background = new lumo::ImageView(QRectF(0, 0, frame.width(), frame.height()), this);
  m_background->setTag(1001);
  // The dimming picture fades in from nothing: it is drawn once it shows
  // (a screen-sized picture is not worth drawing for a frame that hides it).
  m_background->setAlpha(0);
  m_container = new lumo::View(QRectF(frame.width() / 2 - 20, frame.height() / 2 - 20, 40, 40), this);
  m_container->setTag(1002);
  m_container->setUserInteractionEnabled(false);
  m_rotation = new RotatingImage(QRectF(0, 0, 40, 40), m_container);
  m_rotation->setImageNamed(QStringLiteral("loading"));
}

SSWaitView* SSWaitView::findIn(QWidget* view) {
  if (!view) return nullptr;
  for (QObject* o : view->children())
    if (auto* w = qobject_cast<SSWaitView*>(o); w && w->parentWidget() == view) return w;
  return nullptr;
}

SSWaitView* SSWaitView::addWaitViewTo(QWidget* view) {
  if (!view) return nullptr;
  return addWaitViewTo_WithFrame(view, QRectF(0, 0, lumo::screen::width(), view->height()));
}

SSWaitView* SSWaitView::addWaitViewTo_WithFrame(QWidget* view, const QRectF& frame) {
  if (!view) return nullptr;
  if (SSWaitView* existing = findIn(view)) {
    existing->reuse();
    return existing;
  }
  auto* w = new SSWaitView(frame);
  w->setParent(view);
  w->raise();
  w->show();
  w->m_background->setAlpha(0);
  w->fadeInBackground();
  w->m_container->setAlpha(1);
  w->startSpin();
  return w;
}

void SSWaitView::reuse() {
  show();
  setAlpha(1);
  fadeInBackground();
  if (m_container->alpha() >= 1.0 && isSpinning()) return;  // already spinning
  m_container->setAlpha(1);
  startSpin();
}

void SSWaitView::fadeInBackground() {
  // 0.3 s, ease-out, from where the background is now; a new fade replaces a running one.
  auto& s = lumo::Scheduler::instance();
  if (m_fadeTask) s.cancel(m_fadeTask);
  const qint64 start = s.now();
  const double from = m_background->alpha();
  m_fadeTask = s.every(16, this, [this, start, from] {
    const double t = qMin(1.0, (lumo::Scheduler::instance().now() - start) / 300.0);
    const double e = 1 - (1 - t) * (1 - t);
    const double a = from + (1 - from) * e;
    // Drawn at the frame after the window's first at the earliest (a
    // screen-sized picture, the launch's home page starts with an overlay),
    // and at the end of the fade at the latest.
    if (a > 0 && m_background->imageName().isEmpty() && (t >= 1.0 || !lumo::firstFramePending()))
      m_background->setImageNamed(QStringLiteral("wait_view_bg_full"));
    m_background->setAlpha(a);
    if (t < 1.0) return;
    lumo::Scheduler::instance().cancel(m_fadeTask);
    m_fadeTask = 0;
  });
}

void SSWaitView::startSpin() {
  if (m_stepTask) return;
  step();
}

void SSWaitView::step() {
  // One step: a further 120 degrees in a third of a second at constant speed.
  auto& s = lumo::Scheduler::instance();
  ++m_steps;
  const double from = m_angle;
  const qint64 start = s.now();
  auto* rot = static_cast<RotatingImage*>(m_rotation);
  auto turnTo = [rot, this](double degrees) {
    m_angle = degrees;
    rot->degrees = degrees;
    rot->update();
  };
  if (m_tickTask) s.cancel(m_tickTask);
  m_tickTask = s.every(16, this, [turnTo, from, start] {
    const double t = qMin(1.0, (lumo::Scheduler::instance().now() - start) / double(kSpinStepMs));
    turnTo(from + 120.0 * t);
  });
  m_stepTask = s.after(kSpinStepMs, this, [this, turnTo, from] {
    m_stepTask = 0;
    turnTo(std::fmod(from + 120.0, 360.0));
    // The next step starts only while the overlay is still in a view and shown.
    if (parentWidget() && !isHidden() && alpha() > 0) {
      step();
    } else {
      lumo::Scheduler::instance().cancel(m_tickTask);
      m_tickTask = 0;
    }
  });
}

void SSWaitView::stopTasks() {
  auto& s = lumo::Scheduler::instance();
  for (auto* id : {&m_stepTask, &m_tickTask, &m_fadeTask}) {
    if (*id) s.cancel(*id);
    *id = 0;
  }
}

void SSWaitView::removeWaitViewFrom(QWidget* view) {
  SSWaitView* w = findIn(view);
  if (!w) return;
  w->stopTasks();
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}
