// My applications: paging over the sandbox's three pages, filters, the empty
// panels, the rows and the routing of a tap by status.
#include <functional>

#include "core/NoneRecord.h"
#include "core/ScreenFactory.h"
#include "loans/applications/ApplicationStatus.h"
#include "loans/applications/QZAlreadyRecordViewController.h"
#include "loans/applications/QZAuditingViewController.h"
#include "loans/applications/QZRepayingViewController.h"
#include "platform/network/Reachability.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/loans/ApplicationsFixture.h"
#include "tests/loans/Bookings.h"

using namespace lumo;

namespace {
// In the tests below, kZhang has 19 applications, kLi has some but none refused, and kWang starts
// with none.
const QString kZhang = QString(sandbox::kZhangMobile);
const QString kLi = QString(sandbox::kLiMobile);
const QString kWang = QString(sandbox::kWangMobile);
// This is the sandbox's page size. kZhang's 19 rows span three pages, so page 3 holds 19 − 2·kPage
// rows.
constexpr int kPage = sandbox::SandboxServer::kApplicationPageSize;
}  // namespace

TEST_F(ApplicationsTest, PagingPullDownPullUpToTheLastPageAndBack) {
  openList();
  const QStringList all = server().applicationIds(kZhang);
  ASSERT_EQ(all.size(), 19);  // three pages
  // The first appearance asks for status A0, page 1.
  EXPECT_EQ(lastField("MeApply", "status"), "A0");
  EXPECT_EQ(lastField("MeApply", "page"), "1");
  EXPECT_EQ(orderIds(), all.mid(0, kPage));
  // Page 1 of 3: no end-of-list row yet.
  EXPECT_FALSE(list->footer->isHidden());
  EXPECT_EQ(list->tableView->numberOfRows(0), kPage);

  // Each step names the control pulled and the page it should send. "down" always restarts at page
  // 1, and nullptr means the pull sends nothing. It also gives the rows expected and whether the
  // end-of-list row shows.
  struct Step {
    const char* pull;      // "down" or "up"
    const char* pageSent;  // nullptr: nothing sent
    int rows;
    bool finishedRow;
  } steps[] = {{"down", "1", kPage, false},
               {"up", "2", 2 * kPage, false},
               {"up", "3", 19, true},
               {"up", nullptr, 19, true},
               {"down", "1", kPage, false}};
  // sent counts MeApply requests so far, starting with the one from the first appearance.
  int sent = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pull);
    if (QLatin1String(s.pull) == QLatin1String("down"))
      list->header->customerPull();
    else
      list->footer->customerPull();
    if (s.pageSent) {
      ASSERT_TRUE(waitForRequests("MeApply", ++sent));
      ASSERT_TRUE(settled(list));
      EXPECT_EQ(lastField("MeApply", "page"), s.pageSent);
    } else {
      // A pull-up after page 3 sends nothing, and settle() confirms that the count did not move.
      settle();
      EXPECT_EQ(server().countFor("MeApply"), sent);
    }
    EXPECT_EQ(orderIds(), all.mid(0, s.rows));
    EXPECT_EQ(list->footer->isHidden(), s.finishedRow);
    // The end-of-list row is one extra table row beyond the data. For example, after page 3 there
    // are 19 data rows and 20 table rows, and the last row is 49 high.
    EXPECT_EQ(list->tableView->numberOfRows(0), s.rows + (s.finishedRow ? 1 : 0));
    if (s.finishedRow) {
      EXPECT_EQ(list->tableView->rectForRow({0, s.rows}).height(), 49);
    }
    // Both controls must stop refreshing after every step, whether an answer came or not.
    EXPECT_FALSE(list->header->isRefreshing());
    EXPECT_FALSE(list->footer->isRefreshing());
  }
  EXPECT_EQ(list->header->title(PullToRefresh::State::Pulling), "松开马上刷新了");
  EXPECT_EQ(list->footer->title(PullToRefresh::State::Refreshing), "正在努力加载中");
}

// Whether the list is on page 2 or not, a filter change or a reappearance sends page 1 again.
TEST_F(ApplicationsTest, FilterChangeAndReappearanceStartAgainAtPageOne) {
  openList();
  list->header->customerPull();
  ASSERT_TRUE(waitForRequests("MeApply", 2) && settled(list));
  list->footer->customerPull();
  ASSERT_TRUE(waitForRequests("MeApply", 3) && settled(list));
  // After the pull-down set page 1, the pull-up moved to page 2.
  ASSERT_EQ(list->pager->page, 2);

  // advance(300) lets the panel's animation finish before its state is checked.
  list->btn();
  advance(300);
  EXPECT_TRUE(list->isPanelOpen());
  // Each case taps a grid cell by tag. Tag 1000 means all statuses (A0), and tag 1004 collects A1,
  // A2 and A3.
  struct Case {
    int tag;
    const char* code;
    const char* name;
    int rows;
  } cases[] = {{1001, "A5", "还款中", 4},
               {1002, "A4", "拒绝", 3},
               {1003, "A6", "已还清", 3},
               {1004, "A7", "其它", kPage},
               {1000, "A0", "全部", kPage}};
  int sent = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel closes after each choice, so it is opened again before the next tap.
    list->btn();
    advance(300);
    tap(qobject_cast<Button*>(View::viewWithTag(list->TishiView, c.tag)));
    ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
    EXPECT_EQ(lastField("MeApply", "status"), c.code);
    EXPECT_EQ(lastField("MeApply", "page"), "1");
    EXPECT_EQ(list->fakeData.size(), c.rows);
    // Both labels show the name of the chosen filter.
    EXPECT_EQ(list->mlabel->text(), c.name);
    EXPECT_EQ(list->blabel->text(), c.name);
    advance(300);
    EXPECT_FALSE(list->isPanelOpen());
    for (const auto& r : list->fakeData) {
      const QString st = r["status"].toText();
      // The "其它" filter may return any of three statuses, and "全部" any status at all, so only the
      // other filters check for one exact code.
      if (c.tag == 1004) {
        EXPECT_TRUE(st == "A1" || st == "A2" || st == "A3") << st.toStdString();
      } else if (c.tag != 1000) {
        EXPECT_EQ(st, c.code);
      }
    }
  }
  // The empty cells of the grid and a filter without network change nothing.
  list->btn();
  advance(300);
  tap(qobject_cast<Button*>(View::viewWithTag(list->TishiView, 1006)));
  Reachability::forceStatus(0);
  tap(qobject_cast<Button*>(View::viewWithTag(list->TishiView, 1002)));
  settle();
  EXPECT_EQ(server().countFor("MeApply"), sent);
  EXPECT_TRUE(toasts().contains("请连接网络"));
  advance(300);
  EXPECT_TRUE(list->isPanelOpen());
  EXPECT_EQ(list->listType, 0);
  Reachability::forceStatus(2);

  // Back from a page further down: page 1 again, rows replaced, none twice.
  list->fdfd();
  list->header->customerPull();
  ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
  list->footer->customerPull();
  ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
  // Pushing and popping another screen makes the list reappear. It asks for page 1 again, and the
  // two loaded pages give way to just the first.
  auto* other = new BaseViewController;
  nav->pushViewController(other, false);
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
  EXPECT_EQ(lastField("MeApply", "page"), "1");
  EXPECT_EQ(orderIds(), server().applicationIds(kZhang).mid(0, kPage));
}

// The list shows the answer to its latest question: an answer for an
// earlier filter or page, coming after the current one's, is dropped.
TEST_F(ApplicationsTest, ALateAnswerForAnEarlierFilterOrPageIsDropped) {
  // The waiting overlay covers the screen while a page is on its way: the
  // screen's actions are asked directly, as a reappearance asks its list.
  auto filter = [this](int tag) {
    return [this, tag] { list->click(qobject_cast<Button*>(View::viewWithTag(list->TishiView, tag))); };
  };
  struct Case {
    const char* name;
    // held sends the question whose answer is delayed; current sends the later one, whose answer
    // must win.
    std::function<void()> held, current;
    const char* label;
    std::function<QStringList()> ids;  // the rows of the current question
  };
  const Case cases[] = {
      {"还款中 late, then 已还清", filter(1001), filter(1003), "已还清",
       [this] {
         // The expected rows come from the server's own data: every kZhang application with status
         // A6.
         QStringList paidOff;
         for (const QString& id : server().applicationIds(kZhang))
           if (server().applicationStatus(id) == "A6") paidOff << id;
         return paidOff;
       }},
      {"page 2 late, then a pull-down", [this] { list->footerRereshing(); }, [this] { list->headerRereshing(); },
       "全部", [this] { return server().applicationIds(kZhang).mid(0, kPage); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openList();
    // The footer must be showing so that footerRereshing has a next page to ask for.
    list->header->customerPull();  // the footer shows
    ASSERT_TRUE(waitForRequests("MeApply", 2) && settled(list));
    // Only the next MeApply answer is held, for 1500 ms, so the current question's answer arrives
    // first.
    server().delayAnswer("MeApply", 1500, 1);
    c.held();
    ASSERT_TRUE(waitForRequests("MeApply", 3));
    c.current();
    ASSERT_TRUE(waitForRequests("MeApply", 4));
    // Waiting until no answer is held makes sure the late answer has been delivered before the
    // checks.
    ASSERT_TRUE(waitUntil([&] { return server().heldAnswers() == 0; }));
    ASSERT_TRUE(waitForAnswers() && settled(list));
    settle();
    EXPECT_EQ(orderIds(), c.ids());
    EXPECT_EQ(list->mlabel->text(), c.label);
    EXPECT_EQ(list->pager->page, 1);
    EXPECT_FALSE(list->header->isRefreshing());
    EXPECT_FALSE(list->footer->isRefreshing());
    // stop() and SetUp() rebuild the environment, so the next case opens a fresh list and the
    // request counts start again at 1.
    stop();
    SetUp();
    if (HasFatalFailure()) return;
  }
}

TEST_F(ApplicationsTest, ListLoadedAgainFromPageOnePullsUpToItsEnd) {
  // However the list starts again from its first page (the first appearance,
  // a later one, a filter change), page 1 of 3 has no end-of-list row, a
  // pull-up brings page 2, and the end-of-list row comes with page 3.
  openList();
  const QStringList all = server().applicationIds(kZhang);
  int sent = 1;
  // This checks a list just restarted at page 1, pulls up to page 3, and confirms that one more
  // pull sends nothing. sent carries across the cases.
  auto pagesToTheEnd = [&] {
    EXPECT_EQ(lastField("MeApply", "page"), "1");
    EXPECT_EQ(orderIds(), all.mid(0, kPage));
    EXPECT_FALSE(list->footer->isHidden());
    EXPECT_EQ(list->tableView->numberOfRows(0), kPage);
    for (int page = 2; page <= 3; ++page) {
      list->footer->customerPull();
      ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
      EXPECT_EQ(lastField("MeApply", "page"), QString::number(page));
      // For example, page 2 gives 2·kPage rows, and page 3 gives min(3·kPage, 19) = 19 plus the
      // end-of-list row.
      const int rows = qMin(page * kPage, int(all.size()));
      EXPECT_EQ(orderIds(), all.mid(0, rows));
      EXPECT_EQ(list->tableView->numberOfRows(0), rows + (page == 3 ? 1 : 0));
    }
    list->footer->customerPull();
    settle();
    EXPECT_EQ(server().countFor("MeApply"), sent);
  };
  // Opens the panel, taps the cell, waits for the page-1 answer and lets the panel close.
  auto chooseFilter = [&](int tag) {
    list->btn();
    advance(300);
    tap(qobject_cast<Button*>(View::viewWithTag(list->TishiView, tag)));
    ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
    advance(300);
  };
  struct Case {
    const char* name;
    std::function<void()> reload;
  } cases[] = {
      {"first appearance", [] {}},
      {"appearance after a detail",
       [&] {
         nav->pushViewController(new BaseViewController, false);
         nav->popViewControllerAnimated(false);
         ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
       }},
      {"filter change",
       [&] {
         chooseFilter(1001);  // one page: its end at once
         // Here the end-of-list row counts as one table row beyond fakeData.
         EXPECT_EQ(list->tableView->numberOfRows(0), list->fakeData.size() + 1);
         chooseFilter(1000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.reload();
    pagesToTheEnd();
    if (HasFatalFailure()) return;
  }
}

TEST_F(ApplicationsTest, RowsAfterAnEmptyAnswerTakeTheFullPanelAway) {
  // 王芳 has no application yet: the list on the booking tab shows the full
  // panel; after a booking she comes back to the tab, and the rows, the list
  // and the filter are hers to see and use.
  loginAs(kWang);
  delegate().inittabar();
  advance(600);
  delegate().tabbar->tapItem(1);
  auto* tabNav = qobject_cast<NavigationController*>(delegate().tabbar->selectedViewController());
  ASSERT_TRUE(tabNav);
  list = new QZMyapplyViewController;
  tabNav->pushViewController(list, false);
  ASSERT_TRUE(settled(list));
  ASSERT_TRUE(list->noApplicationView);
  // The button is found by name. While the full panel covers the screen, a tap cannot reach it.
  Button* filterOpen = findButton(list->view(), "filterOpen");
  ASSERT_TRUE(filterOpen);
  EXPECT_FALSE(reachable(filterOpen));

  // bookCashLoan books through the client, so kWang now has one application.
  ASSERT_TRUE(bookCashLoan(*this, kWang));
  const int sent = server().countFor("MeApply");
  // Switching tabs away and back makes the list reappear and ask again.
  delegate().tabbar->tapItem(0);
  delegate().tabbar->tapItem(1);
  ASSERT_TRUE(waitForRequests("MeApply", sent + 1) && settled(list));
  EXPECT_EQ(orderIds(), server().applicationIds(kWang));
  EXPECT_FALSE(list->noApplicationView);
  EXPECT_FALSE(list->noneView);
  // Once rows arrive, no NoneRecord panel remains anywhere in the view tree.
  EXPECT_TRUE(list->view()->findChildren<NoneRecord*>().isEmpty());
  EXPECT_TRUE(reachable(list->tableView->cellForRow({0, 0})));
  EXPECT_TRUE(reachable(filterOpen));
  tap(filterOpen);
  advance(300);
  EXPECT_TRUE(list->isPanelOpen());
}

TEST_F(ApplicationsTest, EmptyPanelsLieInTheirOrder) {
  // Li has applications, but none refused: the in-list panel from 115 down.
  openList(kLi);
  EXPECT_FALSE(list->noApplicationView);
  list->btn();
  advance(300);
  tap(qobject_cast<Button*>(View::viewWithTag(list->TishiView, 1002)));
  ASSERT_TRUE(waitForRequests("MeApply", 2) && settled(list));
  ASSERT_TRUE(list->noneView);
  // On a 320x568 screen, the in-list panel starts at 115, below the filter bar, and fills the
  // remaining 453 points.
  EXPECT_EQ(list->noneView->frame(), QRectF(0, 115, 320, 568 - 115));
  EXPECT_TRUE(findLabel(list->noneView, "您还为未做申请"));
  auto* parent = list->view();
  // Coming earlier among the view's children puts the panel below the filter view, so the open
  // filter draws over it.
  EXPECT_LT(parent->children().indexOf(list->noneView), parent->children().indexOf(list->TishiView));
  // A list with rows again removes it.
  list->btn();
  advance(300);
  tap(qobject_cast<Button*>(View::viewWithTag(list->TishiView, 1001)));
  ASSERT_TRUE(waitForRequests("MeApply", 3) && settled(list));
  EXPECT_FALSE(list->noneView);
  // kLi has exactly one application with status A5.
  EXPECT_EQ(list->fakeData.size(), 1);
}

TEST_F(ApplicationsTest, CustomerWithoutApplicationsSeesTheFullPanelOverTheFilter) {
  openList(kWang);
  ASSERT_TRUE(list->noApplicationView);
  // The full panel fills the screen from the 64-point bar down.
  EXPECT_EQ(list->noApplicationView->frame(), QRectF(0, 64, 320, 568 - 64));
  EXPECT_TRUE(findLabel(list->noApplicationView, "您还未做任何申请"));
  ASSERT_TRUE(list->noneView);
  const auto& kids = list->view()->children();
  EXPECT_LT(kids.indexOf(list->noneView), kids.indexOf(list->TishiView));
  // Child order sets the stacking from bottom to top: noneView, then the filter view, then the
  // full panel.
  EXPECT_LT(kids.indexOf(list->TishiView), kids.indexOf(list->noApplicationView));
  // Pulled again: still one full panel.
  list->header->customerPull();
  ASSERT_TRUE(waitForRequests("MeApply", 2) && settled(list));
  // A second empty answer adds no panel; exactly one NoneRecord is found.
  EXPECT_EQ(list->view()->findChildren<NoneRecord*>().size(), 1);
}

// Statuses A1–A3 and the unknown A9 give 70-high rows with the status at tag 1003. A4–A6 give
// 90-high rows with the status at tag 2005.
TEST_F(ApplicationsTest, RowsAndTheStatusTable) {
  loginAs(kZhang);
  const QByteArray body = R"({"result":0,"totalPages":"1","items":[
    {"order_id":"1","status":"A1","buz_type":"A001","buz_name":"Vurav","area_name":"北京市朝阳区","order_time":"2026-12-01"},
    {"order_id":"2","status":"A2","buz_type":"B001","buz_name":"Zaq金贷","area_name":"上海","order_time":"2026-11-01"},
    {"order_id":"3","status":"A3","buz_type":"E001","buz_name":"Zaq驾贷","area_name":"广州","order_time":"2026-10-01"},
    {"order_id":"4","status":"A4","buz_type":"E001","buz_name":"Zaq驾贷","tenor":"12","deal_time":"2026-01-02","amount":null,"repay_day":"15","month_pay":"300.1"},
    {"order_id":"5","status":"A5","buz_type":"B001","buz_name":"Zaq金贷","tenor":"6","deal_time":"2026-01-02","amount":"1234.5","repay_day":"8","month_pay":"0.125"},
    {"order_id":"6","status":"A6","buz_type":"A001","buz_name":"Vurav","tenor":"6","deal_time":"2026-01-02","amount":1000,"repay_day":"8","month_pay":"100","account_status":"3"},
    {"order_id":"7","status":"A9","buz_type":"A001","buz_name":"Vurav","area_name":"深圳","order_time":"2026-09-01"}]})";
  server().answerJson("MeApply", body);
  openList();
  ASSERT_EQ(list->fakeData.size(), 7);
  struct Row {
    double height;
    int statusTag;
    const char* statusText;
    QColor color;  // invalid: the design's colour
  } rows[] = {{70, 1003, "已预约", Qt::black}, {70, 1003, "已取消", rgb(170, 170, 170)},
              {70, 1003, "审核中", QColor()},  {90, 2005, "已拒绝", rgb(255, 0, 0)},
              {90, 2005, "还款中", QColor()},  {90, 2005, "已还清", rgb(170, 170, 170)},
              {70, 1003, "", QColor()}};
  // Each row is scrolled into view before its cell is taken, so rows further down have one too.
  auto cell = [&](int i) {
    list->tableView->scrollToRow({0, i}, TableView::ScrollPosition::Middle);
    return list->tableView->cellForRow({0, i});
  };
  const QColor designColour = rgb(255, 140, 0);  // the designs' status colour
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->tableView->rectForRow({0, i}).height(), rows[i].height);
    TableViewCell* c = cell(i);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->label(rows[i].statusTag)->text(), rows[i].statusText);
    // An invalid colour in the table means the label keeps designColour.
    EXPECT_EQ(c->label(rows[i].statusTag)->textColor(), rows[i].color.isValid() ? rows[i].color : designColour);
  }
  // The A5 row shows money with two decimals, rounded: 1234.5 shows as 1234.50 and 0.125 as 0.13.
  auto* staged = cell(4);
  EXPECT_EQ(staged->label(2000)->text(), "Zaq金贷-分6期");
  EXPECT_EQ(staged->label(2001)->text(), "办理日期:2026-01-02");
  EXPECT_EQ(staged->label(2002)->text(), "￥1234.50");
  EXPECT_EQ(staged->label(2003)->text(), "每月8日");
  EXPECT_EQ(staged->label(2004)->text(), "￥0.13");
  // A null amount shows empty, and a numeric amount of 1000 shows as 1000.00.
  EXPECT_EQ(cell(3)->label(2002)->text(), "");  // null amount
  EXPECT_EQ(cell(5)->label(2002)->text(), "￥1000.00");
  EXPECT_EQ(cell(0)->label(1001)->text(), "北京市朝阳区");
}

TEST_F(ApplicationsTest, TheLargestAmountsShowWholeInARepayingRow) {
  server().answerJson("MeApply", R"({"result":0,"totalPages":"1","items":[
    {"order_id":"5","status":"A5","buz_type":"B001","buz_name":"Zaq金贷","tenor":"36","deal_time":"2026-01-02",
     "amount":"999999999.99","repay_day":"28","month_pay":"999999999.99"}]})");
  // The same nine-digit answer is checked at each screen profile.
  for (const char* profile : {"320x480@2", "320x568@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    openList();
    TableViewCell* c = list->tableView->cellForRow({0, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->label(2002)->text(), "￥999999999.99");
    EXPECT_EQ(c->label(2003)->text(), "每月28日");
    EXPECT_EQ(c->label(2004)->text(), "￥999999999.99");
    // Tags 2002 to 2004 must each show in full, and each neighbouring pair must not touch.
    for (int tag = 2002; tag <= 2004; ++tag) {
      EXPECT_TRUE(showsWhole(c->label(tag))) << tag;
      if (tag > 2002) {
        EXPECT_TRUE(apart(c->label(tag - 1), c->label(tag))) << tag;
      }
    }
  }
}

TEST_F(ApplicationsTest, TapOpensTheDetailOfTheStatus) {
  loginAs(kZhang);
  const QByteArray body = R"({"result":0,"totalPages":1,"items":[
    {"order_id":"1","status":"A1","buz_type":"A001"},{"order_id":"2","status":"A2","buz_type":"B001"},
    {"order_id":"3","status":"A3","buz_type":"E001"},{"order_id":"4","status":"A4","buz_type":"E001"},
    {"order_id":"5","status":"A5","buz_type":"B001"},{"order_id":"6","status":"A6","buz_type":"A001","account_status":"3"},
    {"order_id":"7","status":"A6","buz_type":"A001","account_status":"1"},{"order_id":"8","status":"A9","buz_type":"A001"}]})";
  server().answerJson("MeApply", body);
  server().answerJson("MeApplyDetail", R"({"result":0,"apply":{"plans":[]}})");
  openList();
  struct Case {
    const char* cls;  // nullptr: nothing opens
    int listType;
    // For example, an A1/A001 row opens QZAlreadyRecordViewController with listType 1 and isPOS
    // set. An A6 row with account_status 3 also sets isThird.
    bool isThird, isPOS, isCAR;
  } cases[] = {{"QZAlreadyRecordViewController", 1, false, true, false},
               {"QZAlreadyRecordViewController", 0, false, false, false},
               {"QZAuditingViewController", 0, false, false, true},
               {"QZAlreadyRecordViewController", 2, false, false, true},
               {"QZRepayingViewController", 0, false, false, false},
               {"QZRepayingViewController", 1, true, true, false},
               {"QZRepayingViewController", 1, false, true, false},
               {nullptr, 0, false, false, false}};
  // Nine rows are tapped: eight data rows and the end-of-list row at index 8.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    list->tableView->tapRow({0, i});  // the last one is the end-of-list row
    auto* top = nav->topViewController();
    if (i >= 7 || !cases[i].cls) {
      EXPECT_EQ(top, list);
      continue;
    }
    ASSERT_TRUE(screens::isOfClass(top, cases[i].cls));
    // Every detail class is read as an ApplicationDetail for dic, isPOS and isCAR.
    auto* d = static_cast<ApplicationDetail*>(top);
    EXPECT_EQ(d->dic["order_id"].toText(), QString::number(i + 1));
    EXPECT_EQ(d->isPOS, cases[i].isPOS);
    EXPECT_EQ(d->isCAR, cases[i].isCAR);
    if (auto* a = dynamic_cast<QZAlreadyRecordViewController*>(top)) {
      EXPECT_EQ(a->listType, cases[i].listType);
    }
    if (auto* r = dynamic_cast<QZRepayingViewController*>(top)) {
      EXPECT_EQ(r->listType, cases[i].listType);
      EXPECT_EQ(r->isThird, cases[i].isThird);
    }
    // Popping returns to the list, and settled() waits for its reload before the next tap.
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(settled(list));
  }
}

TEST_F(ApplicationsTest, TransportFailureShowsThePanelUnderTheFilterAndRetries) {
  loginAs(kZhang);
  // Only the first MeApply fails at transport level, so the retry from the panel succeeds.
  server().dropConnection("MeApply", 1);
  openList();
  ASSERT_TRUE(list->requestErrorView);
  // The error panel lies in the list area under the filter, at the same frame as the in-list empty
  // panel.
  EXPECT_EQ(list->requestErrorView->frame(), QRectF(0, 115, 320, 568 - 115));
  const auto& kids = list->view()->children();
  EXPECT_LT(kids.indexOf(list->requestErrorView), kids.indexOf(list->TishiView));
  tap(findButton(list->requestErrorView, QString()));
  advance(100);
  ASSERT_TRUE(waitForRequests("MeApply", 2) && settled(list));
  // A successful retry removes the panel and shows a full first page.
  EXPECT_FALSE(list->requestErrorView);
  EXPECT_EQ(list->fakeData.size(), kPage);
}

// The booking adds a 20th application, and the list shows it first with the values the booking
// sent.
TEST_F(ApplicationsTest, BookingsMadeOnTheBookingScreenAreListedFirst) {
  loginAs(kZhang);
  ASSERT_TRUE(bookCashLoan(*this, kZhang));
  const QStringList ids = server().applicationIds(kZhang);
  ASSERT_EQ(ids.size(), 20);
  openList();
  ASSERT_FALSE(list->fakeData.isEmpty());
  const JsonValue& first = list->fakeData.first();
  EXPECT_EQ(first["order_id"].toText(), ids.first());
  EXPECT_EQ(first["status"].toText(), "A1");
  EXPECT_EQ(first["buz_name"].toText(), "Zaq金贷");
  EXPECT_EQ(first["area_name"].toText(), "上海市徐汇区");
  EXPECT_EQ(first["order_time"].toText(), "2026-12-28");
  EXPECT_EQ(first["amount"].toText(), "5000");
}

// Every failure kind must end both refresh states and be followed by the same page being asked
// again.
TEST_F(ApplicationsTest, FailedPullEndsRefreshingAndThePageIsAskedAgain) {
  struct Case {
    const char* name;
    std::function<void(sandbox::SandboxServer&)> fail;
    bool panel;  // a transport failure: the panel's tap asks again, else a pull
  } cases[] = {
      {"refusal", [](sandbox::SandboxServer& s) { s.failWith("MeApply", 1, "系统繁忙", 1); }, false},
      {"HTML error page", [](sandbox::SandboxServer& s) { s.answerNonJson("MeApply", 1); }, false},
      {"connection closed", [](sandbox::SandboxServer& s) { s.dropConnection("MeApply", 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openList();
    const QStringList all = server().applicationIds(kZhang);
    // sent starts from the server's count, because each case reuses the environment after stop()
    // and start().
    int sent = server().countFor("MeApply");
    // Fails, then the same page is asked for again: by the panel, or by the same pull.
    auto failThenAgain = [&](PullToRefresh* control, const char* page) {
      c.fail(server());
      control->customerPull();
      ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
      EXPECT_FALSE(list->header->isRefreshing());
      EXPECT_FALSE(list->footer->isRefreshing());
      // Any alert the failure raised is dismissed, so the next tap reaches the screen.
      if (topAlert()) topAlert()->clickButton(0);
      ASSERT_EQ(bool(list->requestErrorView), c.panel);
      if (c.panel) {
        tap(findButton(list->requestErrorView, QString()));
        advance(100);
      } else {
        control->customerPull();
      }
      ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
      EXPECT_EQ(lastField("MeApply", "page"), page);
    };
    failThenAgain(list->header, "1");
    if (HasFatalFailure()) return;
    EXPECT_EQ(orderIds(), all.mid(0, kPage));
    // A successful pull-down restores page 1 and the footer, so the footer's failing pull asks for
    // page 2.
    list->header->customerPull();  // the footer again
    ASSERT_TRUE(waitForRequests("MeApply", ++sent) && settled(list));
    failThenAgain(list->footer, "2");
    if (HasFatalFailure()) return;
    EXPECT_EQ(orderIds(), all.mid(0, 2 * kPage));
    // Restarting before the next case gives it a list opened afresh.
    stop();
    ASSERT_TRUE(start());
  }
}
