/*
 * Adds a header or footer to a TableView as a child that follows the table's offset, layout and
 * drag-end signals. Scrolling repositions the control and, during a drag, switches between Idle
 * and Pulling by comparing overscroll with the control's height. A drag that ends while Pulling
 * starts refreshing, and refreshing adds content inset so the control stays in view. m_insetAdded
 * records this control's share of the inset, so overscroll and setInset can leave other inset
 * untouched. The callback runs only for a customer's pull.
 */
#include "platform/views/PullToRefresh.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/views/TableView.h"

namespace lumo {

namespace {
constexpr double kHeaderHeight = 54;
constexpr double kFooterHeight = 44;
}  // namespace

PullToRefresh::PullToRefresh(TableView* table, Kind kind, std::function<void()> onRefreshing)
    : View(table), m_table(table), m_kind(kind), m_onRefreshing(std::move(onRefreshing)) {
  setUserInteractionEnabled(false);
  if (kind == Kind::Header) {
    m_titles = {{int(State::Idle), QStringLiteral("下拉可以刷新了")},
                {int(State::Pulling), QStringLiteral("松开马上刷新了")},
                {int(State::Refreshing), QStringLiteral("正在刷新中...")}};
  } else {
    m_titles = {{int(State::Idle), QStringLiteral("上拉可以加载更多数据了")},
                {int(State::Pulling), QStringLiteral("松开马上加载更多数据了")},
                {int(State::Refreshing), QStringLiteral("正在加载中...")},
                {int(State::NoMoreData), QStringLiteral("没有更多数据了")}};
  }
  // These three connections drive all later behaviour.
  connect(table, &ScrollView::contentOffsetChanged, this, [this] { onScrolled(); });
  connect(table, &TableView::laidOut, this, [this] { reposition(); });
  connect(table, &TableView::dragEnded, this, [this] { onDragEnded(); });
  reposition();
  show();
}

PullToRefresh* PullToRefresh::addHeader(TableView* table, std::function<void()> onRefreshing) {
  // A null table gives no control.
  return table ? new PullToRefresh(table, Kind::Header, std::move(onRefreshing)) : nullptr;
}

PullToRefresh* PullToRefresh::addFooter(TableView* table, std::function<void()> onRefreshing) {
  return table ? new PullToRefresh(table, Kind::Footer, std::move(onRefreshing)) : nullptr;
}

void PullToRefresh::setTitle(const QString& text, State s) {
  m_titles.insert(int(s), text);
  update();
}

double PullToRefresh::overscroll() const {
  if (!m_table) return 0;
  const QMarginsF inset = m_table->contentInset();
  const double offset = m_table->contentOffset().y();
  // Removes this control's own added inset: with top inset 0 and offset -60, overscroll is 60,
  // which is at least a header height of 54, so the header reaches Pulling.
  if (m_kind == Kind::Header) return -(inset.top() - m_insetAdded) - offset;
  const double base =
      qMax(-inset.top(), m_table->contentSize().height() + inset.bottom() - m_insetAdded - m_table->height());
  return offset - base;
}

void PullToRefresh::reposition() {
  if (!m_table) return;
  const double offset = m_table->contentOffset().y();
  const double w = m_table->width();
  if (m_kind == Kind::Header) {
    // Sits just above the content and moves with it: at offset -54 it reaches y = 0.
    setGeometry(QRectF(0, -kHeaderHeight - offset, w, kHeaderHeight).toRect());
  } else {
    // Below the last row, or at the table's bottom edge when the rows are short of it.
    const QMarginsF inset = m_table->contentInset();
    const double content = m_table->contentSize().height();
    // With content 300 and a table 600 high with no top inset, the footer goes at 600.
    const double y = qMax(content, m_table->height() - inset.top());
    setGeometry(QRectF(0, y - offset, w, kFooterHeight).toRect());
  }
  // Kept above the rows.
  raise();
}

void PullToRefresh::onScrolled() {
  reposition();
  // Position follows every scroll, but the state changes only while the customer drags a visible
  // control.
  if (!m_table || !m_table->isDragging() || isHidden()) return;
  // Scrolling never overwrites Refreshing or NoMoreData.
  if (m_state == State::Refreshing || m_state == State::NoMoreData) return;
  setState(overscroll() >= height() ? State::Pulling : State::Idle);
}

void PullToRefresh::onDragEnded() {
  if (m_state != State::Pulling) return;
  // Checked again at release, so a pull that fell back short of the height returns to Idle.
  if (!isHidden() && overscroll() >= height())
    startRefreshing(true);
  else
    setState(State::Idle);
}

void PullToRefresh::setInset(double extra) {
  if (!m_table) return;
  QMarginsF inset = m_table->contentInset();
  // Replaces this control's previous share: with 10 from elsewhere, setInset(54) makes 64 and
  // setInset(0) brings it back to 10.
  if (m_kind == Kind::Header)
    inset.setTop(inset.top() - m_insetAdded + extra);
  else
    inset.setBottom(inset.bottom() - m_insetAdded + extra);
  m_insetAdded = extra;
  m_table->setContentInset(inset);
}

void PullToRefresh::startRefreshing(bool byCustomer) {
  if (!m_table || m_state == State::Refreshing || m_noMoreData || isHidden()) return;
  setState(State::Refreshing);
  if (m_kind == Kind::Header) {
    setInset(kHeaderHeight);
  } else {
    // Room for the footer under the rows, and under the table's height when the rows are short of it.
    const double content = m_table->contentSize().height();
    // Short rows: with a table 600 high, no top inset and content 300, the gap is 300 and the
    // footer inset is 344.
    const double gap = qMax(0.0, m_table->height() - m_table->contentInset().top() - content);
    setInset(kFooterHeight + gap);
  }
  // From code the table scrolls, animated, to the control's end, and no callback runs.
  if (!byCustomer) {
    const double y = m_kind == Kind::Header ? m_table->minOffsetY() : m_table->maxOffsetY();
    m_table->setContentOffset(QPointF(0, y), true);
    return;
  }
  if (m_onRefreshing) m_onRefreshing();
}

void PullToRefresh::beginRefreshing() { startRefreshing(false); }

void PullToRefresh::endRefreshing() {
  if (m_state != State::Refreshing) return;
  // Returns to NoMoreData rather than Idle when the footer is out of data.
  setState(m_noMoreData ? State::NoMoreData : State::Idle);
  setInset(0);
  // During a drag the list is left where the finger holds it.
  if (!m_table || m_table->isDragging()) return;
  const double y = m_table->contentOffset().y();
  const double target = qBound(m_table->minOffsetY(), y, m_table->maxOffsetY());
  if (target != y) m_table->setContentOffset(QPointF(0, target), true);
}

void PullToRefresh::setNoMoreData(bool on) {
  m_noMoreData = on;
  if (m_state == State::Refreshing)
    endRefreshing();
  else
    setState(on ? State::NoMoreData : State::Idle);
}

void PullToRefresh::customerPull() {
  if (!m_table) return;
  const double from = m_table->contentOffset().y();
  // For a header 54 high the pull is 128; halved, that is 64 past the end, which is enough.
  const double pull = 2 * (height() + 10);  // the table halves a pull past its end
  const double to = m_kind == Kind::Header ? m_table->minOffsetY() - pull : m_table->maxOffsetY() + pull;
  m_table->customerDrag(QPointF(0, from - to));
}

void PullToRefresh::setVisible(bool visible) {
  // Ends refreshing first so the inset is given back before the control hides.
  if (!visible && m_state == State::Refreshing) endRefreshing();
  View::setVisible(visible);
}

void PullToRefresh::setState(State s) {
  // No repaint when the state is unchanged.
  if (s == m_state) return;
  m_state = s;
  update();
}

void PullToRefresh::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont f = fonts::system(13);
  const QString text = currentText();
  const double textW = QFontMetricsF(f).horizontalAdvance(text);
  p.setFont(f);
  p.setPen(rgb(90, 90, 90));
  p.drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, text);
  if (m_state == State::NoMoreData) return;
  // The arrow points the way to pull (turned once far enough); a ring while refreshing.
  const QPointF c(width() / 2.0 - textW / 2 - 24, height() / 2.0);
  QPen pen(rgb(150, 150, 150));
  pen.setWidthF(1.5);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  if (m_state == State::Refreshing) {
    // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs 300°
    // clockwise, leaving a 60° gap.
    p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), 90 * 16, -300 * 16);
    return;
  }
  // A header points down while Idle and up while Pulling; a footer does the reverse.
  const bool down = (m_kind == Kind::Header) == (m_state == State::Idle);
  const double dir = down ? 1 : -1;
  QPainterPath arrow;
  arrow.moveTo(c.x(), c.y() - 9 * dir);
  arrow.lineTo(c.x(), c.y() + 9 * dir);
  arrow.moveTo(c.x() - 5, c.y() + 4 * dir);
  arrow.lineTo(c.x(), c.y() + 9 * dir);
  arrow.lineTo(c.x() + 5, c.y() + 4 * dir);
  p.drawPath(arrow);
}

}  // namespace lumo
