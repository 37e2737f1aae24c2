/*
 * Shows rows in sections while building cells only for the rows on display. computeGeometry stores
 * every header and row position once per reload. updateContentSize sizes the scrollable content,
 * and layoutCells, run on every offset change, recycles cells that left the visible band and asks
 * the cell callback for rows that entered it. Cells wait in a per-identifier reuse pool between
 * uses, and m_inLayout keeps offset changes made during layout from starting a nested layout.
 * Mouse handlers tell a tap (press and release on the same row) from a drag past kDragSlop, which
 * moves the content with a rubber band past the ends.
 */
#include "platform/views/TableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

namespace lumo {

namespace {

// The tick and the chevron at a cell's right edge.
class AccessoryView : public View {
 public:
  AccessoryView(TableViewCell::Accessory kind, QWidget* parent) : View(parent), m_kind(kind) {
    setUserInteractionEnabled(false);
  }
  TableViewCell::Accessory kind() const { return m_kind; }
  // This size becomes the frame that layoutSubviews gives the accessory: 14 x 11 for the tick, 8 x
  // 13 for the chevron.
  QSizeF pointSize() const { return m_kind == TableViewCell::Accessory::Checkmark ? QSizeF(14, 11) : QSizeF(8, 13); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double w = width(), h = height();
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (m_kind == TableViewCell::Accessory::Checkmark) {
      pen.setColor(rgb(0, 122, 255));
      pen.setWidthF(2);
      // Points are fractions of the frame, so the tick scales with it: from the left edge at 55%
      // height, down to the bottom at 36% width, then up to the top right.
      path.moveTo(1, h * 0.55);
      path.lineTo(w * 0.36, h - 1);
      path.lineTo(w - 1, 1);
    } else {
      pen.setColor(rgb(199, 199, 204));
      pen.setWidthF(2);
      // The 1.5 inset keeps the 2-px round-capped strokes inside the frame. The two strokes meet
      // at the middle of the right edge.
      path.moveTo(1.5, 1.5);
      path.lineTo(w - 1.5, h / 2);
      path.lineTo(1.5, h - 1.5);
    }
    p.setPen(pen);
    p.drawPath(path);
  }

 private:
  TableViewCell::Accessory m_kind;
};

}  // namespace

// ---------------------------------------------------------------- cell

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : View(parent), m_reuseId(reuseIdentifier) {
  setBackgroundColor(Qt::white);
}

void TableViewCell::setAccessory(Accessory a) {
  // Setting the same kind again keeps the existing view instead of rebuilding it.
  if (a == m_accessory) return;
  m_accessory = a;
  // The old accessory is always deleted first, and None leaves no view.
  delete m_accessoryView;
  m_accessoryView = nullptr;
  if (a != Accessory::None) {
    m_accessoryView = new AccessoryView(a, this);
    m_accessoryView->show();
  }
  layoutSubviews();
}

void TableViewCell::setSelectionStyle(SelectionStyle s) {
  m_selectionStyle = s;
  updateHighlight();
}

Label* TableViewCell::textLabel() {
  // The label is made on the first call, then placed at once so it has a frame.
  if (!m_textLabel) {
    m_textLabel = new Label(this);
    m_textLabel->setFont(fonts::system(17));
    m_textLabel->show();
    layoutSubviews();
  }
  return m_textLabel;
}

// qobject_cast answers nullptr when the tagged subview is missing or of another class.
Label* TableViewCell::label(int tag) const { return qobject_cast<Label*>(subview(tag)); }
Button* TableViewCell::button(int tag) const { return qobject_cast<Button*>(subview(tag)); }
ImageView* TableViewCell::imageView(int tag) const { return qobject_cast<ImageView*>(subview(tag)); }

void TableViewCell::setSelectedState(bool selected) {
  m_selected = selected;
  updateHighlight();
}

void TableViewCell::setPressed(bool pressed) {
  m_pressed = pressed;
  updateHighlight();
}

void TableViewCell::updateHighlight() {
  // For example, a pressed cell with SelectionStyle::None stays unhighlighted. A repaint happens
  // only when the result changes.
  const bool on = (m_selected || m_pressed) && m_selectionStyle != SelectionStyle::None;
  if (on == m_highlighted) return;
  m_highlighted = on;
  update();
}

void TableViewCell::layoutSubviews() {
  // The label gets a 15-point margin on each side, with the width clamped at 0 for cells under 30
  // wide.
  if (m_textLabel) m_textLabel->setFrame(QRectF(15, 0, qMax(0, width() - 30), height()));
  // The static_cast holds because m_accessoryView is only ever set to an AccessoryView, in
  // setAccessory.
  if (auto* a = static_cast<AccessoryView*>(m_accessoryView)) {
    const QSizeF s = a->pointSize();
    // The accessory sits 15 points from the right edge, centred vertically. A 320 x 44 cell with a
    // chevron puts it at (297, 15.5, 8, 13).
    a->setFrame(QRectF(width() - 15 - s.width(), (height() - s.height()) / 2, s.width(), s.height()));
    // Raising keeps the accessory above design subviews added after it.
    a->raise();
  }
}

void TableViewCell::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  QPainter p(this);
  if (m_highlighted) p.fillRect(rect(), rgb(217, 217, 217));
  if (m_separator) {
    QPen pen(m_separatorColor);
    pen.setWidthF(0.5);
    p.setPen(pen);
    // The half-point line is centred 0.25 above the bottom edge so it stays inside the cell. It
    // runs from the inset to the right edge.
    const double y = height() - 0.25;
    p.drawLine(QPointF(m_separatorInset, y), QPointF(width(), y));
  }
}

// ---------------------------------------------------------------- table

TableView::TableView(QWidget* parent) : ScrollView(parent), m_separatorColor(rgb(200, 199, 204)) {
  setBackgroundColor(Qt::white);
  // Every content-offset change lays the cells out again, which is how scrolling builds and
  // recycles cells.
  connect(this, &ScrollView::contentOffsetChanged, this, [this] { layoutCells(); });
}

TableView::TableView(const QRectF& frame, QWidget* parent) : TableView(parent) { setFrame(frame); }

TableView::~TableView() = default;

void TableView::registerCell(const QString& reuseIdentifier, std::function<void(TableViewCell*)> build) {
  // A second registration under the same identifier replaces the first design.
  m_designs.insert(reuseIdentifier, std::move(build));
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier) {
  auto it = m_reusePool.find(reuseIdentifier);
  // A pooled cell is preferred. Its pressed and selected flags are cleared here, and placeCell
  // sets them for the row it gets.
  if (it != m_reusePool.end() && !it->isEmpty()) {
    TableViewCell* c = it->takeLast();
    c->setPressed(false);
    c->setSelectedState(false);
    return c;
  }
  auto d = m_designs.constFind(reuseIdentifier);
  // With no design and nothing pooled, the caller gets nullptr and must build the cell itself.
  if (d == m_designs.constEnd()) return nullptr;
  auto* c = new TableViewCell(reuseIdentifier, contentView());
  // A fresh cell stays hidden until layoutCells places and shows it. The build function runs only
  // here, so once per cell made.
  c->hide();
  if (*d) (*d)(c);
  return c;
}

void TableView::setFloatingSectionHeaders(bool on) {
  m_floatingHeaders = on;
  layoutCells();
}

QWidget* TableView::headerView(int section) const {
  auto it = m_headerViews.find(section);
  // A header widget deleted elsewhere reads as nullptr through its QPointer.
  return it == m_headerViews.end() ? nullptr : it->second.data();
}

void TableView::setTableHeaderView(QWidget* v) { replaceEndView(m_tableHeader, v); }
void TableView::setTableFooterView(QWidget* v) { replaceEndView(m_tableFooter, v); }

void TableView::replaceEndView(QPointer<QWidget>& slot, QWidget* v) {
  // Passing the current view again returns early, so that view is not scheduled for deletion.
  if (slot == v) return;
  if (slot) slot->deleteLater();
  slot = v;
  if (v) {
    // A view made without a frame has none (Qt would give it a default size).
    if (!v->testAttribute(Qt::WA_Resized)) v->resize(width(), 0);
    v->setParent(contentView());
    v->show();
  }
  // The header height shifts every section, so positions, content size and cells are all redone.
  computeGeometry();
  updateContentSize();
  layoutCells();
}

void TableView::setSeparatorsShown(bool on) {
  m_separators = on;
  // Only cells on display are changed here. Other cells get the flag from placeCell when they are
  // placed.
  for (auto& [ip, c] : m_visible) {
    c->m_separator = on;
    c->update();
  }
}

void TableView::setContentInset(const QMarginsF& m) {
  m_inset = m;
  layoutCells();
}

void TableView::computeGeometry() {
  // Without a sections callback there is one section, and without a rows callback every section
  // has no rows. Negative answers count as 0.
  const int sections = m_numSections ? qMax(0, m_numSections()) : 1;
  // y is a running total that starts under the table header. With a 100-high header, a 20-high
  // section header and two 44-high rows: headerY 100, rowY 120 and 164, bottom 208.
  double y = m_tableHeader ? m_tableHeader->height() : 0;
  m_sectionsTop = y;
  m_sections.assign(size_t(sections), Section{});
  for (int s = 0; s < sections; ++s) {
    Section& sec = m_sections[size_t(s)];
    sec.headerY = y;
    sec.headerH = qMax(0.0, m_headerHeightFor ? m_headerHeightFor(s) : m_headerHeight);
    y += sec.headerH;
    const int rows = m_numRows ? qMax(0, m_numRows(s)) : 0;
    sec.rowY.resize(size_t(rows));
    sec.rowH.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) {
      // A negative height is clamped to 0. Such a row keeps a position but is never given a cell.
      const double h = qMax(0.0, m_heightFor ? m_heightFor(IndexPath{s, r}) : m_rowHeight);
      sec.rowY[size_t(r)] = y;
      sec.rowH[size_t(r)] = h;
      y += h;
    }
    sec.bottom = y;
  }
  m_sectionsBottom = y;
}

void TableView::updateContentSize() {
  const double h = m_sectionsBottom + (m_tableFooter ? m_tableFooter->height() : 0);
  // setContentSize can move the offset, and the offset connection would then start layoutCells
  // with half-updated end views. The flag holds that off, and every caller lays out afterwards.
  m_inLayout = true;  // the content view moves; lay out once below
  setContentSize(QSizeF(width(), h));
  m_inLayout = false;
  if (m_tableHeader) m_tableHeader->setGeometry(QRectF(0, 0, width(), m_tableHeader->height()).toRect());
  if (m_tableFooter) m_tableFooter->setGeometry(QRectF(0, m_sectionsBottom, width(), m_tableFooter->height()).toRect());
}

int TableView::numberOfRows(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return int(m_sections[size_t(section)].rowY.size());
}

QRectF TableView::rectForRow(IndexPath ip) const {
  // An out-of-range path gives an empty rect. numberOfRows also answers 0 for a bad section.
  if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return {};
  const Section& s = m_sections[size_t(ip.section)];
  return QRectF(0, s.rowY[size_t(ip.row)], width(), s.rowH[size_t(ip.row)]);
}

QRectF TableView::rectForHeader(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& s = m_sections[size_t(section)];
  return QRectF(0, s.headerY, width(), s.headerH);
}

IndexPath TableView::indexPathForRow(QPointF p) const {
  if (p.x() < 0 || p.x() >= width()) return {-1, -1};
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = m_sections[size_t(s)];
    // Points on a section's header or below its bottom belong to no row of it.
    if (p.y() < sec.headerY + sec.headerH || p.y() >= sec.bottom) continue;
    // upper_bound finds the first row starting after the point, and the row before it is the
    // candidate. With rows at 120 and 164, y = 150 gives index 1, so row 0, and 150 < 164 returns
    // it.
    auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), p.y());
    if (it == sec.rowY.begin()) continue;
    const int r = int(it - sec.rowY.begin()) - 1;
    // Rows of height 0 share their y with the next row: take the last that holds the point.
    if (p.y() < sec.rowY[size_t(r)] + sec.rowH[size_t(r)]) return {s, r};
  }
  return {-1, -1};
}

TableViewCell* TableView::cellForRow(IndexPath ip) const {
  auto it = m_visible.find(ip);
  return it == m_visible.end() ? nullptr : it->second;
}

QList<TableViewCell*> TableView::visibleCells() const {
  QList<TableViewCell*> l;
  // std::map orders keys by section, then row, so both lists run top to bottom.
  for (const auto& [ip, c] : m_visible) l << c;
  return l;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
  QList<IndexPath> l;
  for (const auto& [ip, c] : m_visible) l << ip;
  return l;
}

void TableView::recycle(TableViewCell* cell) {
  // A recycled cell is hidden, marked as off display, and loses its highlight.
  cell->hide();
  cell->m_indexPath = {-1, -1};
  cell->setPressed(false);
  cell->setSelectedState(false);
  // A cell without an identifier could never be dequeued again, so it is deleted instead of
  // pooled.
  if (cell->reuseIdentifier().isEmpty()) {
    cell->deleteLater();
    return;
  }
  m_reusePool[cell->reuseIdentifier()] << cell;
}

TableViewCell* TableView::makeCell(IndexPath ip) {
  // With no cell callback, or a nullptr answer, the row gets a plain cell with an empty
  // identifier, deleted when recycled.
  TableViewCell* c = m_cellFor ? m_cellFor(this, ip) : nullptr;
  if (!c) c = new TableViewCell(QString(), contentView());
  // A cell may come back from the pool or be made by the screen anywhere.
  for (auto& pool : m_reusePool) pool.removeAll(c);
  // Reparenting puts the cell in the content view, so it scrolls with the content.
  if (c->parentWidget() != contentView()) c->setParent(contentView());
  return c;
}

void TableView::placeCell(TableViewCell* cell, IndexPath ip) {
  // Separator settings are copied on every placement, so new colour or inset values reach cells as
  // they are placed.
  cell->m_indexPath = ip;
  cell->m_separator = m_separators;
  cell->m_separatorColor = m_separatorColor;
  cell->m_separatorInset = m_separatorInset;
  cell->setGeometry(rectForRow(ip).toRect());
  // The flags come from the table's state, so a reused cell shows only its new row's highlight.
  cell->setSelectedState(ip == m_selected);
  cell->setPressed(ip == m_pressedRow);
}

void TableView::layoutCells() {
  if (m_inLayout) return;
  m_inLayout = true;
  // The visible band in content coordinates. With offset 150 and height 400, it runs from 150 to
  // 550.
  const double top = contentOffset().y();
  const double bottom = top + height();

  // Rows on display now.
  std::vector<IndexPath> wanted;
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = m_sections[size_t(s)];
    // Sections lying wholly outside the band are skipped.
    if (sec.bottom <= top || sec.headerY >= bottom) continue;
    auto first = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), top);
    // The first candidate is the row starting at or before top. With rows at 120 and 164 and top
    // 150, that is row 0.
    int r = first == sec.rowY.begin() ? 0 : int(first - sec.rowY.begin()) - 1;
    // Rows are scanned until one starts at or below bottom. Zero-height rows, and rows ending at
    // or above top, get no cell. wanted comes out sorted because sections and rows ascend.
    for (; r < int(sec.rowY.size()) && sec.rowY[size_t(r)] < bottom; ++r)
      if (sec.rowH[size_t(r)] > 0 && sec.rowY[size_t(r)] + sec.rowH[size_t(r)] > top) wanted.push_back({s, r});
  }

  // Cells that left the display go back to the pool first, so the new rows reuse them.
  for (auto it = m_visible.begin(); it != m_visible.end();) {
    // binary_search relies on wanted being sorted by IndexPath's operator<.
    if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      ++it;
      continue;
    }
    recycle(it->second);
    it = m_visible.erase(it);
  }
  // The cell and will-display callbacks may destroy the table, so the loop returns at once rather
  // than touch freed members.
  QPointer<TableView> self(this);
  for (const IndexPath& ip : wanted) {
    auto it = m_visible.find(ip);
    if (it != m_visible.end()) {
      // A cell already on display is only re-placed, picking up new geometry and state.
      placeCell(it->second, ip);
      continue;
    }
    TableViewCell* c = makeCell(ip);
    if (!self) return;
    m_visible[ip] = c;
    placeCell(c, ip);
    c->show();
    // Will-display runs after the cell is placed and shown.
    if (m_willDisplay) m_willDisplay(c, ip);
    if (!self) return;
  }
  layoutHeaders(top, bottom);
  m_inLayout = false;
  // laidOut is emitted only after a full pass, never after an early return.
  emit laidOut();
}

void TableView::layoutHeaders(double top, double bottom) {
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = m_sections[size_t(s)];
    QWidget* v = headerView(s);
    // A header is on display only if its height is above 0 and its section overlaps the band.
    // Otherwise any existing view is hidden.
    const bool onDisplay = sec.headerH > 0 && sec.bottom > top && sec.headerY < bottom;
    if (!onDisplay) {
      if (v) v->hide();
      continue;
    }
    // count() remembers nullptr answers too, so each section is asked at most once per reload.
    if (!v && m_headerViewFor && !m_headerViews.count(s)) {
      v = m_headerViewFor(s);
      m_headerViews[s] = v;
      if (v) v->setParent(contentView());
    }
    if (!v) continue;
    double y = sec.headerY;
    // A floating header stays at the band top, below the inset, but never below its section's last
    // row. With headerY 100, height 20 and bottom 300: top 150 gives y 150, and top 290 gives y
    // 280.
    if (m_floatingHeaders) y = qMin(qMax(y, top + m_inset.top()), sec.bottom - sec.headerH);
    v->setGeometry(QRectF(0, y, width(), sec.headerH).toRect());
    v->show();
    // Raising keeps headers above the cells.
    v->raise();
  }
}

void TableView::reloadData() {
  m_loaded = true;
  // Selection and pressed row are cleared without any callback.
  m_selected = {-1, -1};
  m_pressedRow = {-1, -1};
  // Every visible cell goes to the pool, so the cell callback can reuse it.
  for (auto& [ip, c] : m_visible) recycle(c);
  m_visible.clear();
  for (auto& [s, v] : m_headerViews)
    if (v) {
      v->hide();
      // Header views are deleted and asked again as sections come on display.
      v->deleteLater();
    }
  m_headerViews.clear();
  computeGeometry();
  updateContentSize();
  // When the content shrank under the current offset and no drag is running, the offset is pulled
  // back to the new maximum. The flag leaves the single layout to the call below.
  if (!m_dragging && contentOffset().y() > maxOffsetY()) {
    m_inLayout = true;
    setContentOffset(QPointF(0, maxOffsetY()));
    m_inLayout = false;
  }
  layoutCells();
}

void TableView::reloadRow(IndexPath ip) {
  if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return;
  // The whole geometry is recomputed because one height change shifts every row below.
  computeGeometry();
  updateContentSize();
  auto it = m_visible.find(ip);
  if (it != m_visible.end()) {
    // Dropping the visible cell makes layoutCells ask the cell callback and will-display again for
    // this row.
    recycle(it->second);
    m_visible.erase(it);
  }
  layoutCells();
}

double TableView::minOffsetY() const { return -m_inset.top(); }

double TableView::maxOffsetY() const {
  const double content = m_sectionsBottom + (m_tableFooter ? m_tableFooter->height() : 0);
  // For example, content 500, bottom inset 0 and height 400 give 100. Content shorter than the
  // view gives the minimum.
  return qMax(minOffsetY(), content + m_inset.bottom() - height());
}

void TableView::selectRow(IndexPath ip, ScrollPosition pos, bool animated) {
  if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return;
  // Only one row is selected, so the old cell loses its highlight first.
  if (TableViewCell* old = cellForRow(m_selected)) old->setSelectedState(false);
  m_selected = ip;
  if (TableViewCell* c = cellForRow(ip)) c->setSelectedState(true);
  if (pos != ScrollPosition::None) scrollToRow(ip, pos, animated);
}

void TableView::deselectRow(IndexPath ip, bool) {
  if (!(ip == m_selected)) return;
  if (TableViewCell* c = cellForRow(ip)) c->setSelectedState(false);
  m_selected = {-1, -1};
}

void TableView::scrollToRow(IndexPath ip, ScrollPosition pos, bool animated) {
  if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return;
  const QRectF r = rectForRow(ip);
  const double top = contentOffset().y();
  double y = top;
  switch (pos) {
    case ScrollPosition::Top: y = r.top(); break;
    case ScrollPosition::Middle: y = r.center().y() - height() / 2.0; break;
    case ScrollPosition::Bottom: y = r.bottom() - height(); break;
    // None scrolls only as far as needed to show the whole row, and not at all if it is already in
    // view.
    case ScrollPosition::None:
      if (r.top() < top)
        y = r.top();
      else if (r.bottom() > top + height())
        y = r.bottom() - height();
      break;
  }
  // The target is clamped to the resting range, so rows near the ends cannot scroll past it.
  y = qBound(minOffsetY(), y, maxOffsetY());
  if (y != top) setContentOffset(QPointF(0, y), animated);
}

void TableView::tapRow(IndexPath ip) {
  if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return;
  selectRow(ip);
  // Did-select runs after selectRow, so the callback already sees the new selection.
  if (m_didSelect) m_didSelect(ip);
}

double TableView::rubberBand(double y) const {
  const double lo = minOffsetY(), hi = maxOffsetY();
  // Past either end, movement is halved. With lo 0, y = -40 gives -20.
  if (y < lo) return lo - (lo - y) / 2;
  if (y > hi) return hi + (y - hi) / 2;
  return y;
}

void TableView::settleAfterDrag() {
  const double y = contentOffset().y();
  const double target = qBound(minOffsetY(), y, maxOffsetY());
  // The content springs back, animated, to the nearest end. Inside the range it stays put.
  if (target != y) setContentOffset(QPointF(0, target), true);
}

void TableView::customerDrag(const QPointF& delta) {
  // The whole drag runs at once, with the same flags and signal order as a mouse drag.
  m_pressOffset = contentOffset();
  m_dragging = true;
  setContentOffset(QPointF(0, rubberBand(m_pressOffset.y() - delta.y())));
  emit dragged();
  m_dragging = false;
  emit dragEnded();
  settleAfterDrag();
}

IndexPath TableView::rowAtWidgetPoint(QPointF p) const { return indexPathForRow(p + contentOffset()); }

void TableView::setPressedRow(IndexPath ip) {
  if (TableViewCell* old = cellForRow(m_pressedRow)) old->setPressed(false);
  m_pressedRow = ip;
  if (TableViewCell* c = cellForRow(ip)) c->setPressed(true);
}

void TableView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  // A press while the content still springs back from past its ends is a
  // stop, not a tap on a row.
  const double y = contentOffset().y();
  // This is read before the base handler stops any animation, while the offset still shows the
  // spring-back.
  const bool springing = y < minOffsetY() || y > maxOffsetY();
  ScrollView::mousePressEvent(e);  // stops a running scroll animation
  m_pressing = true;
  m_dragging = false;
  m_pressPos = e->position();
  m_pressOffset = contentOffset();
  // The press highlights the row under the pointer, converted to content coordinates.
  setPressedRow(springing ? IndexPath{-1, -1} : rowAtWidgetPoint(e->position()));
}

void TableView::mouseMoveEvent(QMouseEvent* e) {
  if (!m_pressing) return;
  const QPointF delta = e->position() - m_pressPos;
  // The slop is measured as the sum of both axes. Crossing it turns the press into a drag and
  // drops the row highlight.
  if (!m_dragging && std::abs(delta.y()) + std::abs(delta.x()) > kDragSlop) {
    m_dragging = true;
    setPressedRow({-1, -1});
  }
  if (!m_dragging) return;
  // The offset follows the pointer from the press-time offset. Pulling down 30 from offset 0 gives
  // -15.
  setContentOffset(QPointF(0, rubberBand(m_pressOffset.y() - delta.y())));
  emit dragged();
}

void TableView::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_pressing) return;
  m_pressing = false;
  if (m_dragging) {
    m_dragging = false;
    emit dragEnded();
    settleAfterDrag();
    return;
  }
  const IndexPath pressed = m_pressedRow;
  setPressedRow({-1, -1});
  // A tap needs the release over the same row that was pressed.
  if (pressed.isValid() && rowAtWidgetPoint(e->position()) == pressed) tapRow(pressed);
}

bool TableView::scrollsAlong(Qt::Orientation direction) const {
  // Up and down always, past its ends with the rubber band.
  return direction == Qt::Vertical;
}

void TableView::wheelEvent(QWheelEvent* e) {
  // The wheel clamps hard to the range, with no rubber band.
  const double y = qBound(minOffsetY(), contentOffset().y() - wheelDistance(e), maxOffsetY());
  if (y != contentOffset().y()) setContentOffset(QPointF(0, y));
  e->accept();
}

void TableView::resizeEvent(QResizeEvent* e) {
  ScrollView::resizeEvent(e);
  updateContentSize();
  // Visible cells take the new width before layoutCells runs.
  for (auto& [ip, c] : m_visible) c->setGeometry(rectForRow(ip).toRect());
  layoutCells();
}

void TableView::showEvent(QShowEvent* e) {
  ScrollView::showEvent(e);
  // The first show loads the data if no reload has happened yet.
  if (!m_loaded) reloadData();
}

}  // namespace lumo
