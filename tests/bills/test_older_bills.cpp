// The older bills screen, the overdue list and the plan detail, against the
// sandbox and with answers of the shapes the server gives.
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/statements/QZAllretrundetailsViewController.h"
#include "bills/statements/QZMybillViewController.h"
#include "bills/statements/QZOverfuseViewController.h"
#include "core/NoneRecord.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// The sandbox customer's mobile number, used in SetUp to find the user id the tests log in as.
const QString kZhang = QString(sandbox::kZhangMobile);

// A month bill: three instalments this month (A0, A4, A2), one overdue.
const char* const kMonth = R"({"result":0,"bill":{"total_fee":"1088.85","overdue_tenors_repay":1,"overdue_tenors":1,
  "is_payoff":"0",
  "bills":[{"plan_id":"P1","buz_name":"手机分期","plan_tenor":"3","tenor":"6","repay_day":"15","current_payment":0.1,
            "status":"A0","payment_date":"2026-12-15"},
           {"plan_id":"P2","buz_name":"驾校分期","plan_tenor":"2","tenor":"6","repay_day":"20","current_payment":800,
            "status":"A4","payment_date":"2026-12-20"},
           {"plan_id":"P3","buz_name":"现金贷","plan_tenor":"1","tenor":"3","repay_day":"10","current_payment":0.2,
            "status":"A2","payment_date":"2026-12-10"}],
  "overdue_bills":[{"plan_id":"P0","buz_name":"手机分期","plan_tenor":"2","tenor":"6","repay_day":"15",
                    "current_payment":1052.35,"status":"A0","payment_date":"2026-11-15","overdue":"12",
                    "overdue_fee":null,"checked":true}]}})";
}  // namespace

class OlderBillsTest : public ScreenTest {
 protected:
  // Every test runs logged in as the sandbox customer. SetUp has to be called again after each
  // stop/start inside a test, or the new session is logged out.
  void SetUp() override {
    ScreenTest::SetUp();
    GloablConfig::shared()->isLogin = true;
    GloablConfig::shared()->userId = server().userIdOf(kZhang);
  }
  // A JSON text overrides the MeMonthBill answer, while nullptr lets the sandbox answer from its
  // own data. The method returns only after the contract-bill request has gone out and the month
  // answer has been applied: either the month dictionary is present or the empty-month panel
  // exists.
  QZMybillViewController* openMonth(const char* month = kMonth) {
    if (month) server().answerJson("MeMonthBill", month);
    auto* vc = new QZMybillViewController;
    showInStack(vc);
    EXPECT_TRUE(waitForRequests("MeContractBill"));
    EXPECT_TRUE(waitUntil([&] { return vc->Qzdic.isPresent() || vc->monthEmpty; }));
    return vc;
  }
  // The month's rows sit in section 1 when an overdue section comes first, otherwise in section 0.
  // The button tagged 3000 is the row's tick, passed to btnclic as a tap would pass it.
  void tick(QZMybillViewController* vc, int row) {
    TableViewCell* c = vc->tableView->cellForRow({vc->isOverdue ? 1 : 0, row});
    ASSERT_TRUE(c);
    vc->btnclic(c->button(3000));
  }
};

// The checked overdue bill starts selected with the month total. Ticking 0.2 and then 0.1 gives
// 1088.85 + 0.2 + 0.1 = 1089.15 with no rounding drift. recordArr keeps the rows in tick order.
// Unticking row 2 leaves 1088.95.
TEST_F(OlderBillsTest, TicksAndSelectAllKeepExactTotalsAndOrder) {
  auto* vc = openMonth();
  EXPECT_TRUE(vc->isOverdue);
  EXPECT_EQ(vc->tableView->numberOfSections(), 2);
  EXPECT_EQ(vc->selectlabel->text(), "(已选1笔)");
  EXPECT_EQ(vc->totolabel->text(), "￥1088.85");
  // The closed instalment has no tick.
  EXPECT_TRUE(vc->tableView->cellForRow({1, 1})->button(3000)->isHidden());
  tick(vc, 2);
  tick(vc, 0);
  EXPECT_EQ(vc->recordArr, (QList<int>{2, 0}));
  EXPECT_EQ(vc->selectlabel->text(), "(已选3笔)");
  EXPECT_EQ(vc->totolabel->text(), "￥1089.15");  // 0.1 + 0.2 + 1088.85, exactly
  // Select-all keeps the ticked rows once and leaves the closed one out.
  vc->isall();
  EXPECT_EQ(vc->recordArr, (QList<int>{2, 0}));
  EXPECT_TRUE(vc->allbtn->isSelected());
  tick(vc, 2);
  EXPECT_EQ(vc->recordArr, (QList<int>{0}));
  EXPECT_EQ(vc->totolabel->text(), "￥1088.95");
  // The repayment screen gets the overdue plan first, then the ticked rows, joined by commas: P0
  // and then P1.
  vc->plank();
  auto* repay = vc->navigationController()->topViewController();
  ASSERT_TRUE(screens::isOfClass(repay, QStringLiteral("QZOnlinebackViewController")));
  EXPECT_EQ(qobject_cast<QZOnlinebackViewController*>(repay)->planId, "P0,P1");
  EXPECT_EQ(qobject_cast<QZOnlinebackViewController*>(repay)->listType, 0);
}

// With only a closed row and nothing overdue, select-all is disabled and repaying shows the
// no-bills toast. In the second month, a payable row exists but nothing is ticked, so repaying
// asks the customer to choose instalments.
TEST_F(OlderBillsTest, RepayChecks) {
  // Only closed instalments and nothing overdue: nothing to repay.
  auto* vc = openMonth(R"({"result":0,"bill":{"total_fee":0,"overdue_tenors":0,
      "bills":[{"plan_id":"P2","status":"A3","current_payment":5}],"overdue_bills":[]}})");
  EXPECT_FALSE(vc->allbtn->isUserInteractionEnabled());
  vc->plank();
  EXPECT_TRUE(toasts().contains("您暂无待还账单"));
  // Restarting gives a new server and a new stack, so the second month is loaded with no state
  // from the first.
  stop();
  ASSERT_TRUE(start());
  SetUp();
  auto* open = openMonth(R"({"result":0,"bill":{"total_fee":null,"overdue_tenors":0,
      "bills":[{"plan_id":"P1","status":"A0","current_payment":5}],"overdue_bills":[]}})");
  open->plank();
  EXPECT_TRUE(toasts().contains("请选择还款期数"));
}

// Both overdue bills count toward the selection even though only one is checked. The overdue
// section is a single row, and tapping it opens the overdue list with both bills.
TEST_F(OlderBillsTest, OverdueOnlyMonthAndEmptyPanels) {
  auto* vc = openMonth(R"({"result":0,"bill":{"total_fee":100,"overdue_tenors_repay":2,"overdue_tenors":2,
      "bills":[],"overdue_bills":[{"plan_id":"P0","checked":true},{"plan_id":"P9","checked":false}]}})");
  EXPECT_EQ(vc->tableView->numberOfRows(0), 1);
  EXPECT_TRUE(vc->allbtn->isSelected());
  EXPECT_FALSE(vc->allbtn->isUserInteractionEnabled());
  EXPECT_EQ(vc->selectlabel->text(), "(已选2笔)");
  vc->tableView->tapRow({0, 0});
  auto* list = dynamic_cast<QZOverfuseViewController*>(vc->navigationController()->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->dataArr.size(), 2u);
  stop();
  ASSERT_TRUE(start());
  SetUp();
  // With the contract request failing and the month answer carrying a non-zero result, each tab
  // shows its own empty panel and caption.
  server().failWith("MeContractBill", 1, "无数据");
  auto* empty = openMonth(R"({"result":1,"message":"x"})");
  ASSERT_TRUE(empty->monthEmpty);
  EXPECT_EQ(empty->monthEmpty->captionLabel()->text(), "暂无本月账单");
  // The contracts panel appears only after the contract answer arrives, so it has to be waited
  // for.
  ASSERT_TRUE(waitUntil([&] { return bool(empty->contractsEmpty); }));
  EXPECT_EQ(empty->contractsEmpty->captionLabel()->text(), "暂无待还账单");
}

// Posting "aaaaa" reloads the month. The new answer clears the ticks and turns select-all off,
// even though the same month comes back.
TEST_F(OlderBillsTest, AnotherMonthAnswerClearsTheTicks) {
  auto* vc = openMonth();
  tick(vc, 0);
  vc->isall();
  NotificationCenter::defaultCenter().post(QStringLiteral("aaaaa"));
  ASSERT_TRUE(waitForRequests("MeMonthBill", 2));
  ASSERT_TRUE(waitUntil([&] { return vc->recordArr.isEmpty(); }));
  EXPECT_FALSE(vc->isAll);
  EXPECT_FALSE(vc->allbtn->isSelected());
}

TEST_F(OlderBillsTest, PaidOffBannerFollowsTheLastMonthAnswer) {
  const char* paidOff = R"({"result":0,"bill":{"total_fee":0,"overdue_tenors_repay":0,"overdue_tenors":0,
      "is_payoff":"1","bills":[{"plan_id":"P1","buz_name":"手机分期","plan_tenor":"3","tenor":"6","repay_day":"15",
      "current_payment":0.1,"status":"A3","payment_date":"2026-12-15"}],"overdue_bills":[]}})";
  auto* vc = openMonth(paidOff);
  // Counts labels that are both visible and carry the paid-off text, so a reload that stacks a
  // second banner, or hides one without removing it, shows up in the count.
  auto banners = [&] {
    int shown = 0;
    for (auto* l : vc->monthreturnView->findChildren<Label*>())
      if (l->text() == QStringLiteral("本月账单已还清") && l->isVisible()) ++shown;
    return shown;
  };
  EXPECT_EQ(banners(), 1);
  // Reloads: paid off again keeps one banner; a month with instalments due has none.
  const struct {
    const char* month;
    int banners;
  } reloads[] = {{paidOff, 1}, {kMonth, 0}, {paidOff, 1}};
  // Starts at 1 for the first load. Each reload must add exactly one month request.
  int sent = 1;
  for (const auto& r : reloads) {
    server().answerJson("MeMonthBill", r.month);
    NotificationCenter::defaultCenter().post(QStringLiteral("aaaaa"));
    ASSERT_TRUE(waitForRequests("MeMonthBill", ++sent));
    // Waits until the answer has been applied, not just requested, before counting banners.
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(banners(), r.banners) << sent;
  }
}

// Posting "sssss" shows the alert and reloads once. Dismissing the alert reloads again. Each of
// the three loads also asks for the contracts.
TEST_F(OlderBillsTest, RepaymentNoticeReloadsTwice) {
  auto* vc = openMonth();
  NotificationCenter::defaultCenter().post(QStringLiteral("sssss"));
  ASSERT_TRUE(vc->myAlertView);
  ASSERT_TRUE(waitForRequests("MeMonthBill", 2));
  tap(findButton(vc->view(), "知道了"));
  ASSERT_TRUE(waitForRequests("MeMonthBill", 3));
  EXPECT_FALSE(vc->myAlertView);
  EXPECT_EQ(server().countFor("MeContractBill"), 3);
}

// Each overdue bill gets its own section. A null overdue_fee shows as 0.00, and "12.5" shows as
// 12.50. The status label is red for A0 and shows the processing text for A4. Label 1003 is empty
// on the row that has no current_payment.
TEST_F(OlderBillsTest, OverdueRowsShowTheirFees) {
  auto* vc = new QZOverfuseViewController;
  vc->dataArr = JsonValue::parse(
                    R"([{"buz_name":"手机分期","plan_tenor":"2","tenor":"6","overdue":"12","overdue_fee":null,
                         "status":"A0","current_payment":"1052.35","payment_date":"2026-11-15"},
                        {"buz_name":"驾校分期","plan_tenor":"1","tenor":"6","overdue":"3","overdue_fee":"12.5",
                         "status":"A4","payment_date":"2026-11-20"}])")
                    ->elements();
  showInStack(vc);
  TableViewCell* a = vc->tableView->cellForRow({0, 0});
  TableViewCell* b = vc->tableView->cellForRow({1, 0});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->label(1001)->text(), "逾期12天，逾期费￥0.00");
  EXPECT_EQ(a->label(1004)->text(), "逾期");
  EXPECT_EQ(a->label(1004)->textColor(), themeRed());
  EXPECT_EQ(b->label(1001)->text(), "逾期3天，逾期费￥12.50");
  EXPECT_EQ(b->label(1003)->text(), "");
  EXPECT_EQ(b->label(1004)->text(), "处理中");
}

// direct_to is spliced raw into the JSON, so "0" is a number and "null" is JSON null. While
// repaying, 0 and null open the choice panel, 1 opens the full online repayment, and 2 does
// nothing. When not repaying, booking opens directly.
TEST_F(OlderBillsTest, PlanDetailMainButton) {
  struct Case {
    bool repaying;
    const char* directTo;  // as the answer gives it
    const char* opens;     // nullptr: nothing; "panel": the choice panel
  } cases[] = {{true, "0", "panel"},
               {true, "1", "QZOnlinebackViewController"},
               {true, "2", nullptr},
               {true, "null", "panel"},
               {false, "1", "QZRecordbankViewController"}};
  for (const auto& c : cases) {
    server().answerJson("MePlanBill", QByteArray(R"({"result":0,"bill":{"contract_id":"C9","direct_to":)") +
                                          c.directTo +
                                          R"(,"buz_type":"A001","amount":1200,"tenor":3,"bills":[{"plan_id":"X1"},)"
                                          R"({"plan_id":"X2"},{"plan_id":"X3"}]}})");
    auto* vc = new QZAllretrundetailsViewController;
    vc->contract_id = "C9";
    vc->isrepaying = c.repaying;
    showInStack(vc);
    ASSERT_TRUE(waitUntil([&] { return vc->dataArr.size() == 3; }));
    EXPECT_EQ(lastField("MePlanBill", "contract_id"), "C9");
    // The amount 1200 is formatted to two decimals and followed by the tenor 3.
    EXPECT_EQ(vc->label1->text(), "￥1200.00     分3期");
    vc->btn();
    auto* top = vc->navigationController()->topViewController();
    if (!c.opens) {
      EXPECT_EQ(top, vc);
      EXPECT_FALSE(vc->tishiView->isVisible());
    } else if (QString::fromLatin1(c.opens) == "panel") {
      EXPECT_TRUE(vc->tishiView->isVisible());
      // The panel's second button books every plan of the contract: X1, X2 and X3 joined in answer
      // order.
      vc->sencondbtn_();
      auto* book = vc->navigationController()->topViewController();
      EXPECT_TRUE(screens::isOfClass(book, QStringLiteral("QZRecordbankViewController")));
      auto* booking = qobject_cast<QZRecordbankViewController*>(book);
      ASSERT_TRUE(booking);
      EXPECT_EQ(booking->planId, "X1,X2,X3");
    } else {
      EXPECT_TRUE(screens::isOfClass(top, QString::fromLatin1(c.opens))) << c.opens;
      if (c.repaying) {
        auto* pay = qobject_cast<QZOnlinebackViewController*>(top);
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->listType, 2);
        EXPECT_TRUE(pay->isAllrepay);
        EXPECT_EQ(pay->contract_id, "C9");
      } else {
        auto* booking = qobject_cast<QZRecordbankViewController*>(top);
        ASSERT_TRUE(booking);
        EXPECT_TRUE(booking->isAready);
      }
    }
    // Each case restarts so that the next one gets a fresh stack and its own MePlanBill answer.
    stop();
    ASSERT_TRUE(start());
    SetUp();
  }
}

// The dictionary is set directly, with no answer awaited. A prepay_flag of "0" disables the repay
// button and shows prepay_desc in an alert.
TEST_F(OlderBillsTest, PlanDetailWithoutEarlyRepayment) {
  auto* vc = new QZAllretrundetailsViewController;
  vc->isrepaying = true;
  vc->dic = *JsonValue::parse(R"({"prepay_flag":"0","prepay_desc":"该合同暂不支持提前还款"})");
  showInStack(vc);
  EXPECT_FALSE(vc->rebackbtn->isEnabled());
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "该合同暂不支持提前还款");
}

// Runs against the sandbox's own data. Switching to the contracts tab hides the month view, and
// tapping the first contract opens its detail, which then loads.
TEST_F(OlderBillsTest, SandboxMonthAndContracts) {
  auto* vc = openMonth(nullptr);
  EXPECT_FALSE(vc->dataArr.empty());
  EXPECT_TRUE(vc->isOverdue);
  ASSERT_TRUE(waitUntil([&] { return !vc->allretureArr.empty(); }));
  vc->allreturn();
  EXPECT_FALSE(vc->monthreturnView->isVisible());
  vc->AlltableView->tapRow({0, 0});
  auto* detail = dynamic_cast<QZAllretrundetailsViewController*>(vc->navigationController()->topViewController());
  ASSERT_TRUE(detail);
  ASSERT_TRUE(waitUntil([&] { return !detail->dataArr.empty(); }));
}

// The strip is half the screen wide and takes 200 ms to slide. At 100 ms its x lies strictly
// between the two ends while y and size stay fixed; at 200 ms it sits at the target. The cases run
// in order, right and then back.
TEST_F(OlderBillsTest, RedStripSlidesToTheChosenTabInAFifthOfASecond) {
  auto* vc = openMonth();
  const double half = vc->redstrip->width();
  ASSERT_EQ(half, screen::width() / 2);
  struct Case {
    Button* tab;
    double from, to;
  } cases[] = {{vc->allretrenBtn, 0, half}, {vc->waitbtn, half, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const QRectF before = vc->redstrip->frame();
    EXPECT_EQ(before.x(), c.from);
    tap(c.tab);
    EXPECT_EQ(c.tab->currentTitleColor(), themeRed());
    advance(100);
    const QRectF midway = vc->redstrip->frame();
    EXPECT_GT(midway.x(), qMin(c.from, c.to));
    EXPECT_LT(midway.x(), qMax(c.from, c.to));
    EXPECT_EQ(midway.y(), before.y());
    EXPECT_EQ(midway.size(), before.size());
    advance(100);
    EXPECT_EQ(vc->redstrip->frame(), QRectF(c.to, before.y(), half, before.height()));
  }
}
