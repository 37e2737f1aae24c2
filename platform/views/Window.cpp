/*
 * Keeps one top-level window that shows a root view controller's view across its whole area,
 * switches that root with appearance calls to both controllers, and can cross-fade from a picture
 * of the outgoing root. A switch grabs that picture and queues an end-of-turn step;
 * addFadeTransition in the same turn marks it for fading, and endOfTurn either starts the fade or
 * drops the picture. Overlays and the fade view are kept above the root by raiseOverlays after
 * every change. snapshot renders the whole window into an image at the screen profile's scale.
 */
#include "platform/views/Window.h"

#include <QPainter>
#include <QTimer>

#include "platform/foundation/Settings.h"

namespace lumo {

namespace {
// A reference to a static pointer, so that reset can clear it and a later instance() builds a new
// window.
Window*& theWindow() {
  static Window* w = nullptr;
  return w;
}
}  // namespace

Window& Window::instance() {
  if (!theWindow()) theWindow() = new Window;
  return *theWindow();
}

bool Window::exists() { return theWindow() != nullptr; }

// The pointer is cleared before teardown, so exists() is already false while the root gets its
// disappear calls.
void Window::reset() {
  if (!theWindow()) return;
  Window* w = theWindow();
  theWindow() = nullptr;
  if (w->m_root) {
    w->m_root->beginAppearance(false, false);
    w->m_root->endAppearance(false, false);
    // Only a root with no QObject parent is deleted here; a parented one goes with its parent.
    if (!w->m_root->parent()) delete w->m_root.data();
  }
  delete w;
}

Window::Window() {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("Lumo"));
  setFixedSize(screen::bounds().toSize());
}

void Window::setBackgroundColor(const QColor& c) {
  m_bg = c;
  update();
}

void Window::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_bg);
}

void Window::resizeEvent(QResizeEvent*) {
  if (m_root && m_root->isViewLoaded()) m_root->view()->setGeometry(rect());
}

// The old root starts disappearing and the new one starts appearing before the old view is hidden;
// both then end. Appearance calls are sent only while the window is visible.
void Window::setRootViewController(ViewController* vc) {
  ViewController* old = m_root;
  if (old == vc) return;
  const bool live = isVisible();
  // A fade in this turn starts from what was on display when the turn began:
  // a second switch in the same turn keeps the first picture.
  if (live && old && old->isViewLoaded() && m_outgoingShot.isNull()) {
    m_outgoingShot = old->view()->grab();
    queueEndOfTurn();
  }
  if (vc) vc->m_parent = nullptr;
  m_root = vc;
  if (live && old) old->beginAppearance(false, false);
  if (vc) {
    View* v = vc->view();
    v->setParent(this);
    v->setGeometry(rect());
    if (live) vc->beginAppearance(true, false);
    v->show();
  }
  if (old && old->isViewLoaded()) old->view()->hide();
  if (live && old) old->endAppearance(false, false);
  if (live && vc) vc->endAppearance(true, false);
  // A root that nobody else keeps goes with its replacement.
  if (old && !old->parent()) old->deleteLater();
  raiseOverlays();
}

// Appearance calls go to the root only on the first show; calling this again on a shown window
// sends none.
void Window::makeKeyAndVisible() {
  setFixedSize(screen::bounds().toSize());
  const bool wasVisible = isVisible();
  show();
  activateWindow();
  if (!wasVisible && m_root) {
    m_root->beginAppearance(true, false);
    m_root->endAppearance(true, false);
  }
}

void Window::addFadeTransition(double seconds) {
  m_pendingFade = seconds;
  m_fade = seconds;
  m_fadeQueued = true;
  queueEndOfTurn();
}

// The zero-delay timer runs after the current event's handling, and the flag keeps it to one
// pending step per turn.
void Window::queueEndOfTurn() {
  if (m_turnQueued) return;
  m_turnQueued = true;
  QTimer::singleShot(0, this, [this] { endOfTurn(); });
}

void Window::endOfTurn() {
  m_turnQueued = false;
  if (m_fadeQueued) commitFade();
  // A switch without a fade leaves nothing for a later turn's fade.
  m_outgoingShot = QPixmap();
}

// The picture is used up even when no fade follows; a fade already running is replaced.
void Window::commitFade() {
  m_fadeQueued = false;
  ++m_fadeCount;
  const double seconds = m_pendingFade;
  QPixmap shot = m_outgoingShot;
  m_outgoingShot = QPixmap();
  if (shot.isNull() || seconds <= 0) return;
  if (m_fadeView) delete m_fadeView.data();
  if (m_fadeTask) Scheduler::instance().cancel(m_fadeTask);
  auto* fv = new ImageView(QRectF(rect()), this);
  fv->setImage(shot);
  fv->show();
  m_fadeView = fv;
  raiseOverlays();
  const qint64 start = Scheduler::instance().now();
  // Total is at least 1 ms; for 0.3 seconds it is 300 ms, and a tick at 150 ms sets alpha to 0.5.
  const qint64 total = qMax<qint64>(1, qRound64(seconds * 1000));
  m_fadeTask = Scheduler::instance().every(16, fv, [this, fv, start, total] {
    const double t = double(Scheduler::instance().now() - start) / total;
    if (t >= 1.0) {
      Scheduler::instance().cancel(m_fadeTask);
      m_fadeTask = 0;
      fv->deleteLater();
      return;
    }
    fv->setAlpha(1.0 - t);
  });
}

void Window::addOverlay(QWidget* w) {
  if (!w) return;
  w->setParent(this);
  w->show();
  m_overlays.append(w);
  raiseOverlays();
}

QList<QWidget*> Window::overlays() const {
  QList<QWidget*> l;
  for (const auto& p : m_overlays)
    if (p && p->parentWidget() == this) l << p.data();
  return l;
}

// The fade view is raised first so that overlays end above it; deleted or reparented overlays are
// dropped.
void Window::raiseOverlays() {
  if (m_fadeView) m_fadeView->raise();
  QList<QPointer<QWidget>> alive;
  for (const auto& p : m_overlays) {
    if (p && p->parentWidget() == this) {
      p->raise();
      alive << p;
    }
  }
  m_overlays = alive;
}

// Descends through tab and navigation controllers to the one whose content shows.
ViewController* Window::visibleViewController() const {
  ViewController* vc = m_root;
  while (vc) {
    if (auto* tab = qobject_cast<TabBarController*>(vc)) {
      vc = tab->selectedViewController();
    } else if (auto* nav = qobject_cast<NavigationController*>(vc)) {
      vc = nav->topViewController();
    } else {
      break;
    }
  }
  return vc;
}

QImage Window::snapshot() {
  const int scale = Settings::instance().screen().scale;
  // At scale 2, a 375x667 window gives a 750x1334 image, filled white behind the render.
  QImage img(size() * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::white);
  QPainter p(&img);
  render(&p);
  p.end();
  return img;
}

}  // namespace lumo
