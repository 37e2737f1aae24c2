#include "core/SSWaitView.h"

#include <QPainter>

#include "platform/Screen.h"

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
  m_background->setImageNamed(QStringLiteral("wait_view_bg_full"));
  m_container = new lumo::View(QRectF(frame.width() / 2 - 20, frame.height() / 2 - 20, 40, 40), this);
  m_container->setTag(1002);
  m_container->setUserInteractionEnabled(false);
  m_rotation = new RotatingImage(QRectF(0, 0, 40, 40), m_container);
  m_rotation->setImageNamed(QStringLiteral("loading"));
}

SSWaitView* SSWaitView::findIn(QWidget* view) {
  if (!view) return nullptr;
  for (QObject* o : view->children())
    if (auto* w = qobject_cast<SSWaitView*>(o); w && w->parentWidget() == view && !w->isHidden()) return w;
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
  raise();
  setAlpha(1);
  fadeInBackground();
  removeSoon = false;
  if (m_container->alpha() >= 1.0 && isSpinning()) return;  // already spinning
  m_container->setAlpha(1);
  startSpin();
}

void SSWaitView::fadeInBackground() {
  const qint64 start = lumo::Scheduler::instance().now();
  const double from = m_background->alpha();
  auto& s = lumo::Scheduler::instance();
  auto id = std::make_shared<lumo::Scheduler::TaskId>(0);
  *id = s.every(16, this, [this, start, from, id] {
    const double t = qMin(1.0, (lumo::Scheduler::instance().now() - start) / 300.0);
    const double e = 1 - (1 - t) * (1 - t);
    m_background->setAlpha(from + (1 - from) * e);
    if (t >= 1.0) lumo::Scheduler::instance().cancel(*id);
  });
}

void SSWaitView::startSpin() {
  if (m_stepTask) return;
  step();
}

void SSWaitView::step() {
  // One step: a further 120 degrees in a third of a second at constant speed.
  ++m_steps;
  const double from = m_angle;
  const qint64 start = lumo::Scheduler::instance().now();
  auto* rot = static_cast<RotatingImage*>(m_rotation);
  m_stepTask = lumo::Scheduler::instance().every(16, this, [this, from, start, rot] {
    const double t = qMin(1.0, (lumo::Scheduler::instance().now() - start) / (1000.0 / 3.0));
    m_angle = from + 120.0 * t;
    rot->degrees = m_angle;
    rot->update();
    if (t < 1.0) return;
    lumo::Scheduler::instance().cancel(m_stepTask);
    m_stepTask = 0;
    if (m_angle >= 360.0) m_angle -= 360.0;
    // The next step starts only while the overlay is still shown.
    if (parentWidget() && !isHidden() && alpha() > 0) step();
  });
}

void SSWaitView::removeWaitViewFrom(QWidget* view) {
  SSWaitView* w = findIn(view);
  if (!w) return;
  if (w->m_stepTask) lumo::Scheduler::instance().cancel(w->m_stepTask);
  w->m_stepTask = 0;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}
