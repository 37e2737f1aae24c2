#pragma once
// The wheel picker: one to three columns of titled rows, each column a wheel
// whose selected row sits in the middle band with its neighbours greyed above
// and below. The screens' area, date, tenor, bank and region pickers are all
// built on it.
//
// Usage:
//
//   picker = new PickerView(QRectF(0, 44, W, 216), sheet);
//   picker->setNumberOfColumns([] { return 3; });
//   picker->setNumberOfRows([this](int column) { return list(column).size(); });
//   picker->setTitleForRow([this](int row, int column) { return list(column)[row]; });
//   picker->setOnDidSelect([this](int row, int column) { ... reloadColumn(column + 1) ... });
//   picker->reloadAllColumns();
//   picker->selectRow(2, 0);            // from code: no callback
//
// Rules it keeps:
//   - the did-select callback runs only when the customer's movement of a
//     column comes to rest (a drag released, a tap on a neighbouring row,
//     the mouse wheel after it stops turning), with the row it rests on, also
//     when that is the row it started from; selectRow from code and reloads
//     call nothing back;
//   - a reload asks the column's rows and titles again and keeps its
//     selection, clamped into the new range (row 0 when the column had no
//     rows before); a column without rows has no selection (-1);
//   - the wheel never rests between rows or outside the column's rows;
//   - a column that is reloaded while the customer drags it stops the drag.
// Tests move a column as the customer does with customerSettle(row, column).
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

namespace lumo {

class PickerView : public View {
  Q_OBJECT
 public:
  explicit PickerView(QWidget* parent = nullptr);
  PickerView(const QRectF& frame, QWidget* parent);

  // Data source (one column when no column callback is given).
  void setNumberOfColumns(std::function<int()> fn) { m_numColumns = std::move(fn); }
  void setNumberOfRows(std::function<int(int column)> fn) { m_numRows = std::move(fn); }
  void setTitleForRow(std::function<QString(int row, int column)> fn) { m_title = std::move(fn); }
  // Widths of the columns (equal shares of the width by default).
  void setColumnWidth(std::function<double(int column)> fn) { m_width = std::move(fn); }
  void setRowHeight(double h);
  double rowHeight() const { return m_rowHeight; }
  void setOnDidSelect(std::function<void(int row, int column)> fn) { m_onSelect = std::move(fn); }

  // Asks every column again (done on the first showing when never asked).
  void reloadAllColumns();
  void reloadColumn(int column);

  int numberOfColumns() const { return int(m_columns.size()); }
  int numberOfRows(int column) const;
  // The title shown for a row (as asked at the last reload of its column).
  QString titleForRow(int row, int column) const;
  // -1 for a column without rows (or no such column).
  int selectedRow(int column) const;
  // From code: calls nothing back. A row outside the column is clamped into it.
  void selectRow(int row, int column, bool animated = false);

  // The customer moves a column and it comes to rest on a row.
  void customerSettle(int row, int column);
  // The column under a point, -1 when none.
  int columnAt(QPointF p) const;
  // Where a column is drawn.
  QRectF columnRect(int column) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  struct Column {
    QStringList titles;
    int selected = -1;
    double position = 0;  // the row at the centre; fractional while moving
  };
  void loadColumn(int column);
  void settle(int column, int row);
  // A wheel turn of the column that has not come to rest is dropped.
  void stopWheel(int column);

  std::function<int()> m_numColumns;
  std::function<int(int)> m_numRows;
  std::function<QString(int, int)> m_title;
  std::function<double(int)> m_width;
  std::function<void(int, int)> m_onSelect;
  std::vector<Column> m_columns;
  double m_rowHeight = 36;
  bool m_loaded = false;

  int m_dragColumn = -1;
  bool m_dragMoved = false;
  double m_pressY = 0, m_pressPosition = 0;
  int m_wheelColumn = -1;
  Scheduler::TaskId m_wheelSettle = 0;
};

}  // namespace lumo
