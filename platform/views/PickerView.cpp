/*
 * Implements a column wheel picker whose rows come from callbacks and are copied into per-column
 * title lists at each load. Each column keeps a committed selected row and a fractional position
 * that drags, taps and the mouse wheel move. settle commits a position as the selection and is the
 * only place the did-select callback runs. selectRow and loads set the selection without calling
 * back. A wheel turn leaves a settle pending for kWheelRestMs, which stopWheel cancels for its
 * column. Painting maps each row's distance from the position onto a drum.
 */
#include "platform/views/PickerView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace lumo {

namespace {
constexpr double kTapSlop = 4;        // points a press may move and still be a tap
constexpr qint64 kWheelRestMs = 150;  // the wheel comes to rest this long after the last turn
}  // namespace

PickerView::PickerView(QWidget* parent) : View(parent) { setUserInteractionEnabled(true); }

PickerView::PickerView(const QRectF& frame, QWidget* parent) : PickerView(parent) { setFrame(frame); }

void PickerView::setRowHeight(double h) {
  // Never below 1, so the drag and tap maths never divides by zero.
  m_rowHeight = qMax(1.0, h);
  update();
}

void PickerView::stopWheel(int column) {
  // Acts only on the column that has a pending wheel settle.
  if (m_wheelColumn != column) return;
  Scheduler::instance().cancel(m_wheelSettle);
  m_wheelSettle = 0;
  m_wheelColumn = -1;
}

void PickerView::reloadAllColumns() {
  m_loaded = true;
  // Without a column callback there is one column; a callback answering 5 gets 3.
  const int n = qBound(0, m_numColumns ? m_numColumns() : 1, 3);
  // A drag on a column that no longer exists is dropped.
  if (m_dragColumn >= n) m_dragColumn = -1;
  // resize keeps existing Column entries, so their selections survive the reload; new columns
  // start with selection -1.
  m_columns.resize(size_t(n));
  for (int c = 0; c < n; ++c) loadColumn(c);
  update();
}

void PickerView::reloadColumn(int column) {
  if (column < 0 || column >= numberOfColumns()) return;
  loadColumn(column);
  update();
}

void PickerView::loadColumn(int c) {
  if (m_dragColumn == c) m_dragColumn = -1;
  stopWheel(c);
  Column& col = m_columns[size_t(c)];
  const int rows = qMax(0, m_numRows ? m_numRows(c) : 0);
  col.titles.clear();
  col.titles.reserve(rows);
  for (int r = 0; r < rows; ++r) col.titles << (m_title ? m_title(r, c) : QString());
  // Clamps the old selection into the new rows: selected 7 with 5 rows gives 4, and -1 becomes 0
  // once rows exist.
  col.selected = rows == 0 ? -1 : qBound(0, col.selected, rows - 1);
  col.position = qMax(0, col.selected);
}

int PickerView::numberOfRows(int column) const {
  if (column < 0 || column >= numberOfColumns()) return 0;
  return int(m_columns[size_t(column)].titles.size());
}

QString PickerView::titleForRow(int row, int column) const {
  if (column < 0 || column >= numberOfColumns()) return {};
  return m_columns[size_t(column)].titles.value(row);
}

int PickerView::selectedRow(int column) const {
  if (column < 0 || column >= numberOfColumns()) return -1;
  return m_columns[size_t(column)].selected;
}

void PickerView::selectRow(int row, int column, bool) {
  const int rows = numberOfRows(column);
  if (rows == 0) return;
  if (m_dragColumn == column) m_dragColumn = -1;
  stopWheel(column);
  Column& col = m_columns[size_t(column)];
  // Sets position together with selected so the wheel shows the row at once.
  col.selected = qBound(0, row, rows - 1);
  col.position = col.selected;
  update();
}

void PickerView::customerSettle(int row, int column) {
  const int rows = numberOfRows(column);
  if (rows == 0) return;
  // Clamps and then settles, so the callback runs even when the row is unchanged.
  settle(column, qBound(0, row, rows - 1));
}

// Expects a row already in range. The callback runs after the state is updated, so it can read
// selectedRow.
void PickerView::settle(int column, int row) {
  stopWheel(column);
  Column& col = m_columns[size_t(column)];
  col.selected = row;
  col.position = row;
  update();
  if (m_onSelect) m_onSelect(row, column);
}

QRectF PickerView::columnRect(int column) const {
  const int n = numberOfColumns();
  if (column < 0 || column >= n) return {};
  // Without a width callback each column takes an equal share; negative widths count as 0.
  auto widthOf = [&](int c) { return m_width ? qMax(0.0, m_width(c)) : double(width()) / n; };
  double total = 0;
  for (int c = 0; c < n; ++c) total += widthOf(c);
  // Centres the columns: in a view 320 wide with a total of 300, the first column starts at x =
  // 10.
  double x = (width() - total) / 2;
  for (int c = 0; c < column; ++c) x += widthOf(c);
  return QRectF(x, 0, widthOf(column), height());
}

int PickerView::columnAt(QPointF p) const {
  for (int c = 0; c < numberOfColumns(); ++c)
    if (columnRect(c).contains(p)) return c;
  return -1;
}

void PickerView::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  const int c = columnAt(e->position());
  if (c < 0 || numberOfRows(c) == 0) return;
  // A wheel still turning comes to rest where the press holds it.
  if (m_wheelColumn >= 0) settle(m_wheelColumn, qRound(m_columns[size_t(m_wheelColumn)].position));
  m_dragColumn = c;
  m_dragMoved = false;
  m_pressY = e->position().y();
  // Remembers the start so moves are measured against the press.
  m_pressPosition = m_columns[size_t(c)].position;
}

void PickerView::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (m_dragColumn < 0) return;
  const double dy = e->position().y() - m_pressY;
  // Once past kTapSlop the press stays a drag, even if it comes back.
  if (std::abs(dy) > kTapSlop) m_dragMoved = true;
  if (!m_dragMoved) return;
  const int rows = numberOfRows(m_dragColumn);
  // Dragging up raises the row index, with up to 0.4 row of overshoot at either end. With a row
  // height of 36, dy = -72 moves 2 rows.
  m_columns[size_t(m_dragColumn)].position = qBound(-0.4, m_pressPosition - dy / m_rowHeight, rows - 1 + 0.4);
  update();
}

void PickerView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  const int c = m_dragColumn;
  if (c < 0) return;
  m_dragColumn = -1;
  const int rows = numberOfRows(c);
  if (rows == 0) return;
  if (m_dragMoved) {
    // Rounds to the nearest row: 2.6 rests on 3, and an overshoot of -0.4 rests on 0.
    settle(c, qBound(0, int(std::lround(m_columns[size_t(c)].position)), rows - 1));
    return;
  }
  // A tap on a row above or below the band turns the wheel to it.
  const int steps = int(std::lround((e->position().y() - height() / 2.0) / m_rowHeight));
  const int row = m_columns[size_t(c)].selected + steps;
  // A tap on the band itself, or beyond the rows, settles nothing and calls nothing back.
  if (steps != 0 && row >= 0 && row < rows) settle(c, row);
}

void PickerView::wheelEvent(QWheelEvent* e) {
  e->accept();
  const int c = columnAt(e->position());
  const int rows = numberOfRows(c);
  if (rows == 0 || m_dragColumn >= 0) return;
  // There are 120 units per notch; a smaller delta (for example 40) still counts as one step in
  // its direction.
  const int notches = e->angleDelta().y() / 120;
  const int steps = notches != 0 ? notches : (e->angleDelta().y() > 0 ? 1 : e->angleDelta().y() < 0 ? -1 : 0);
  if (steps == 0) return;
  // A pending wheel on another column is committed before this one starts turning.
  if (m_wheelColumn >= 0 && m_wheelColumn != c)
    settle(m_wheelColumn, qRound(m_columns[size_t(m_wheelColumn)].position));
  Column& col = m_columns[size_t(c)];
  // A positive delta moves toward lower rows, and the position stays on whole rows within range.
  col.position = qBound(0, int(std::lround(col.position)) - steps, rows - 1);
  update();
  Scheduler::instance().cancel(m_wheelSettle);
  m_wheelColumn = c;
  // Each turn restarts the timer, so the settle fires kWheelRestMs after the last turn.
  m_wheelSettle = Scheduler::instance().after(kWheelRestMs, this, [this, c] {
    m_wheelSettle = 0;
    // The column may have been reloaded to fewer columns or rows in the meantime.
    if (c < numberOfColumns() && numberOfRows(c) > 0) settle(c, int(std::lround(m_columns[size_t(c)].position)));
  });
}

void PickerView::showEvent(QShowEvent* e) {
  View::showEvent(e);
  // Loads lazily on the first showing unless code has reloaded already.
  if (!m_loaded) reloadAllColumns();
}

void PickerView::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double centre = height() / 2.0;
  const double radius = qMax(1.0, height() / 2.0);
  for (int c = 0; c < numberOfColumns(); ++c) {
    const Column& col = m_columns[size_t(c)];
    const QRectF area = columnRect(c);
    p.save();
    p.setClipRect(area);
    for (int r = 0; r < col.titles.size(); ++r) {
      // Rows sit on a drum: their distance from the band becomes an angle.
      const double along = (r - col.position) * m_rowHeight;
      const double angle = along / radius;
      // Rows beyond a quarter turn are not drawn; here that is |along| ≥ about 169.6, roughly 4.7
      // rows away.
      if (std::abs(angle) >= M_PI / 2) continue;
      const double y = centre + radius * std::sin(angle);
      const double squash = std::cos(angle);
      const double distance = std::abs(r - col.position);
      QFont f = fonts::system(20);
      p.setFont(f);
      // Within half a row the text is black; farther rows fade by 0.15 per row, down to 0.35.
      p.setPen(distance < 0.5 ? QColor(Qt::black) : rgb(142, 142, 147, qMax(0.35, 1.0 - 0.15 * distance)));
      const QString text = QFontMetricsF(f).elidedText(col.titles[r], Qt::ElideRight, area.width() - 8);
      p.save();
      p.translate(area.center().x(), y);
      p.scale(1.0, squash);
      p.drawText(QRectF(-area.width() / 2 + 4, -m_rowHeight / 2, area.width() - 8, m_rowHeight), Qt::AlignCenter, text);
      p.restore();
    }
    p.restore();
  }
  QPen band(rgb(200, 199, 204));
  band.setWidthF(0.5);
  p.setPen(band);
  // Two hairlines a row height apart frame the middle band that holds the selected row.
  p.drawLine(QPointF(0, centre - m_rowHeight / 2), QPointF(width(), centre - m_rowHeight / 2));
  p.drawLine(QPointF(0, centre + m_rowHeight / 2), QPointF(width(), centre + m_rowHeight / 2));
}

}  // namespace lumo
