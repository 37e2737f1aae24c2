// The wheel picker: selection from code and by the customer, reloads that keep
// the selection in range, and the mouse moving the wheels.
#include <QApplication>

#include "platform/views/PickerView.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

class PickerViewTest : public WidgetTest {
 protected:
  void build() override {
    picker = new PickerView(QRectF(0, 300, 300, 216), root);
    picker->setNumberOfColumns([] { return 3; });
    picker->setNumberOfRows([this](int c) { return counts[c]; });
    picker->setTitleForRow([](int r, int c) { return QStringLiteral("%1-%2").arg(c).arg(r); });
    picker->setOnDidSelect([this](int r, int c) { calls << QPair<int, int>(r, c); });
  }
  PickerView* picker = nullptr;
  int counts[3] = {10, 20, 5};
  QList<QPair<int, int>> calls;
};

TEST_F(PickerViewTest, OnlyTheCustomersMovementCallsBack) {
  // Loaded when first shown, each column on its first row.
  ASSERT_EQ(picker->numberOfColumns(), 3);
  EXPECT_EQ(picker->selectedRow(1), 0);
  EXPECT_EQ(picker->titleForRow(4, 2), "2-4");

  picker->selectRow(7, 0);
  picker->selectRow(99, 1);  // clamped to the last row
  picker->reloadAllColumns();
  EXPECT_EQ(picker->selectedRow(0), 7);
  EXPECT_EQ(picker->selectedRow(1), 19);
  EXPECT_TRUE(calls.isEmpty());

  picker->customerSettle(3, 2);
  EXPECT_EQ(calls, (QList<QPair<int, int>>{{3, 2}}));
  EXPECT_EQ(picker->selectedRow(2), 3);
  calls.clear();

  // A drag of two rows up on the first column; released, it rests there.
  const double x = picker->columnRect(0).center().x();
  press(picker, QPointF(x, 108));
  moveTo(picker, QPointF(x, 90));
  moveTo(picker, QPointF(x, 108 - 2 * 36 - 5));
  EXPECT_TRUE(calls.isEmpty());
  release(picker, QPointF(x, 108 - 2 * 36 - 5));
  EXPECT_EQ(calls, (QList<QPair<int, int>>{{9, 0}}));

  // A tap one row below the band of the third column turns it one row on.
  click(picker, QPointF(picker->columnRect(2).center().x(), 108 + 36));
  EXPECT_EQ(calls.last(), (QPair<int, int>{4, 2}));

  // The mouse wheel: two notches back, one callback once it stops turning.
  calls.clear();
  const QPointF p(picker->columnRect(1).center().x(), 100);
  for (int i = 0; i < 2; ++i) {
    QWheelEvent w(p, picker->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(picker, &w);
  }
  EXPECT_TRUE(calls.isEmpty());
  Scheduler::instance().advance(200);
  EXPECT_EQ(calls, (QList<QPair<int, int>>{{17, 1}}));
}

TEST_F(PickerViewTest, AReloadKeepsTheSelectionInRange) {
  struct Case {
    int before, rows, after;
  } cases[] = {{8, 3, 2}, {2, 3, 2}, {2, 0, -1}, {-1, 5, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    if (c.before < 0) {
      counts[1] = 0;
      picker->reloadColumn(1);
    } else {
      counts[1] = 20;
      picker->reloadColumn(1);
      picker->selectRow(c.before, 1);
    }
    counts[1] = c.rows;
    picker->reloadColumn(1);
    EXPECT_EQ(picker->selectedRow(1), c.after) << c.before << " with " << c.rows << " rows";
    EXPECT_EQ(picker->numberOfRows(1), c.rows);
  }
  // An empty column takes no movement; the reloads called nothing back.
  counts[1] = 0;
  picker->reloadColumn(1);
  picker->customerSettle(0, 1);
  EXPECT_TRUE(calls.isEmpty());
}
