/*
 * Scrolls a content view by placing it at minus the offset inside the scroll view. The offset is
 * held within the content size, and optional paging snaps to whole widths, with eased animations
 * run on the Scheduler. Press, move and release drag the content, and the release calls settle.
 * settle either reports the end or animates to a page. Each offset change passes through
 * applyOffset, which emits contentOffsetChanged and runs the did-scroll callback. PressTracker
 * passes a drag that goes past the slop on a tappable view to the nearest scroll view along the
 * drag's main direction, by sending it synthetic mouse events.
 */
#include "platform/views/ScrollView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace lumo {

namespace {
// The content view. When the scroll view's own background is a plain opaque
// colour, the content paints it under its subviews and declares itself
// opaque: a scroll then moves what is already on display and paints only
// what comes into view, instead of all the visible content.
class ScrollContent : public View {
 public:
  // Watching the owner's paint events keeps the opaque flag in step with the owner's look.
  explicit ScrollContent(View* owner) : View(owner), m_owner(owner) { owner->installEventFilter(this); }
  // Follows the scroll view's look: checked before each scroll, and whenever
  // the scroll view paints (as it does after its look changes).
  void refreshOpaque() {
    const bool opaque = m_owner->paintsOpaque();
    // Unchanged opacity returns early, so repeated paints cause no extra updates.
    if (opaque == testAttribute(Qt::WA_OpaquePaintEvent)) return;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // What lies under the content is the scroll view's to paint again.
    if (!opaque) m_owner->update();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_owner && e->type() == QEvent::Paint) refreshOpaque();
    return false;
  }
  void paintEvent(QPaintEvent* e) override {
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
      QPainter p(this);
      // Only the area being repainted is filled.
      p.fillRect(e->rect(), m_owner->backgroundColor());
    }
    View::paintEvent(e);
  }

 private:
  View* m_owner;
};
}  // namespace

ScrollView::ScrollView(QWidget* parent) : View(parent), m_content(new ScrollContent(this)) {
  setUserInteractionEnabled(true);
}

ScrollView::ScrollView(const QRectF& frame, QWidget* parent) : ScrollView(parent) { setFrame(frame); }

void ScrollView::setContentSize(const QSizeF& s) {
  m_contentSize = s;
  // The content frame is never smaller than the scroll view, so it covers the visible area. For
  // example, content 320x1000 in a 320x568 view at offset (0,200) gets the frame
  // (0,-200,320,1000).
  m_content->setFrame(QRectF(-m_offset, QSizeF(qMax(s.width(), double(width())), qMax(s.height(), double(height())))));
}

// With content 1000 high in a view 568 high, maxY is 432: 500 clamps to 432 and -10 to 0. Content
// smaller than the view allows only 0.
QPointF ScrollView::clamp(QPointF p) const {
  const double maxX = qMax(0.0, m_contentSize.width() - width());
  const double maxY = qMax(0.0, m_contentSize.height() - height());
  return QPointF(qBound(0.0, p.x(), maxX), qBound(0.0, p.y(), maxY));
}

void ScrollView::applyOffset(const QPointF& p, bool notify) {
  m_offset = p;
  // Opacity is refreshed before the move, so the move repaints according to the current look.
  static_cast<ScrollContent*>(m_content)->refreshOpaque();
  m_content->move((-p).toPoint());
  emit contentOffsetChanged();
  if (notify && m_onScroll) m_onScroll();
}

// A running animation is cancelled first, so two timers never drive the offset. An offset without
// animation is applied as given.
void ScrollView::setContentOffset(const QPointF& target, bool animated) {
  if (m_anim) {
    Scheduler::instance().cancel(m_anim);
    m_anim = 0;
  }
  if (!animated) {
    applyOffset(target, true);
    return;
  }
  const QPointF from = m_offset;
  const qint64 start = Scheduler::instance().now();
  const qint64 total = 300;
  // Ticks come every 16 ms over 300 ms. At t = 0.5 the ease gives 0.75, so three quarters of the
  // distance is covered at half time. The last tick reaches t = 1 and lands exactly on the target,
  // and only then does the end callback run.
  m_anim = Scheduler::instance().every(16, this, [this, from, target, start] {
    const double t = qMin(1.0, double(Scheduler::instance().now() - start) / total);
    const double e = 1 - (1 - t) * (1 - t);  // ease out
    applyOffset(from + (target - from) * e, true);
    if (t >= 1.0) {
      Scheduler::instance().cancel(m_anim);
      m_anim = 0;
      if (m_onEnd) m_onEnd();
    }
  });
}

// Rounds to the nearest page: offset 480 in width 320 gives 1.5, which rounds to 2.
int ScrollView::currentPage() const {
  if (width() <= 0) return 0;
  return qRound(m_offset.x() / width());
}

// Without paging, the scroll ends at once. Otherwise the page counts from the offset at the press,
// and a drag beyond 15% of the width moves one page. With width 320, a drag of -60 passes the
// 48-point threshold and goes to the next page. Content 1000 wide gives 4 pages, numbered 0 to 3.
void ScrollView::settle(const QPointF& delta) {
  if (!m_paging || width() <= 0) {
    if (m_onEnd) m_onEnd();
    return;
  }
  int page = qRound(m_pressOffset.x() / width());
  if (delta.x() < -width() * 0.15)
    ++page;  // dragged left: next page
  else if (delta.x() > width() * 0.15)
    --page;  // dragged right: previous page
  const int pages = qMax(1, int(std::ceil(m_contentSize.width() / width())));
  page = qBound(0, page, pages - 1);
  setContentOffset(QPointF(page * width(), m_offset.y()), true);
}

// The offset before the drag serves as the press offset that settle counts pages from.
void ScrollView::customerDrag(const QPointF& delta) {
  m_pressOffset = m_offset;
  applyOffset(clamp(m_offset - delta), true);
  settle(delta);
}

// Cancelling the animation lets a press stop a scroll where it is and drag on from there.
void ScrollView::mousePressEvent(QMouseEvent* e) {
  m_dragging = true;
  m_pressPos = e->position();
  m_pressOffset = m_offset;
  if (m_anim) {
    Scheduler::instance().cancel(m_anim);
    m_anim = 0;
  }
}

void ScrollView::mouseMoveEvent(QMouseEvent* e) {
  if (!m_dragging) return;
  // The offset follows the finger from the press: a pointer 50 points lower gives an offset 50
  // points smaller.
  applyOffset(clamp(m_pressOffset - (e->position() - m_pressPos)), true);
}

void ScrollView::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_dragging) return;
  m_dragging = false;
  settle(e->position() - m_pressPos);
}

// Content must exceed the bounds strictly; equal sizes do not scroll.
bool ScrollView::scrollsAlong(Qt::Orientation direction) const {
  return direction == Qt::Vertical ? m_contentSize.height() > height() : m_contentSize.width() > width();
}

// The search starts at the parent and stops at the window, and a scroll view with interaction
// disabled is passed over.
ScrollView* ScrollView::around(const QWidget* w, Qt::Orientation direction) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->isWindow() ? nullptr : p->parentWidget())
    if (auto* s = qobject_cast<ScrollView*>(p); s && s->isUserInteractionEnabled() && s->scrollsAlong(direction))
      return s;
  return nullptr;
}

// ---------------------------------------------------------------- PressTracker

namespace {
// The event is mapped into the receiver's coordinates and always names the left button.
void sendMouse(QWidget* to, QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
  QMouseEvent e(type, to->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &e);
}
}  // namespace

// Only a left-button press is tracked; each press starts undecided.
void PressTracker::begin(QWidget* owner, const QMouseEvent* e) {
  m_owner = owner;
  m_scroll = nullptr;
  m_pressGlobal = e->globalPosition();
  m_active = e->button() == Qt::LeftButton;
  m_decided = false;
  m_handedOver = false;
}

// Answers true while the press belongs to a scroll view, so the caller leaves it alone. Distance
// is summed across both axes: a move of (4,3) gives 7, which is past the 6-point slop. Once a
// decision finds no scroll view, the press stays the owner's until it ends.
bool PressTracker::moved(const QMouseEvent* e) {
  if (!m_active) return false;
  if (m_handedOver) {
    if (m_scroll) sendMouse(m_scroll, QEvent::MouseMove, e->globalPosition(), Qt::LeftButton);
    return true;
  }
  if (m_decided) return false;
  const QPointF d = e->globalPosition() - m_pressGlobal;
  if (std::abs(d.x()) + std::abs(d.y()) <= ScrollView::kDragSlop) return false;
  // The first move past the slop decides, by its direction, whose drag it is.
  m_decided = true;
  // Horizontal only when the x movement is strictly larger; ties count as vertical.
  ScrollView* scroll = ScrollView::around(m_owner, std::abs(d.x()) > std::abs(d.y()) ? Qt::Horizontal : Qt::Vertical);
  if (!scroll) return false;
  m_handedOver = true;
  m_scroll = scroll;
  // The scroll view's drag begins where the finger went down.
  sendMouse(scroll, QEvent::MouseButtonPress, m_pressGlobal, Qt::LeftButton);
  if (m_scroll) sendMouse(m_scroll, QEvent::MouseMove, e->globalPosition(), Qt::LeftButton);
  return true;
}

// True when a scroll view took the drag, so the caller does not treat the release as a tap. The
// pointer is cleared before the release is sent, so it is never sent twice.
bool PressTracker::ended(const QMouseEvent* e) {
  if (!m_active) return false;
  m_active = false;
  if (!m_handedOver) return false;
  m_handedOver = false;
  if (QPointer<QWidget> scroll = std::exchange(m_scroll, nullptr))
    sendMouse(scroll, QEvent::MouseButtonRelease, e->globalPosition(), Qt::NoButton);
  return true;
}

// Pixel deltas, when present, are used as they are. Otherwise one notch of 120 angle units scrolls
// 40 points: 240 gives 80.
double ScrollView::wheelDistance(const QWheelEvent* e) {
  return !e->pixelDelta().isNull() ? e->pixelDelta().y() : e->angleDelta().y() / 120.0 * 40;
}

// Content with nothing to scroll vertically ignores the wheel, so the views it lies in get the
// event. The jump to the target is not animated.
void ScrollView::wheelEvent(QWheelEvent* e) {
  if (m_contentSize.height() <= height()) {
    e->ignore();
    return;
  }
  const QPointF target = clamp(m_offset - QPointF(0, wheelDistance(e)));
  if (target != m_offset) setContentOffset(target);
  e->accept();
}

// Applying the content size again keeps the content frame at least as large as the new bounds.
void ScrollView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  setContentSize(m_contentSize);
}

}  // namespace lumo
