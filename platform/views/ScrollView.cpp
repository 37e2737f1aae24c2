#include "platform/views/ScrollView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace lumo {

namespace {
// The content view. When the scroll view's own background is a plain opaque
// colour, the content paints it under its subviews and declares itself
// opaque: a scroll then moves what is already on display and paints only
// what comes into view, instead of all the visible content.
class ScrollContent : public View {
 public:
  explicit ScrollContent(View* owner) : View(owner), m_owner(owner) { owner->installEventFilter(this); }
  // Follows the scroll view's look: checked before each scroll, and whenever
  // the scroll view paints (as it does after its look changes).
  void refreshOpaque() {
    const bool opaque = m_owner->paintsOpaque();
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
  m_content->setFrame(QRectF(-m_offset, QSizeF(qMax(s.width(), double(width())), qMax(s.height(), double(height())))));
}

QPointF ScrollView::clamp(QPointF p) const {
  const double maxX = qMax(0.0, m_contentSize.width() - width());
  const double maxY = qMax(0.0, m_contentSize.height() - height());
  return QPointF(qBound(0.0, p.x(), maxX), qBound(0.0, p.y(), maxY));
}

void ScrollView::applyOffset(const QPointF& p, bool notify) {
  m_offset = p;
  static_cast<ScrollContent*>(m_content)->refreshOpaque();
  m_content->move((-p).toPoint());
  emit contentOffsetChanged();
  if (notify && m_onScroll) m_onScroll();
}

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

int ScrollView::currentPage() const {
  if (width() <= 0) return 0;
  return qRound(m_offset.x() / width());
}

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

void ScrollView::customerDrag(const QPointF& delta) {
  m_pressOffset = m_offset;
  applyOffset(clamp(m_offset - delta), true);
  settle(delta);
}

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
  applyOffset(clamp(m_pressOffset - (e->position() - m_pressPos)), true);
}

void ScrollView::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_dragging) return;
  m_dragging = false;
  settle(e->position() - m_pressPos);
}

double ScrollView::wheelDistance(const QWheelEvent* e) {
  return !e->pixelDelta().isNull() ? e->pixelDelta().y() : e->angleDelta().y() / 120.0 * 40;
}

void ScrollView::wheelEvent(QWheelEvent* e) {
  if (m_contentSize.height() <= height()) {
    e->ignore();
    return;
  }
  const QPointF target = clamp(m_offset - QPointF(0, wheelDistance(e)));
  if (target != m_offset) setContentOffset(target);
  e->accept();
}

void ScrollView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  setContentSize(m_contentSize);
}

}  // namespace lumo
