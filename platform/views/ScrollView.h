#pragma once
// A scroll view with a content size and offset, paging, and a did-scroll
// callback for the customer's scrolling and animated offsets. The customer
// drags the content, and the mouse wheel scrolls it up and down within its
// range (a view with nothing to scroll that way leaves the wheel to the views
// it lies in). A drag that begins on a view that takes taps inside it (a
// button, a picture with a tap) scrolls it too, as on the phone: see
// PressTracker in View.h.
#include <functional>

#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

namespace lumo {

class ScrollView : public View {
  Q_OBJECT
 public:
  explicit ScrollView(QWidget* parent = nullptr);
  ScrollView(const QRectF& frame, QWidget* parent);

  // Subviews go into the content view.
  View* contentView() const { return m_content; }
  void setContentSize(const QSizeF& s);
  QSizeF contentSize() const { return m_contentSize; }
  void setContentOffset(const QPointF& p, bool animated = false);
  QPointF contentOffset() const { return m_offset; }
  void setPagingEnabled(bool on) { m_paging = on; }
  bool isPagingEnabled() const { return m_paging; }
  void setBounces(bool on) { m_bounces = on; }
  int currentPage() const;
  void setOnDidScroll(std::function<void()> fn) { m_onScroll = std::move(fn); }
  void setOnDidEndDecelerating(std::function<void()> fn) { m_onEnd = std::move(fn); }
  // A customer's drag by a distance in points, with the paging settle.
  void customerDrag(const QPointF& delta);

  // Points a press may move and still be a tap; past them it is a drag.
  static constexpr double kDragSlop = 6;
  // Whether a drag along a direction moves the content: there is content
  // past the bounds that way.
  virtual bool scrollsAlong(Qt::Orientation direction) const;
  // The nearest scroll view that a view lies in and that scrolls along a
  // direction; nullptr when there is none.
  static ScrollView* around(const QWidget* w, Qt::Orientation direction);

 signals:
  // Every change of the content offset, from code or from the customer
  // (views built on the scroll view lay themselves out from it).
  void contentOffsetChanged();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  // How far a turn of the wheel scrolls, in points (down is negative).
  static double wheelDistance(const QWheelEvent* e);

 private:
  QPointF clamp(QPointF p) const;
  void applyOffset(const QPointF& p, bool notify);
  void settle(const QPointF& velocityHint);
  View* m_content;
  QSizeF m_contentSize;
  QPointF m_offset;
  bool m_paging = false;
  bool m_bounces = true;
  bool m_dragging = false;
  QPointF m_pressPos, m_pressOffset;
  std::function<void()> m_onScroll, m_onEnd;
  Scheduler::TaskId m_anim = 0;
};

}  // namespace lumo
