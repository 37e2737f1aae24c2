// Pull-to-refresh on tables: the customer's pulls, refreshing and ending it,
// the footer's hidden and out-of-data states, two lists on one screen.
#include "platform/views/PullToRefresh.h"
#include "platform/views/TableView.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

namespace {
struct List {
  TableView* table = nullptr;
  PullToRefresh* header = nullptr;
  PullToRefresh* footer = nullptr;
  int rows = 20;
  int pulledDown = 0, pulledUp = 0;
};
}  // namespace

class PullToRefreshTest : public WidgetTest {
 protected:
  void build() override {
    // Two lists on one screen, as the message centre has them.
    for (int i = 0; i < 2; ++i) {
      List& l = lists[i];
      l.table = new TableView(QRectF(0, 64 + 250 * i, 320, 240), root);
      l.table->setNumberOfRows([&l](int) { return l.rows; });
      l.table->setCellForRow([](TableView*, IndexPath) { return new TableViewCell; });
      l.header = PullToRefresh::addHeader(l.table, [&l] { ++l.pulledDown; });
      l.footer = PullToRefresh::addFooter(l.table, [&l] { ++l.pulledUp; });
    }
  }
  void settle() { Scheduler::instance().advance(1000); }
  List lists[2];
};

TEST_F(PullToRefreshTest, APullDownPastTheHeaderRefreshesOnceUntilEnded) {
  List& a = lists[0];
  press(a.table, QPointF(100, 20));
  moveTo(a.table, QPointF(100, 40));
  moveTo(a.table, QPointF(100, 60));
  EXPECT_EQ(a.header->state(), PullToRefresh::State::Idle);
  EXPECT_EQ(a.header->currentText(), "下拉可以刷新了");
  moveTo(a.table, QPointF(100, 200));
  EXPECT_EQ(a.header->state(), PullToRefresh::State::Pulling);
  EXPECT_EQ(a.header->currentText(), "松开马上刷新了");
  EXPECT_EQ(a.pulledDown, 0);
  release(a.table, QPointF(100, 200));
  EXPECT_EQ(a.pulledDown, 1);
  EXPECT_TRUE(a.header->isRefreshing());
  settle();
  // The header stays in view above the first row while refreshing.
  EXPECT_EQ(a.table->contentOffset().y(), -a.header->height());
  EXPECT_EQ(a.header->y(), 0);

  a.header->customerPull();  // already refreshing: no second call
  settle();
  EXPECT_EQ(a.pulledDown, 1);
  a.header->endRefreshing();
  settle();
  EXPECT_EQ(a.header->state(), PullToRefresh::State::Idle);
  EXPECT_EQ(a.table->contentOffset().y(), 0);
  EXPECT_LE(a.header->geometry().bottom(), 0);

  // A short pull springs back without refreshing; code refreshes silently.
  a.table->customerDrag(QPointF(0, 60));
  settle();
  EXPECT_EQ(a.pulledDown, 1);
  EXPECT_EQ(a.table->contentOffset().y(), 0);
  a.header->beginRefreshing();
  settle();
  EXPECT_TRUE(a.header->isRefreshing());
  EXPECT_EQ(a.pulledDown, 1);

  // The other list on the screen saw none of it.
  EXPECT_EQ(lists[1].pulledDown + lists[1].pulledUp, 0);
  EXPECT_EQ(lists[1].table->contentOffset().y(), 0);
  EXPECT_EQ(lists[1].header->state(), PullToRefresh::State::Idle);
}

TEST_F(PullToRefreshTest, TheFooterLoadsMoreUntilHiddenOrOutOfData) {
  List& b = lists[1];
  b.footer->customerPull();
  EXPECT_EQ(b.pulledUp, 1);
  EXPECT_EQ(b.pulledDown, 0);
  settle();
  // In view under the last row while loading.
  EXPECT_EQ(b.footer->geometry().bottom() + 1, b.table->height());
  EXPECT_EQ(b.table->contentOffset().y(), 20 * 44 + b.footer->height() - 240);
  b.rows = 30;  // the next page arrived
  b.table->reloadData();
  b.footer->endRefreshing();
  settle();
  EXPECT_EQ(b.footer->y(), 30 * 44 - b.table->contentOffset().y());

  b.footer->setNoMoreData(true);
  b.footer->customerPull();
  EXPECT_EQ(b.footer->state(), PullToRefresh::State::NoMoreData);
  b.footer->setNoMoreData(false);
  b.footer->customerPull();
  EXPECT_EQ(b.pulledUp, 2);

  // Hiding ends the loading and gives the space back; a hidden footer takes no pulls.
  b.footer->setHidden(true);
  EXPECT_TRUE(b.footer->isHidden());
  EXPECT_FALSE(b.footer->isRefreshing());
  EXPECT_EQ(b.table->contentInset().bottom(), 0);
  b.footer->customerPull();
  settle();
  EXPECT_EQ(b.pulledUp, 2);
  EXPECT_EQ(b.table->contentOffset().y(), b.table->maxOffsetY());
  EXPECT_EQ(lists[0].pulledUp + lists[0].pulledDown, 0);
}

TEST_F(PullToRefreshTest, AShortListKeepsItsFooterAtTheBottomEdge) {
  List& a = lists[0];
  a.rows = 2;
  a.table->reloadData();
  EXPECT_EQ(a.footer->y(), a.table->height());  // out of view until pulled
  a.footer->customerPull();
  EXPECT_EQ(a.pulledUp, 1);
  settle();
  EXPECT_EQ(a.footer->geometry().bottom() + 1, a.table->height());
  a.footer->endRefreshing();
  settle();
  EXPECT_EQ(a.table->contentOffset().y(), 0);
}

TEST_F(PullToRefreshTest, AFooterHiddenByItsOwnCallbackGivesItsSpaceBack) {
  // The last page: the screen hides the footer and adds an end-of-list row at once.
  List& a = lists[0];
  PullToRefresh* footer = PullToRefresh::addFooter(a.table, [&] {
    ++a.pulledUp;
    a.footer->setHidden(true);
    ++a.rows;
    a.table->reloadData();
  });
  a.footer->setHidden(true);
  a.footer = footer;
  footer->customerPull();
  settle();
  EXPECT_EQ(a.pulledUp, 1);
  EXPECT_FALSE(footer->isRefreshing());
  EXPECT_EQ(a.table->contentInset(), QMarginsF());
  EXPECT_EQ(a.table->contentOffset().y(), 21 * 44 - 240);
  EXPECT_EQ(a.table->indexPathsForVisibleRows().last(), (IndexPath{0, 20}));
}
