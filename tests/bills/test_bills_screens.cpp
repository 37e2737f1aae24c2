// The bills list and the bill details against the sandbox.
#include "bills/BillsViews.h"
#include "bills/repayment/LLPayment.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/statements/QZBillXQViewController.h"
#include "bills/statements/QZNewMybillViewController.h"
#include "core/NoneRecord.h"
#include "core/Notifications.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/bills/BillsTest.h"

using namespace lumo;

namespace {
const QString kC1 = QStringLiteral("2025030100123");  // overdue, required rows, choice panel
const QString kC2 = QStringLiteral("2024111500456");  // optional rows, straight settlement
const QString kC3 = QStringLiteral("2024062000789");  // withholding booked (A1)

// Wraps the given members in a successful answer with result 0, so each case only spells out the
// bill fields it varies.
QByteArray billAnswer(const QString& billMembers) {
  return QStringLiteral(R"({"result":0,"message":"","bill":{%1}})").arg(billMembers).toUtf8();
}
}  // namespace

class BillsListTest : public BillsTest {
 protected:
  // Returns only after the list request has been seen, so the rows come from the server's answer.
  QZNewMybillViewController* openList() {
    auto* vc = open(new QZNewMybillViewController);
    EXPECT_TRUE(waitForRequests("MeContractBillV1"));
    return vc;
  }
  // Yields null unless the empty panel exists and is visible, so tests can assert its absence with
  // a plain boolean.
  NoneRecord* panel(QZNewMybillViewController* vc) {
    return vc->emptyPanel && vc->emptyPanel->isVisible() ? vc->emptyPanel.data() : nullptr;
  }
};

// The first row is checked label by label; afterwards the same cell is reused for other data, and
// the overdue text must not linger.
TEST_F(BillsListTest, RowsFromTheirOwnDataAlsoWhenReused) {
  auto* vc = openList();
  EXPECT_EQ(vc->numLabel->text(), "您有4个还款中的合同");
  TableViewCell* c = cell(vc->tableView, 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->label(1000)->text(), "Vurav");
  EXPECT_EQ(c->label(1001)->text(), "逾期12天，逾期金额36.50元");
  EXPECT_TRUE(c->label(1001)->isVisible());
  EXPECT_EQ(c->label(1002)->text(), "还款进度1/6");
  EXPECT_EQ(c->label(1003)->text(), "2025-05-15");
  EXPECT_EQ(c->label(1004)->text(), "待还￥5261.74");
  EXPECT_EQ(c->label(1006)->text(), "合同编号：HT20250301001");
  EXPECT_FALSE(panel(vc));

  // The same row view, now for an overdue contract without a fee and then one that is not overdue.
  const char* rows[] = {
      R"({"contract_id":"9","buz_name":"A","is_overdue":"1","overdue_day":"3","overdue_fee":null,"amount":null})",
      R"({"contract_id":"9","buz_name":"B","is_overdue":"0","overdue_day":"0","overdue_fee":1.5,"amount":"0.1"})"};
  // Neither row produces overdue text: the first is overdue but has a null fee, the second is not
  // overdue at all.
  for (const char* row : rows) {
    server().answerJson("MeContractBillV1", QStringLiteral(R"({"result":0,"bills":[%1]})").arg(row).toUtf8(), 1);
    // Counting before posting lets the wait target exactly the reload that the notification
    // causes.
    const int before = server().countFor("MeContractBillV1");
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kSettlementPaidNotification));
    ASSERT_TRUE(waitForRequests("MeContractBillV1", before + 1));
    c = cell(vc->tableView, 0);
    EXPECT_EQ(c->label(1001)->text(), "") << row;
    EXPECT_FALSE(c->label(1001)->isVisible()) << row;
  }
  // The string amount "0.1" is shown with two decimals.
  EXPECT_EQ(c->label(1004)->text(), "待还￥0.10");
  EXPECT_EQ(vc->numLabel->text(), "您有1个还款中的合同");
}

// An empty answer shows the empty panel below the 64-point bar, filling the rest of a 320 by 568
// screen.
TEST_F(BillsListTest, EmptyFailedAndUnreachable) {
  server().answerJson("MeContractBillV1", R"({"result":0,"bills":[]})", 1);
  auto* vc = openList();
  EXPECT_EQ(vc->numLabel->text(), "您有0个还款中的合同");
  ASSERT_TRUE(panel(vc));
  EXPECT_EQ(panel(vc)->captionLabel()->text(), "暂无还款账单");
  EXPECT_EQ(panel(vc)->frame(), QRectF(0, 64, 320, 568 - 64));

  // A failure result: the panel again, no alert, the count kept.
  server().failWith("MeContractBillV1", 1, "系统繁忙", 1);
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kSettlementPaidNotification));
  ASSERT_TRUE(waitForRequests("MeContractBillV1", 2));
  EXPECT_TRUE(panel(vc));
  EXPECT_FALSE(topAlert());
  EXPECT_EQ(vc->numLabel->text(), "您有0个还款中的合同");
  // A single empty panel after the second load shows the panel is reused, not stacked.
  EXPECT_EQ(vc->view()->findChildren<NoneRecord*>().size(), 1);

  // A transport failure: the error panel, whose tap loads again (and rows replace the empty panel).
  server().dropConnection("MeContractBillV1", 1);
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kSettlementPaidNotification));
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView != nullptr; }));
  tap(vc->requestErrorView);
  advance(100);
  // Four loads: the first, the failed result, the dropped connection and the retry. The default
  // answer then brings the four rows back.
  ASSERT_TRUE(waitForRequests("MeContractBillV1", 4));
  EXPECT_FALSE(vc->requestErrorView);
  EXPECT_FALSE(panel(vc));
  EXPECT_EQ(vc->numLabel->text(), "您有4个还款中的合同");
}

// Tapping the second row passes its contract id and its row data on to the details screen.
TEST_F(BillsListTest, ARowOpensItsBillAndTheExplanationItsPage) {
  auto* vc = openList();
  vc->tableView->tapRow({0, 1});
  auto* details = qobject_cast<QZBillXQViewController*>(nav->topViewController());
  ASSERT_TRUE(details);
  EXPECT_EQ(details->contract_id, kC2);
  EXPECT_EQ(details->dic["contract_code"].toText(), "HT20241115007");
  nav->popViewControllerAnimated(false);
  tap(vc->explainButton);
  auto* web = qobject_cast<QZWebViewController*>(nav->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->taitle, "还款说明");
  EXPECT_EQ(web->UUrl, "ZP_BILL_HTML_HKSM");
}

// The largest figures a contract brings: a long product name, a four-digit
// count of days and seven-digit amounts.
constexpr const char* kLongName = "乐享分期家电数码购物专项分期";
// Fills %1 with the id, %2 with the name and %3 with is_overdue, so contract 91 is overdue and
// contract 92 is not.
QByteArray largestContracts() {
  const QString row = QStringLiteral(
      R"({"contract_id":"%1","contract_code":"HT20251231999","buz_name":"%2","is_overdue":"%3","overdue_day":"9999",)"
      R"("overdue_fee":"9999999.99","current_tenor":"36","tenor":"36","repay_date":"2025-12-31",)"
      R"("amount":"9999999.99","deal_time":"2025-03-10","prepay_flag":1})");
  const QString name = QString::fromUtf8(kLongName);
  return QStringLiteral(R"({"result":0,"bills":[%1,%2]})")
      .arg(row.arg("91", name, "1"), row.arg("92", name, "0"))
      .toUtf8();
}

// Each of the two screen profiles is checked separately: every visible label must show its whole
// text, and no two labels may overlap.
TEST_F(BillsListTest, LongNamesAndSevenDigitAmountsShowWholeAndApart) {
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    server().answerJson("MeContractBillV1", largestContracts(), 1);
    auto* vc = open(new QZNewMybillViewController);
    ASSERT_TRUE(waitUntil([&] { return vc->dataArr.size() == 2; }));
    settle();
    for (int row = 0; row < 2; ++row) {
      SCOPED_TRACE(row);
      TableViewCell* c = cell(vc->tableView, row);
      ASSERT_TRUE(c);
      // Only the overdue contract in row 0 shows the overdue label.
      EXPECT_EQ(c->label(1001)->isVisible(), row == 0);
      QList<QWidget*> texts;
      for (int tag = 1000; tag <= 1006; ++tag) {
        Label* l = c->label(tag);
        texts << l;
        if (l->isVisible()) {
          EXPECT_TRUE(showsWhole(l)) << tag;
        }
      }
      EXPECT_TRUE(laidOutApart(texts));
    }
    EXPECT_EQ(cell(vc->tableView, 0)->label(1001)->text(), "逾期9999天，逾期金额9999999.99元");
    EXPECT_EQ(cell(vc->tableView, 0)->label(1004)->text(), "待还￥9999999.99");
  }
}

class BillDetailsTest : public BillsTest {
 protected:
  // The default contract row carries prepay_flag 1, which the early-settlement cases below need
  // for the button to show.
  QZBillXQViewController* openBill(const QString& contractId, const char* contractRow = R"({"prepay_flag":1})") {
    auto* vc = new QZBillXQViewController;
    vc->contract_id = contractId;
    vc->dic = *JsonValue::parse(contractRow);
    // loads is set before opening, so the wait targets exactly one more bill load than already
    // recorded; reload keeps it in step.
    loads = server().countFor("MePlanBillV1") + 1;
    open(vc, QStringLiteral("QZNewMybillViewController"));
    EXPECT_TRUE(waitForRequests("MePlanBillV1", loads));
    return vc;
  }
  void reload(QZBillXQViewController* vc) {
    vc->request_MePlanBillV1();
    EXPECT_TRUE(waitForRequests("MePlanBillV1", ++loads));
  }
  // Returns the most recent repayment-preparation request the sandbox recorded.
  sandbox::Recorded lastInto() { return server().requestsFor("RepaymentInto").last(); }
  ViewController* top() { return nav->topViewController(); }
  int loads = 0;
};

TEST_F(BillDetailsTest, RequiredRowsFirstThenTheTickOrder) {
  auto* vc = openBill(kC1);
  EXPECT_EQ(vc->label1->text(), "Vurav    ￥5999.00");
  EXPECT_EQ(vc->htlabel->text(), "合同编号：HT20250301001");
  EXPECT_TRUE(vc->Tbtn->isVisible());
  // The select-all button starts selected because required rows are preselected.
  EXPECT_TRUE(vc->selectBtn->isSelected());
  // Two required instalments of 1052.35 each: 2104.70.
  EXPECT_EQ(vc->alreadyLabel->text(), "已选￥2104.70");
  TableViewCell* c = cell(vc->tableView, 1);
  EXPECT_EQ(c->label(1000)->text(), "逾期12天");
  EXPECT_EQ(c->label(1002)->text(), "¥1052.35");
  EXPECT_EQ(c->label(1004)->text(), "待还款");
  EXPECT_TRUE(c->button(1005)->isSelected());
  // A required row's box is ticked and takes no taps.
  EXPECT_FALSE(c->button(1005)->isUserInteractionEnabled());
  // Row 0 is already paid, so it shows no box.
  EXPECT_FALSE(cell(vc->tableView, 0)->button(1005)->isVisible());
  EXPECT_EQ(cell(vc->tableView, 0)->label(1004)->text(), "已还款");

  // Row 4 is tapped before row 3, so P1005 comes before P1004 after the required P1002 and P1003.
  tap(cell(vc->tableView, 4)->button(1005));
  tap(cell(vc->tableView, 3)->button(1005));
  EXPECT_EQ(vc->alreadyLabel->text(), "已选￥4209.40");
  tap(vc->repayBtn);
  ASSERT_TRUE(waitForRequests("RepaymentInto"));
  const auto r = lastInto();
  // Only these three fields are sent, in this order.
  EXPECT_EQ(ownFieldNames(r), (QStringList{"repay_method", "plan_ids", "contract_id"}));
  EXPECT_EQ(r.value("repay_method"), "A0");
  EXPECT_EQ(r.value("plan_ids"), "P1002,P1003,P1005,P1004");
  ASSERT_TRUE(screens::isOfClass(top(), "QZOnlinebackViewController"));
  auto* next = qobject_cast<QZOnlinebackViewController*>(top());
  EXPECT_EQ(next->listType, 0);
  EXPECT_EQ(next->planId, "P1002,P1003,P1005,P1004");
  EXPECT_EQ(next->contract_id, kC1);
  // The prepared amount is 36.50 above the selected 4209.40.
  EXPECT_EQ(bills::moneyText(next->IntoDic["amount"]), "4245.90");  // with the overdue fee
}

// Only a repay_able of 1 or "1" lets the tap go on, and then a bill with nothing selected only
// shows the toast. The other values, including missing and null, refuse without a request; a
// refusal with a non-empty repay_desc shows it as an alert.
TEST_F(BillDetailsTest, RepayRefusalsBeforeAnyRequest) {
  struct Case {
    const char* bill;
    const char* alert;  // nullptr: none
    const char* toast;  // nullptr: none
  } cases[] = {
      {R"("repay_able":"0","repay_desc":"已预约代扣","bills":[{"plan_id":"a"}])", "已预约代扣", nullptr},
      {R"("repay_able":0,"repay_desc":"","bills":[{"plan_id":"a"}])", nullptr, nullptr},
      {R"("repay_able":"2","bills":[{"plan_id":"a"}])", nullptr, nullptr},
      {R"("bills":[{"plan_id":"a"}])", nullptr, nullptr},
      {R"("repay_able":null,"bills":[{"plan_id":"a"}])", nullptr, nullptr},
      {R"("repay_able":1,"bills":[{"plan_id":"a","box_able":"0"},{"plan_id":"b","box_able":0}])", nullptr,
       "无待还选项"},
      {R"("repay_able":"1","bills":[{"plan_id":"a","check_require":"0"}])", nullptr, "无待还选项"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bill);
    server().answerJson("MePlanBillV1", billAnswer(QString::fromUtf8(c.bill)), 1);
    auto* vc = openBill(kC1);
    tap(vc->repayBtn);
    settle();
    EXPECT_EQ(server().countFor("RepaymentInto"), 0);
    if (c.alert) {
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->message(), QString::fromUtf8(c.alert));
      topAlert()->clickButton(0);
    }
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(toasts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
    advance(2500);
  }
}

// The button shows only when the contract row's prepay_flag is 1 or "1". Per the table, it is
// hidden by a repay_able of "0" or 0, by a repay_flag of the string "0" but not the number 0, and
// by status A1 or A4, while A0 and A9 keep it.
TEST_F(BillDetailsTest, EarlySettlementButtonIsOnlyEverHidden) {
  struct Case {
    const char* row;
    const char* bill;
    bool shown;
  } cases[] = {
      {R"({"prepay_flag":1})", R"("repay_able":1,"repay_flag":1,"status":"A0")", true},
      {R"({"prepay_flag":"1"})", R"("status":"A9")", true},
      {R"({"prepay_flag":"0"})", R"("repay_able":1,"repay_flag":1)", false},
      {R"({"prepay_flag":null})", R"("repay_able":1)", false},
      {R"({})", R"("repay_able":1)", false},
      {R"({"prepay_flag":1})", R"("repay_able":"0","repay_flag":1)", false},
      {R"({"prepay_flag":1})", R"("repay_able":1,"repay_flag":"0")", false},
      {R"({"prepay_flag":1})", R"("repay_able":0,"repay_flag":"0")", false},
      {R"({"prepay_flag":1})", R"("repay_able":null,"repay_flag":0)", true},
      {R"({"prepay_flag":1})", R"("repay_able":1,"repay_flag":null)", true},
      {R"({"prepay_flag":1})", R"("status":"A1")", false},
      {R"({"prepay_flag":1})", R"("status":"A4")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.bill);
    server().answerJson("MePlanBillV1", billAnswer(QString::fromUtf8(c.bill)), 1);
    auto* vc = openBill(kC1, c.row);
    EXPECT_EQ(vc->Tbtn->isVisible(), c.shown);
  }
  // A bill that hides the button, then one that would not: it stays hidden.
  server().answerJson("MePlanBillV1", billAnswer(R"("repay_able":0)"), 1);
  auto* vc = openBill(kC1);
  EXPECT_FALSE(vc->Tbtn->isVisible());
  reload(vc);
  EXPECT_FALSE(vc->Tbtn->isVisible());
}

// Contract C3 has a booked withholding. Loading it three times must still leave one booked-details
// button, a 52-point bar at the bottom of a 320 by 568 screen.
TEST_F(BillDetailsTest, BookedAndProcessingViewsNeverStack) {
  auto* vc = openBill(kC3);
  reload(vc);
  reload(vc);
  int booked = 0;
  for (auto* b : vc->view()->findChildren<Button*>())
    if (b->currentTitle() == "查看预约详情") ++booked;
  EXPECT_EQ(booked, 1);
  ASSERT_TRUE(vc->bookedButton && vc->bookedButton->isVisible());
  EXPECT_EQ(vc->bookedButton->frame(), QRectF(0, 568 - 52, 320, 52));
  tap(vc->bookedButton);
  ASSERT_TRUE(screens::isOfClass(top(), "QZRecordbankViewController"));
  auto* booking = qobject_cast<QZRecordbankViewController*>(top());
  EXPECT_TRUE(booking->isAready);
  EXPECT_EQ(booking->mdic["book_bank_card_4"].toText(), "2468");
  nav->popViewControllerAnimated(false);

  // Two loads of a bill in status A4 must leave one processing label, not two.
  server().answerJson("MePlanBillV1", billAnswer(R"("status":"A4","bills":[])"), 2);
  auto* other = openBill(kC1);
  reload(other);
  int labels = 0;
  for (auto* l : other->view()->findChildren<Label*>())
    if (l->text() == "提前结清处理中") ++labels;
  EXPECT_EQ(labels, 1);
}

// A direct_to of 1 settles straight away. 0 or "0" opens the choice panel, and its online and
// withholding buttons lead to list types 1 and 3. Closing the panel, another value, null or a
// missing key prepare nothing.
TEST_F(BillDetailsTest, SettlementRoutes) {
  struct Case {
    const char* name;
    const char* directTo;     // nullptr: missing
    const char* panelButton;  // nullptr: none
    int listType;             // -1: nothing is prepared
    const char* next;
  } cases[] = {
      {"straight", "1", nullptr, 2, "QZOnlinebackViewController"},
      {"panel, online", "0", "在线还款结清", 1, "QZOnlinebackViewController"},
      {"panel, withholding", "\"0\"", "预约银行代扣", 3, "QZRecordbankViewController"},
      {"panel, closed", "0", "×", -1, nullptr},
      {"other value", "5", nullptr, -1, nullptr},
      {"null", "null", nullptr, -1, nullptr},
      {"missing", nullptr, nullptr, -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    // The value is inserted raw, so "1" becomes a JSON number and "\"0\"" a JSON string.
    const QString direct = c.directTo ? QStringLiteral(R"(,"direct_to":%1)").arg(c.directTo) : QString();
    server().answerJson("MePlanBillV1",
                        billAnswer(QStringLiteral(R"("repay_able":1,"repay_day":15,"bills":[])") + direct), 1);
    auto* vc = openBill(kC1);
    tap(vc->Tbtn);
    if (c.panelButton) {
      ASSERT_TRUE(vc->tishiView && vc->tishiView->isVisible());
      EXPECT_EQ(vc->tishiView->frame(), QRectF(QPointF(0, 0), vc->view()->size()));
      tap(findButton(vc->tishiView, QString::fromUtf8(c.panelButton)));
      EXPECT_FALSE(vc->tishiView && vc->tishiView->isVisible());
    }
    // Cases without a route must send no request and leave the details screen on top.
    if (c.listType < 0) {
      settle();
      EXPECT_EQ(server().countFor("RepaymentInto"), 0);
      EXPECT_EQ(top(), vc);
      continue;
    }
    ASSERT_TRUE(waitForRequests("RepaymentInto"));
    const auto r = lastInto();
    // Withholding sends repay_method A2 without repay_day; the online routes send A1 together with
    // the bill's repay_day.
    if (c.listType == 3) {
      EXPECT_EQ(ownFieldNames(r), (QStringList{"repay_method", "contract_id"}));
      EXPECT_EQ(r.value("repay_method"), "A2");
    } else {
      EXPECT_EQ(ownFieldNames(r), (QStringList{"repay_day", "repay_method", "contract_id"}));
      EXPECT_EQ(r.value("repay_day"), "15");
      EXPECT_EQ(r.value("repay_method"), "A1");
    }
    ASSERT_TRUE(screens::isOfClass(top(), QString::fromLatin1(c.next)));
    if (c.listType != 3) {
      auto* next = qobject_cast<QZOnlinebackViewController*>(top());
      EXPECT_EQ(next->contract_id, kC1);
      EXPECT_EQ(next->dic["repay_day"].toText(), "15");
      EXPECT_TRUE(next->IntoDic["amount"].isPresent());
      EXPECT_EQ(next->listType, c.listType);
      EXPECT_TRUE(next->isAllrepay);
    } else {
      auto* next = qobject_cast<QZRecordbankViewController*>(top());
      EXPECT_EQ(next->contract_id, kC1);
      EXPECT_EQ(next->dic["repay_day"].toText(), "15");
      EXPECT_TRUE(next->IntoDic["amount"].isPresent());
    }
  }
}

// Contract C2 has only optional rows, so row 2 must be ticked before the repay tap can send
// anything.
TEST_F(BillDetailsTest, PreparingFailures) {
  auto* vc = openBill(kC2);
  tap(cell(vc->tableView, 2)->button(1005));
  server().failWith("RepaymentInto", 1, "还款期数有误，请刷新后重试", 1);
  tap(vc->repayBtn);
  ASSERT_TRUE(waitForRequests("RepaymentInto"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "还款期数有误，请刷新后重试");
  topAlert()->clickButton(0);
  EXPECT_EQ(top(), vc);
  // moneyArr still holds row 2 after the refusal, so the user can retry without ticking again.
  EXPECT_EQ(vc->selection.moneyArr, QList<int>{2});  // the same selection
  server().dropConnection("RepaymentInto", 1);
  tap(vc->repayBtn);
  ASSERT_TRUE(waitForRequests("RepaymentInto", 2));
  settle();
  EXPECT_EQ(top(), vc);
  EXPECT_FALSE(topAlert());
  EXPECT_FALSE(vc->requestErrorView);
  // A dropped connection here leaves no alert, no error view and no visible wait view.
  EXPECT_FALSE(SSWaitView::findIn(vc->view()) && SSWaitView::findIn(vc->view())->isVisible());
  // The straight settlement of this contract.
  tap(vc->Tbtn);
  ASSERT_TRUE(waitForRequests("RepaymentInto", 3));
  ASSERT_TRUE(qobject_cast<QZOnlinebackViewController*>(top()));
  EXPECT_EQ(qobject_cast<QZOnlinebackViewController*>(top())->listType, 2);
}

// Tick row 3, pay its plan through the payment bridge, then check what the notifications do to the
// screen.
TEST_F(BillDetailsTest, PaidInstalmentsShowAfterTheSubmittedDialog) {
  auto* vc = openBill(kC1);
  tap(cell(vc->tableView, 3)->button(1005));
  // The provider tells the server that the order was paid.
  paymentkit::queueOutcome(paymentkit::Outcome::paid());  // the notice goes to the address of the settings
  int calls = 0;
  auto* bridge = new LLPayment(vc);
  bridge->doPayment_resultBlock(
      vc, server().openPaymentOrder(QString::number(sandbox::kZhangId), kC1, {"P1004"}, false, "4567"),
      [&](const QString&, const QString&) { ++calls; });
  ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
  EXPECT_EQ(server().countFor("kitpay"), 1);

  // The "sssss" notice reloads the bill and opens the submitted dialog; the reload shows row 3 as
  // paid and clears the ticks.
  NotificationCenter::defaultCenter().post("sssss");
  ASSERT_TRUE(waitForRequests("MePlanBillV1", ++loads));
  ASSERT_TRUE(vc->myAlertView && vc->myAlertView->isVisible());
  EXPECT_TRUE(findLabel(vc->myAlertView, "还款申请提交成功，正在为您处理"));
  EXPECT_EQ(cell(vc->tableView, 3)->label(1004)->text(), "已还款");
  EXPECT_TRUE(vc->selection.moneyArr.isEmpty());
  tap(findButton(vc->myAlertView, "知道了"));
  // Dismissing the dialog loads the bill once more, and its required rows preselect the indicator
  // again.
  ASSERT_TRUE(waitForRequests("MePlanBillV1", ++loads));
  EXPECT_FALSE(vc->myAlertView && vc->myAlertView->isVisible());
  EXPECT_TRUE(vc->selectBtn->isSelected());  // the required rows again
  // "aaaaa" reloads without a dialog.
  NotificationCenter::defaultCenter().post("aaaaa");
  ASSERT_TRUE(waitForRequests("MePlanBillV1", ++loads));
  EXPECT_FALSE(vc->myAlertView && vc->myAlertView->isVisible());
}

// The notices are the base screen's question dialog with one button: the same
// box and text, wrapped by character, so that a text of long words fills its
// two lines instead of leaving each word a line of its own.
TEST_F(BillDetailsTest, NoticesWrapLikeTheQuestionDialog) {
  // The question dialog and the one-button notice must lay out the same text identically.
  auto* vc = open(new QZBillXQViewController);
  // Three words of about three fifths of the box each: two lines by character,
  // three (one cut away) by word.
  const QString text = QStringLiteral("62220212345678901 62220212345678902 62220212345678903");
  struct Case {
    const char* name;
    std::function<void()> show;
    QStringList buttons;
  } cases[] = {
      {"question", [&] { vc->showAlertView_left_right(text, "取消", "确定"); }, {"取消", "确定"}},
      {"notice", [&] { bills::showOneButtonNotice(vc, text); }, {"知道了"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    ASSERT_TRUE(vc->myAlertView);
    Label* label = findLabel(vc->myAlertView, text);
    ASSERT_TRUE(label);
    // The label sits 20 points inside a box 260 wide and 140 high, and the box is centered
    // horizontally: half of 260 is 130.
    EXPECT_EQ(label->frame(), QRectF(20, 20, 220, 40));
    EXPECT_EQ(label->parentWidget()->geometry(), QRect(screen::width() / 2 - 130, 220, 260, 140));
    EXPECT_EQ(label->numberOfLines(), 3);
    // Three lines are allowed, but wrapping by character needs only two.
    EXPECT_EQ(label->shownLineCount(), 2);
    EXPECT_TRUE(label->showsWholeText());
    for (const QString& b : c.buttons) EXPECT_TRUE(findButton(vc->myAlertView, b)) << qPrintable(b);
    tap(findButton(vc->myAlertView, c.buttons.first()));
    // Flushing deferred deletions is what lets myAlertView read as empty once the dialog closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vc->myAlertView);
  }
}

// A failure result alerts with the server's message and keeps the loaded content. A dropped
// connection shows the error view, and tapping it loads again.
TEST_F(BillDetailsTest, LoadFailures) {
  auto* vc = openBill(kC1);
  server().failWith("MePlanBillV1", 1, "合同不存在", 1);
  reload(vc);
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "合同不存在");
  topAlert()->clickButton(0);
  EXPECT_EQ(vc->label1->text(), "Vurav    ￥5999.00");  // kept
  server().dropConnection("MePlanBillV1", 1);
  vc->request_MePlanBillV1();
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView != nullptr; }));
  tap(vc->requestErrorView);
  advance(100);
  // loads + 1 is the dropped request and loads + 2 the retry from the error view.
  ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 2));
  EXPECT_FALSE(vc->requestErrorView);
}

// Rows P1 to P5 get dates in months 07 to 11, padded to two digits; only the first two are
// required.
TEST_F(BillDetailsTest, LongNameAndTheLargestTotalsShowWholeAndApart) {
  // Two required instalments and three optional ones of seven digits each: all
  // ticked, an eight-digit total.
  QStringList rows;
  for (int i = 1; i <= 5; ++i)
    rows << QStringLiteral(
                R"({"plan_id":"P%1","status":"A2","current_payment":"9999999.99","payment_date":"2025-%2-30",)"
                R"("is_overdue":"1","overdue":"9999","overdue_fee":"9999999.99","box_able":"1",)"
                R"("check_require":"%3"})")
                .arg(i)
                .arg(i + 6, 2, 10, QLatin1Char('0'))
                .arg(i <= 2 ? "1" : "0");
  const QByteArray bill =
      billAnswer(QStringLiteral(R"("amount":"9999999.99","buz_name":"%1","deal_time":"2025-03-10",)"
                                R"("contract_code":"HT20251231999","status":"A0","repay_able":1,"repay_flag":1,)"
                                R"("direct_to":0,"bills":[%2])")
                     .arg(QString::fromUtf8(kLongName), rows.join(',')));
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    server().answerJson("MePlanBillV1", bill, 1);
    auto* vc = openBill(QStringLiteral("91"));
    ASSERT_TRUE(settled(vc));
    EXPECT_EQ(vc->label1->text(), QString::fromUtf8(kLongName) + "    ￥9999999.99");
    for (Label* l : {vc->label1.data(), vc->datelabel.data(), vc->htlabel.data()}) EXPECT_TRUE(showsWhole(l));
    EXPECT_TRUE(vc->Tbtn->isVisible());
    EXPECT_TRUE(laidOutApart({vc->label1, vc->datelabel, vc->htlabel, vc->Tbtn}));

    for (int row = 0; row < 5; ++row) {
      SCOPED_TRACE(row);
      TableViewCell* c = cell(vc->tableView, row);
      ASSERT_TRUE(c);
      // Rows 0 and 1 are already ticked as required, so only rows 2 to 4 are tapped.
      if (row >= 2) tap(c->button(1005));
      QList<QWidget*> parts{c->button(1005)};
      for (int tag = 1000; tag <= 1004; ++tag) {
        parts << c->label(tag);
        EXPECT_TRUE(showsWhole(c->label(tag))) << tag;
      }
      EXPECT_TRUE(laidOutApart(parts));
    }
    // All five payments are selected: 5 × 9999999.99 = 49999999.95.
    EXPECT_EQ(vc->alreadyLabel->text(), "已选￥49999999.95");
    EXPECT_TRUE(showsWhole(vc->alreadyLabel));
    Label* allCaption = findLabel(vc->alreadyLabel->parentWidget(), "全选");
    EXPECT_TRUE(showsWhole(allCaption));
    EXPECT_TRUE(laidOutApart({vc->selectBtn, allCaption, vc->alreadyLabel, vc->repayBtn}));
  }
}
