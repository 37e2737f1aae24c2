// The table view: lazy cells and their reuse, geometry, selection by the
// customer only, reloads, headers, accessories and scrolling.
#include <QApplication>
#include <QScreen>
#include <QSet>

#include "platform/views/TableView.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

class TableViewTest : public WidgetTest {
 protected:
  void build() override {
    table = new TableView(QRectF(0, 64, 320, 440), root);
    for (int i = 0; i < 300; ++i) rows << QStringLiteral("row %1").arg(i);
    table->registerCell("row", [this](TableViewCell* c) {
      ++built;
      auto* l = new Label(QRectF(15, 0, 200, 44), c);
      l->setTag(1001);
      auto* b = new Button(QRectF(260, 7, 50, 30), c);
      b->setTag(1002);
      b->setOnTap([this](Button*) { ++buttonTaps; });
    });
    table->setNumberOfRows([this](int) { return int(rows.size()); });
    table->setCellForRow([this](TableView* t, IndexPath ip) {
      TableViewCell* c = t->dequeueReusableCell("row");
      c->label(1001)->setText(rows[ip.row]);
      return c;
    });
    table->setOnWillDisplay([this](TableViewCell*, IndexPath ip) { displayed << ip.row; });
    table->setOnDidSelect([this](IndexPath ip) { selected << ip.row; });
  }
  // Every cell on display shows its own row, top to bottom without gaps.
  void expectCellsShowTheirRows() {
    const auto cells = table->visibleCells();
    ASSERT_FALSE(cells.isEmpty());
    for (TableViewCell* c : cells) {
      EXPECT_EQ(c->label(1001)->text(), rows[c->indexPath().row]);
      EXPECT_EQ(c->frame(), table->rectForRow(c->indexPath()));
      EXPECT_TRUE(c->isVisible());
    }
  }
  QStringList texts() const {
    QStringList l;
    for (TableViewCell* c : table->visibleCells()) l << c->label(1001)->text();
    return l;
  }
  TableView* table = nullptr;
  QStringList rows;
  int built = 0, buttonTaps = 0;
  QList<int> displayed, selected;
};

TEST_F(TableViewTest, BuildsCellsOnlyForRowsOnDisplayAndReusesThem) {
  // Loaded when first shown: 440 points of 44-point rows.
  EXPECT_EQ(table->visibleCells().size(), 10);
  EXPECT_EQ(built, 10);
  EXPECT_EQ(table->contentSize().height(), 300 * 44);
  expectCellsShowTheirRows();

  table->scrollToRow({0, 200}, TableView::ScrollPosition::Top);
  EXPECT_EQ(table->contentOffset().y(), 200 * 44);
  EXPECT_EQ(table->indexPathsForVisibleRows().first(), (IndexPath{0, 200}));
  expectCellsShowTheirRows();
  // Half a row down: eleven rows partly on display, one more cell made.
  table->setContentOffset(QPointF(0, 200 * 44 + 22));
  EXPECT_EQ(table->visibleCells().size(), 11);
  expectCellsShowTheirRows();
  EXPECT_LE(built, 11);
  EXPECT_EQ(displayed.size(), 10 + 10 + 1);

  // Past the end the customer's scrolling stops at the last row.
  QWheelEvent wheel(QPointF(10, 10), table->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120 * 400), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(table, &wheel);
  EXPECT_EQ(table->contentOffset().y(), 300 * 44 - 440);
  EXPECT_EQ(texts().last(), "row 299");
}

TEST_F(TableViewTest, SelectsOnlyOnTheCustomersTap) {
  table->selectRow({0, 3});  // code: no callback
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

  click(table, QPointF(100, 2 * 44 + 10));
  EXPECT_EQ(selected, QList<int>{2});
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRow({0, 2})->isHighlighted());
  EXPECT_FALSE(table->cellForRow({0, 3})->isSelected());

  // A drag is no tap; a button in the cell takes its own tap.
  drag(table, QPointF(100, 300), QPointF(100, 200));
  EXPECT_EQ(table->contentOffset().y(), 100);
  click(table, QPointF(280, 5 * 44 + 22 - 100));
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(selected, QList<int>{2});

  // A row without highlight is still the selected row; reload clears it.
  table->cellForRow({0, 6})->setSelectionStyle(TableViewCell::SelectionStyle::None);
  click(table, QPointF(100, 6 * 44 + 22 - 100));
  EXPECT_EQ(selected, (QList<int>{2, 6}));
  EXPECT_TRUE(table->cellForRow({0, 6})->isSelected());
  EXPECT_FALSE(table->cellForRow({0, 6})->isHighlighted());
  table->reloadData();
  EXPECT_FALSE(table->hasSelectedRow());
  for (TableViewCell* c : table->visibleCells()) EXPECT_FALSE(c->isSelected());
  EXPECT_EQ(selected.size(), 2);

  table->selectRow({0, 4});
  table->deselectRow({0, 4});
  EXPECT_FALSE(table->hasSelectedRow());
}

TEST_F(TableViewTest, AReusedCellShowsItsNewRowOnly) {
  // The selected row's cell scrolls away and comes back as another row: it
  // must show neither the old text nor the selection nor the old tick.
  table->setOnWillDisplay([this](TableViewCell* c, IndexPath ip) {
    c->setAccessory(ip == table->indexPathForSelectedRow() ? TableViewCell::Accessory::Checkmark
                                                           : TableViewCell::Accessory::None);
  });
  click(table, QPointF(100, 22));
  table->reloadRow({0, 0});
  TableViewCell* first = table->cellForRow({0, 0});
  EXPECT_EQ(first->accessory(), TableViewCell::Accessory::Checkmark);
  EXPECT_TRUE(first->isSelected());
  table->setContentOffset(QPointF(0, 44 * 50));
  EXPECT_EQ(built, 10);
  for (TableViewCell* c : table->visibleCells()) {
    EXPECT_FALSE(c->isSelected());
    EXPECT_FALSE(c->isHighlighted());
    EXPECT_EQ(c->accessory(), TableViewCell::Accessory::None);
  }
  expectCellsShowTheirRows();
  table->setContentOffset(QPointF(0, 0));
  EXPECT_TRUE(table->cellForRow({0, 0})->isSelected());
  EXPECT_EQ(table->cellForRow({0, 0})->accessory(), TableViewCell::Accessory::Checkmark);
}

TEST_F(TableViewTest, ReloadOfARowAsksItAgainAndMovesTheRowsBelow) {
  QHash<int, double> heights;
  table->setHeightForRow([&](IndexPath ip) { return heights.value(ip.row, 44); });
  table->reloadData();
  TableViewCell* kept = table->cellForRow({0, 1});
  rows[2] = "changed";
  heights[2] = 80;
  const int shownBefore = displayed.size();
  table->reloadRow({0, 2});
  EXPECT_EQ(table->cellForRow({0, 1}), kept);
  EXPECT_EQ(table->cellForRow({0, 2})->label(1001)->text(), "changed");
  EXPECT_EQ(table->rectForRow({0, 3}), QRectF(0, 44 * 2 + 80, 320, 44));
  EXPECT_EQ(displayed.mid(shownBefore).first(), 2);
  expectCellsShowTheirRows();
  // Rows that the reload pushed off the bottom are dropped.
  EXPECT_EQ(table->indexPathsForVisibleRows().last(), (IndexPath{0, 9}));
  table->reloadRow({0, 999});  // no such row: nothing happens
}

TEST_F(TableViewTest, SectionsHeadersAndTheTableHeader) {
  rows = rows.mid(0, 20);
  auto* banner = new View(QRectF(0, 0, 320, 100), nullptr);
  table->setTableHeaderView(banner);
  table->setTableFooterView(new View);  // empty footer: a view without a frame takes no room
  table->setNumberOfSections([] { return 3; });
  table->setNumberOfRows([](int s) { return s == 1 ? 0 : 10; });
  table->setCellForRow([this](TableView* t, IndexPath ip) {
    TableViewCell* c = t->dequeueReusableCell("row");
    c->label(1001)->setText(rows[ip.section * 10 / 2 + ip.row]);
    return c;
  });
  table->setHeightForHeader([](int s) { return s == 0 ? 0 : 30; });
  int headersMade = 0;
  table->setViewForHeader([&](int s) {
    ++headersMade;
    auto* v = new Label;
    v->setText(QString::number(s));
    return v;
  });
  table->reloadData();

  EXPECT_EQ(table->rectForRow({0, 0}).top(), 100);
  EXPECT_EQ(table->rectForHeader(1), QRectF(0, 100 + 440, 320, 30));
  EXPECT_EQ(table->rectForRow({2, 0}).top(), 100 + 440 + 30 + 30);
  EXPECT_EQ(table->contentSize().height(), 100 + 440 + 60 + 440);
  EXPECT_EQ(table->indexPathForRow(QPointF(10, 100 + 440 + 45)), (IndexPath{-1, -1}));  // a header
  EXPECT_EQ(table->indexPathForRow(QPointF(10, 100 + 440 + 60 + 50)), (IndexPath{2, 1}));
  EXPECT_EQ(banner->geometry(), QRect(0, 0, 320, 100));
  EXPECT_EQ(headersMade, 0);  // no section header on display yet

  // Section 2's header floats at the top while its rows scroll under it.
  table->setContentOffset(QPointF(0, 800));
  QWidget* h2 = table->headerView(2);
  ASSERT_NE(h2, nullptr);
  EXPECT_EQ(h2->geometry(), QRect(0, 800, 320, 30));
  EXPECT_EQ(headersMade, 1);  // section 1's has scrolled past
  table->setFloatingSectionHeaders(false);
  EXPECT_EQ(h2->y(), 100 + 440 + 30);
  table->setContentOffset(QPointF(0, 0));
  table->setContentOffset(QPointF(0, 800));
  EXPECT_EQ(headersMade, 1);  // made once per reload
}

namespace {
// Paint events of table cells, by cell.
class CellPaints : public QObject {
 public:
  CellPaints() { qApp->installEventFilter(this); }
  ~CellPaints() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && qobject_cast<TableViewCell*>(o)) painted.insert(o);
    return false;
  }
  QSet<QObject*> painted;
};

// What the window's pending update puts on display, as the event loop does it.
void paintPending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
}  // namespace

// A scroll moves what is on display and paints only what comes into view
// (rows on display before and after, whole, are not painted again) when the
// table's background is a plain opaque colour; with any background, what is
// on display is what a full drawing of the window gives.
TEST_F(TableViewTest, AScrollPaintsOnlyWhatComesIntoViewAndShowsWhatAFullDrawingShows) {
  struct Case {
    const char* name;
    QColor background;
    bool paintsOnlyNewRows;
  };
  const Case cases[] = {
      {"opaque", Qt::white, true}, {"translucent", rgb(255, 255, 255, 0.5), false}, {"none", Qt::transparent, false}};
  root->setBackgroundColor(rgb(200, 220, 240));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table->setBackgroundColor(c.background);
    table->setContentOffset(QPointF(0, 0));
    table->reloadData();
    paintPending();
    for (double y : {7.0, 30.0, 44.0, 100.0, -60.0}) {
      QHash<int, TableViewCell*> before;
      for (TableViewCell* cell : table->visibleCells()) before.insert(cell->indexPath().row, cell);
      const double oldTop = table->contentOffset().y();
      const double newTop = oldTop + y;
      auto whole = [this](QRectF r, double top) { return r.top() >= top && r.bottom() <= top + table->height(); };
      CellPaints paints;
      table->setContentOffset(QPointF(0, newTop));
      paintPending();
      int kept = 0;
      for (TableViewCell* cell : table->visibleCells()) {
        const int row = cell->indexPath().row;
        const QRectF r = table->rectForRow(cell->indexPath());
        if (before.value(row) != cell) {
          EXPECT_TRUE(paints.painted.contains(cell)) << "row " << row << " came into view";
        } else if (c.paintsOnlyNewRows && whole(r, oldTop) && whole(r, newTop)) {
          ++kept;
          EXPECT_FALSE(paints.painted.contains(cell)) << "row " << row << " was on display";
        }
      }
      if (c.paintsOnlyNewRows) {
        EXPECT_GT(kept, 0);
      }
      const QImage shown = root->screen()->grabWindow(root->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      const QImage drawn = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(shown, drawn) << "after a step of " << y;
    }
  }
}
