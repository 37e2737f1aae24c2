#pragma once
// A plain table of rows in sections, laid out in points, as the list screens
// use it: the screen answers a few callbacks (how many sections and rows, the
// cell of a row, heights, section headers) and the table builds only the cells
// on display, reusing those that scroll away.
//
// Usage, in a screen's viewDidLoad:
//
//   table = new TableView(QRectF(0, 64, W, H - 64), view());
//   table->registerCell("bankcardCell", [](TableViewCell* c) {   // a row design
//     new Label(QRectF(60, 10, 200, 20), c)->setTag(1001);        // tagged subviews
//   });
//   table->setNumberOfRows([this](int) { return rows.size(); });
//   table->setCellForRow([this](TableView* t, IndexPath ip) {
//     TableViewCell* c = t->dequeueReusableCell("bankcardCell");
//     c->label(1001)->setText(rows[ip.row].name);                 // everything from the row's own data
//     return c;
//   });
//   table->setRowHeight(60);                    // or setHeightForRow(...)
//   table->setOnDidSelect([this](IndexPath ip) { ... });
//   table->reloadData();
//
// A cell handed out by dequeueReusableCell may have shown another row: the
// cell callback must set every subview from the row it is asked for (texts,
// pictures, hidden flags, the accessory). A design may also be built by the
// screen itself: when no design is registered under the identifier,
// dequeueReusableCell answers a reused cell or nullptr, and the screen makes
// `new TableViewCell(identifier)` and fills it.
//
// Rules it keeps:
//   - did-select is called only for the customer's tap on a row (a press and
//     release without dragging, not on a button inside the cell); selectRow,
//     deselectRow and reloads from code call nothing back;
//   - the selected row is kept (indexPathForSelectedRow) whether or not its
//     cell shows a highlight (a cell with SelectionStyle::None never does);
//     reloadData clears it, and so does deselectRow;
//   - will-display is called every time a cell comes on display, after the
//     cell callback, also for a reloaded row;
//   - cells exist only for rows on display; the heights are asked once per
//     reload, so a few hundred rows are cheap;
//   - section headers float at the top while their section is on display
//     (plain style; switch off with setFloatingSectionHeaders(false));
//   - the customer drags the content (past its ends with a rubber band that
//     springs back on release, which is what pull-to-refresh listens to) and
//     turns the mouse wheel; a scroll from code never counts as a drag;
//   - a header or footer view made without a frame takes no room.
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "platform/views/ScrollView.h"

namespace lumo {

struct IndexPath {
  int section = 0;
  int row = 0;
  bool isValid() const { return section >= 0 && row >= 0; }
  friend bool operator==(const IndexPath& a, const IndexPath& b) = default;
  friend bool operator<(const IndexPath& a, const IndexPath& b) {
    return a.section != b.section ? a.section < b.section : a.row < b.row;
  }
};

class TableView;

class TableViewCell : public View {
  Q_OBJECT
 public:
  enum class Accessory { None, Checkmark, DisclosureIndicator };
  enum class SelectionStyle { None, Gray };

  explicit TableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
  QString reuseIdentifier() const { return m_reuseId; }

  void setAccessory(Accessory a);
  Accessory accessory() const { return m_accessory; }
  void setSelectionStyle(SelectionStyle s);
  SelectionStyle selectionStyle() const { return m_selectionStyle; }
  // Selected: the row is the table's selected row. Highlighted: the cell
  // shows the grey selection (selected or pressed, and a Gray style).
  bool isSelected() const { return m_selected; }
  bool isHighlighted() const { return m_highlighted; }
  // A label on the left for rows without a design of their own.
  Label* textLabel();
  // Subviews of the design by tag (nullptr when there is none of that kind).
  Label* label(int tag) const;
  Button* button(int tag) const;
  ImageView* imageView(int tag) const;
  View* subview(int tag) const { return View::viewWithTag(const_cast<TableViewCell*>(this), tag); }
  // The index path the cell shows now (invalid when it is not on display).
  IndexPath indexPath() const { return m_indexPath; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class TableView;
  void setSelectedState(bool selected);
  void setPressed(bool pressed);
  void updateHighlight();
  void layoutSubviews();
  QString m_reuseId;
  Accessory m_accessory = Accessory::None;
  SelectionStyle m_selectionStyle = SelectionStyle::Gray;
  bool m_selected = false;
  bool m_pressed = false;
  bool m_highlighted = false;
  bool m_separator = false;
  QColor m_separatorColor;
  double m_separatorInset = 0;
  Label* m_textLabel = nullptr;
  View* m_accessoryView = nullptr;
  IndexPath m_indexPath{-1, -1};
};

class TableView : public ScrollView {
  Q_OBJECT
 public:
  enum class ScrollPosition { None, Top, Middle, Bottom };

  explicit TableView(QWidget* parent = nullptr);
  TableView(const QRectF& frame, QWidget* parent);
  ~TableView() override;

  // Data source. Without a sections callback the table has one section.
  void setNumberOfSections(std::function<int()> fn) { m_numSections = std::move(fn); }
  void setNumberOfRows(std::function<int(int section)> fn) { m_numRows = std::move(fn); }
  void setCellForRow(std::function<TableViewCell*(TableView*, IndexPath)> fn) { m_cellFor = std::move(fn); }

  // Row designs by reuse identifier: build() adds the design's subviews to
  // a fresh cell (it runs once per cell made, never on reuse).
  void registerCell(const QString& reuseIdentifier, std::function<void(TableViewCell*)> build);
  // A cell of the design that is not on display (reused), or a fresh one;
  // nullptr when the identifier has no registered design and no cell to reuse.
  TableViewCell* dequeueReusableCell(const QString& reuseIdentifier);

  // Heights: a fixed row height (44 by default) or one per row.
  void setRowHeight(double h) { m_rowHeight = h; }
  double rowHeight() const { return m_rowHeight; }
  void setHeightForRow(std::function<double(IndexPath)> fn) { m_heightFor = std::move(fn); }
  // Section headers: a fixed height (0 by default) or one per section, and
  // a view per section (asked when the section first comes on display after
  // a reload; the table keeps it until the next reloadData).
  void setSectionHeaderHeight(double h) { m_headerHeight = h; }
  void setHeightForHeader(std::function<double(int section)> fn) { m_headerHeightFor = std::move(fn); }
  void setViewForHeader(std::function<QWidget*(int section)> fn) { m_headerViewFor = std::move(fn); }
  void setFloatingSectionHeaders(bool on);
  // The header view of a section when it has been made.
  QWidget* headerView(int section) const;

  // A view above the first section (its frame's height counts) and one below
  // the last row; the table takes them (and drops the one it replaces).
  void setTableHeaderView(QWidget* v);
  QWidget* tableHeaderView() const { return m_tableHeader; }
  void setTableFooterView(QWidget* v);
  QWidget* tableFooterView() const { return m_tableFooter; }

  // Separators under each row (on by default), from `inset` to the right edge.
  void setSeparatorsShown(bool on);
  void setSeparatorColor(const QColor& c) { m_separatorColor = c; }
  void setSeparatorInset(double left) { m_separatorInset = left; }

  // Extra scrollable space around the content (pull-to-refresh uses it for
  // a control that stays in view while refreshing).
  void setContentInset(const QMarginsF& m);
  QMarginsF contentInset() const { return m_inset; }

  // Delegate.
  void setOnWillDisplay(std::function<void(TableViewCell*, IndexPath)> fn) { m_willDisplay = std::move(fn); }
  void setOnDidSelect(std::function<void(IndexPath)> fn) { m_didSelect = std::move(fn); }

  // Asks everything again; the selected row is cleared. The table loads
  // itself when it is first shown without a reload.
  void reloadData();
  // Asks one row's height and cell again (when it is on display).
  void reloadRow(IndexPath ip);

  int numberOfSections() const { return int(m_sections.size()); }
  int numberOfRows(int section) const;
  QRectF rectForRow(IndexPath ip) const;    // in content coordinates
  QRectF rectForHeader(int section) const;  // unfloated, in content coordinates
  // The row under a point of the content; invalid when none.
  IndexPath indexPathForRow(QPointF contentPoint) const;
  TableViewCell* cellForRow(IndexPath ip) const;  // nullptr when not on display
  QList<TableViewCell*> visibleCells() const;     // top to bottom
  QList<IndexPath> indexPathsForVisibleRows() const;

  // Selection from code: calls nothing back.
  void selectRow(IndexPath ip, ScrollPosition pos = ScrollPosition::None, bool animated = false);
  void deselectRow(IndexPath ip, bool animated = false);
  IndexPath indexPathForSelectedRow() const { return m_selected; }
  bool hasSelectedRow() const { return m_selected.isValid(); }

  void scrollToRow(IndexPath ip, ScrollPosition pos, bool animated = false);
  // The offsets the customer's scrolling comes to rest between.
  double minOffsetY() const;
  double maxOffsetY() const;

  // Customer's actions (tests, and the mouse here).
  // A tap on a row: selects it and calls did-select (scrolls nothing).
  void tapRow(IndexPath ip);
  // A drag of the content by a distance, released at the end.
  void customerDrag(const QPointF& delta);
  bool isDragging() const { return m_dragging; }
  bool scrollsAlong(Qt::Orientation direction) const override;

 signals:
  // The customer's drag moved the content / was released.
  void dragged();
  void dragEnded();
  // Cells were laid out for the current offset (after every scroll and reload).
  void laidOut();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  struct Section {
    double headerY = 0, headerH = 0;
    std::vector<double> rowY, rowH;
    double bottom = 0;
  };
  void replaceEndView(QPointer<QWidget>& slot, QWidget* v);
  void computeGeometry();
  void updateContentSize();
  void layoutCells();
  void recycle(TableViewCell* cell);
  TableViewCell* makeCell(IndexPath ip);
  void placeCell(TableViewCell* cell, IndexPath ip);
  void layoutHeaders(double top, double bottom);
  void settleAfterDrag();
  double rubberBand(double y) const;
  IndexPath rowAtWidgetPoint(QPointF p) const;
  void setPressedRow(IndexPath ip);

  std::function<int()> m_numSections;
  std::function<int(int)> m_numRows;
  std::function<TableViewCell*(TableView*, IndexPath)> m_cellFor;
  std::function<double(IndexPath)> m_heightFor;
  std::function<double(int)> m_headerHeightFor;
  std::function<QWidget*(int)> m_headerViewFor;
  std::function<void(TableViewCell*, IndexPath)> m_willDisplay;
  std::function<void(IndexPath)> m_didSelect;
  QHash<QString, std::function<void(TableViewCell*)>> m_designs;
  QHash<QString, QList<TableViewCell*>> m_reusePool;

  double m_rowHeight = 44;
  double m_headerHeight = 0;
  bool m_floatingHeaders = true;
  bool m_separators = true;
  QColor m_separatorColor;
  double m_separatorInset = 15;
  QMarginsF m_inset;

  std::vector<Section> m_sections;
  double m_sectionsTop = 0, m_sectionsBottom = 0;
  std::map<IndexPath, TableViewCell*> m_visible;
  std::map<int, QPointer<QWidget>> m_headerViews;
  QPointer<QWidget> m_tableHeader, m_tableFooter;
  IndexPath m_selected{-1, -1};
  IndexPath m_pressedRow{-1, -1};
  bool m_inLayout = false;
  bool m_loaded = false;

  bool m_pressing = false;
  bool m_dragging = false;
  QPointF m_pressPos;
  QPointF m_pressOffset;
};

}  // namespace lumo
