// The online repayment against the sandbox: card part, confirm checks, the
// trade password, the payment kit's outcomes and the return.
#include "bills/repayment/LLPayment.h"
#include "bills/repayment/QZElsePayViewController.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/repayment/RepaySheets.h"
#include "bills/statements/QZBillXQViewController.h"
#include "bills/statements/QZNewMybillViewController.h"
#include "components/TradePasswordSheet.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/Screen.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/bills/BillsTest.h"

using namespace lumo;

namespace {
// openOnline puts every hand-made entry answer on this contract, and the bills-list test expects
// it behind row 0 of the contract list.
const QString kC1 = QStringLiteral("2025030100123");  // overdue, choice panel
const QString kC2 = QStringLiteral("2024111500456");  // straight settlement
// payWithPassword types this by default; the wrong-password check types "000000" instead to get
// the refusal path.
const char* kTrade = sandbox::kTradePassword;

// Each caller passes a fixed raw literal; the parse result is dereferenced as it comes.
JsonValue json(const char* text) { return *JsonValue::parse(QByteArray(text)); }

// The fields as "name=value" texts, in order.
QStringList flat(const QList<QPair<QString, JsonValue>>& fields) {
  QStringList out;
  for (const auto& [k, v] : fields) out << k + "=" + v.toText();
  return out;
}
}  // namespace

// The card part of both requests, for every choice: the rows of the card-choice
// table, `card_default`, missing ids and the booking's variant.
TEST(RepaymentCardPart, ForEveryChoiceOnBothScreens) {
  // The entry carries both "id" 301 and "bank_id" B301: with no card chosen the online screen is
  // expected to send 301 and the booking B301, so the two screens take their fallback id from
  // different fields.
  const JsonValue entry = json(R"({"id":301,"bank_id":"B301","idcard_no":"110101199001011234","mobile":"13800138000",
                                   "amount":"1052.35"})");
  // The card_default values come as the text "1", the number 0 and the text "2", so the cases
  // cover text, number and an unknown value.
  const JsonValue def1 = json(R"({"id":"7","card_no":"6222","bank_code":"ICBC","card_default":"1"})");
  const JsonValue def0 = json(R"({"id":8,"card_no":"6217","bank_code":"CCB","card_default":0})");
  const JsonValue defOther = json(R"({"id":"9","card_no":"6013","card_default":"2"})");
  const JsonValue noId = json(R"({"card_no":"6013","card_default":"0","id":null})");
  // The answer of the other-card screen: the expected new-card rows take card_no from "card_no",
  // bank_code from "bankid" and card_holder from "Pname", while idcard_no and mobile come from the
  // entry, not from this card.
  const JsonValue added = json(R"({"bank_name":"招商银行","idcard":"6225880000000001","bankcard":"6225880000000001",
                                   "bankid":"CMB","card_no_4":"0001","Pname":"张伟","bank_id":"501","card_no":"6225880000000001"})");
  struct Case {
    const char* name;
    JsonValue card;  // missing: none chosen
    bool isNew;
    QStringList repayment, booking;  // card part only
  } cases[] = {
      {"none", {}, false, {"bank_id=301", "card_method=CM1"}, {"bank_id=B301", "card_method=CM1"}},
      {"default 1",
       def1,
       false,
       {"bank_id=7", "card_method=CM0", "bank_code=ICBC", "card_no=6222"},
       {"bank_id=7", "card_method=CM0", "bank_code=ICBC", "card_no=6222"}},
      {"default 0", def0, false, {"bank_id=8", "card_method=CM1"}, {"bank_id=8", "card_method=CM1"}},
      {"default other", defOther, false, {"bank_id=9"}, {"bank_id=9"}},
      {"no id", noId, false, {"bank_id=", "card_method=CM1"}, {"bank_id=", "card_method=CM1"}},
      {"new card",
       added,
       true,
       {"card_no=6225880000000001", "bank_code=CMB", "card_holder=张伟", "idcard_no=110101199001011234",
        "mobile=13800138000", "card_method=CM2"},
       {"card_no=6225880000000001", "bank_code=CMB", "card_holder=张伟", "idcard_no=110101199001011234",
        "mobile=13800138000"}},
  };
  // Both screens are built fresh on the stack for each case, so no field set by an earlier case is
  // carried over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QZOnlinebackViewController online;
    online.Zdic = entry;
    online.amount1 = "1052.35";
    online.contract_id = kC1;
    online.planId = "P1004";
    // bankInfoDic and isChange together choose which card branch builds the card part.
    online.bankInfoDic = c.card;
    online.isChange = c.isNew;
    // With isAllrepay left unset the instalment repayment is expected to end with plan_ids from
    // planId and repay_method A0, after the password text given to repaymentFields.
    const QStringList onlineTail{"buypassword=md5", "amount=1052.35", "plan_ids=P1004", "contract_id=" + kC1,
                                 "repay_method=A0"};
    // The whole list must equal the card part followed by the tail, so a field added, dropped or
    // moved fails the case.
    EXPECT_EQ(flat(online.repaymentFields("md5")), c.repayment + onlineTail);

    QZRecordbankViewController booking;
    booking.Zdic = entry;
    // Booking's amount1 differs from the entry's amount; the tail expects amount=6123.45, so the
    // booking sends amount1.
    booking.amount1 = "6123.45";
    booking.contract_id = kC1;
    booking.bankInfoDic = c.card;
    booking.isChange = c.isNew;
    // bankkkid is set as the booking screen would have it: the new card's "bank_id", otherwise the
    // text bills::sentText makes of the card's "id".
    booking.bankkkid = c.isNew ? c.card["bank_id"].toText() : bills::sentText(c.card["id"]).toText();
    // repay_date is expected empty because this entry carries no repay_date.
    const QStringList bookingTail{"contract_id=" + kC1, "repay_date=", "buypassword=md5", "amount=6123.45"};
    EXPECT_EQ(flat(booking.orderFields("md5")), c.booking + bookingTail);
  }
  // A settlement sends no plan_ids and "A1".
  QZOnlinebackViewController settle;
  settle.Zdic = entry;
  settle.isAllrepay = true;
  settle.contract_id = kC2;
  const QStringList f = flat(settle.repaymentFields("m"));
  EXPECT_EQ(f.filter("plan_ids").size(), 0);
  EXPECT_EQ(f.last(), "repay_method=A1");
}

class RepaymentTest : public BillsTest {
 protected:
  // Outcomes queued but never taken by a failed test are cleared so they cannot be paid out in the
  // next test.
  void TearDown() override {
    paymentkit::clearOutcomes();
    BillsTest::TearDown();
  }
  // The load count is taken before opening so the wait is for one load more than before; waiting
  // on a bare count could pass on loads from earlier tests.
  QZBillXQViewController* openBill(const QString& contractId) {
    auto* vc = new QZBillXQViewController;
    vc->contract_id = contractId;
    vc->dic = json(R"({"prepay_flag":1})");
    const int loads = server().countFor("MePlanBillV1") + 1;
    open(vc, QStringLiteral("QZNewMybillViewController"));
    EXPECT_TRUE(waitForRequests("MePlanBillV1", loads));
    settle();
    return vc;
  }
  // Opens the online repayment for a hand-made entry answer, over the bill details.
  QZOnlinebackViewController* openOnline(const char* entry, int listType = 0, const QString& planId = "P1004") {
    nav = showInStack(screens::create("QZNewMybillViewController"));
    auto* details = new QZBillXQViewController;
    details->contract_id = kC1;
    nav->pushViewController(details, false);
    auto* vc = new QZOnlinebackViewController;
    vc->listType = listType;
    vc->isAllrepay = listType != 0;
    vc->planId = listType == 0 ? planId : QString();
    vc->contract_id = kC1;
    vc->IntoDic = json(entry);
    nav->pushViewController(vc, false);
    settle();
    return vc;
  }
  // Confirm, six characters, the check mark and the step 0.7 s later.
  bool payWithPassword(QZOnlinebackViewController* vc, const char* password = kTrade) {
    const int before = server().countFor("Repayment");
    tap(vc->surebtn);
    advance(300);
    if (!vc->sheet->isOpen()) return false;
    keys(password);
    return waitForRequests("Repayment", before + 1);
  }
  // A full entry answer with card and holder fields; its card_no_4 4567 matches the card tail the
  // kit-outcome test passes to openPaymentOrder.
  static constexpr const char* kEntry =
      R"({"pay_on":true,"amount":"1052.35","bank_name":"中国工商银行","card_no_4":"4567","card_no":"6222020200112345674",
          "id":"301","idcard_no":"110101199001011234","mobile":"13800138000","card_holder":"张伟",
          "card_holder_mask":"*伟","idcard_no_mask":"110101********1234"})";
};

TEST_F(RepaymentTest, ChosenInstalmentsFromTheBillsListToTheirRepayment) {
  // contract -> ticked rows -> repay -> a card -> six characters -> the kit pays -> back at the details.
  auto* list = open(new QZNewMybillViewController);
  ASSERT_TRUE(waitForRequests("MeContractBillV1"));
  // Row 0 of the contract list is expected to be kC1, as asserted below.
  list->tableView->tapRow({0, 0});
  ASSERT_TRUE(waitForRequests("MePlanBillV1"));
  settle();
  advance(400);
  auto* details = dynamic_cast<QZBillXQViewController*>(nav->topViewController());
  ASSERT_TRUE(details);
  ASSERT_EQ(details->contract_id, kC1);
  // Ticking row 4's box (tag 1005) alone is expected to bring P1002, P1003 and P1005 into the
  // request checked below.
  tap(cell(details->tableView, 4)->button(1005));
  tap(details->repayBtn);
  ASSERT_TRUE(waitForRequests("RepaymentInto"));
  settle();
  auto* vc = dynamic_cast<QZOnlinebackViewController*>(nav->topViewController());
  ASSERT_TRUE(vc);
  advance(400);
  EXPECT_EQ(vc->titleLabel->text(), "在线还款");
  // The fee button stays hidden for instalments; the settlement test expects it visible.
  EXPECT_FALSE(vc->dianBtn->isVisible());
  EXPECT_EQ(vc->moneylabel->text(), "￥3193.55");  // three instalments and the overdue fee
  EXPECT_EQ(vc->bankCardlabel->text(), "中国工商银行(" + vc->Zdic["card_no_4"].toText() + ")");

  // The card sheet slides up with the cards and the other-card row; a card row is chosen.
  tap(vc->GHbtn);
  ASSERT_TRUE(waitForRequests("MeBankCardInfo"));
  settle();
  EXPECT_EQ(lastField("MeBankCardInfo", "repeat"), "N");
  advance(300);
  EXPECT_TRUE(vc->cardSheet->isUp());
  const int cards = vc->cardSheet->cardCount();
  ASSERT_GT(cards, 0);
  // One row more than cards: the last row is the other-card row checked next.
  EXPECT_EQ(vc->cardSheet->tabelView->numberOfRows(0), cards + 1);
  EXPECT_EQ(cell(vc->cardSheet->tabelView, cards)->label(1000)->text(), "使用其他银行卡支付");
  // The first card is copied before the tap so the label and the request can be compared with what
  // the sheet showed.
  const JsonValue chosen = vc->cardSheet->Farr.at(0);
  vc->cardSheet->tabelView->tapRow({0, 0});
  advance(300);
  EXPECT_FALSE(vc->cardSheet->isUp());
  EXPECT_EQ(vc->bankCardlabel->text(),
            QString("%1   尾号%2").arg(chosen["bank_name"].toText(), chosen["card_no_4"].toText()));

  paymentkit::queueOutcome(paymentkit::Outcome::paid());
  // Counts posts of the "sssss" notification; the check inside shows it is posted while the online
  // screen is still on top.
  int sssss = 0;
  QObject observer;
  NotificationCenter::defaultCenter().addObserver(&observer, "sssss", [&](const Notification&) {
    ++sssss;
    EXPECT_EQ(nav->topViewController(), vc);  // posted before the pop
  });
  ASSERT_TRUE(payWithPassword(vc));
  const auto rep = server().requestsFor("Repayment").last();
  EXPECT_EQ(rep.value("bank_id"), chosen["id"].toText());
  EXPECT_EQ(rep.value("plan_ids"), "P1002,P1003,P1005");
  EXPECT_EQ(rep.value("amount"), "3193.55");
  EXPECT_EQ(rep.value("repay_method"), "A0");
  ASSERT_TRUE(waitUntil([&] { return vc->sheet->tickLayer() != nullptr; }));
  EXPECT_EQ(vc->sheet->tishilabel->text(), "交易密码正确");
  EXPECT_FALSE(vc->order_no.isEmpty());
  // 700 ms after the tick the success step presents the kit, and 300 ms more let the queued
  // outcome arrive.
  advance(700);  // the success step: the kit is presented
  advance(300);
  ASSERT_TRUE(waitForRequests("CallBack"));
  EXPECT_EQ(lastField("CallBack", "ret_code"), "0000");
  EXPECT_EQ(lastField("CallBack", "order_no"), vc->order_no);
  // The load count is read here so the reload after the return can be told apart.
  const int loads = server().countFor("MePlanBillV1");
  // Timing of the return: at 999 ms the online screen is still on top, and at 1000 ms the notice
  // is posted exactly once.
  advance(999);
  EXPECT_EQ(nav->topViewController(), vc);
  advance(1);
  EXPECT_EQ(sssss, 1);
  // 400 ms more cover the pop before the details are on top and reload.
  advance(400);
  ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == details; }));
  ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
  EXPECT_TRUE(findLabel(details->myAlertView, "还款申请提交成功，正在为您处理"));
  // The paid instalments are expected as A3 on the server, while P1004, never ticked, stays A0.
  for (const char* id : {"P1002", "P1003", "P1005"}) EXPECT_EQ(server().planStatus(id), "A3") << id;
  EXPECT_EQ(server().planStatus("P1004"), "A0");
}

// Twice over the same contract: the card sheet ticks the card the server
// proposed, another card chosen there is the one the payment order debits,
// and after a payment the repaid instalments have no box, so the next
// repayment prepares and pays.
TEST_F(RepaymentTest, TheProposedCardIsTickedAndTheContractCanBePaidAgain) {
  auto* details = openBill(kC1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Every row showing "已还款" must have no box and a hidden box button, so a repaid instalment
    // cannot be chosen again in the second round.
    for (int row = 0; row < details->selection.count(); ++row) {
      if (cell(details->tableView, row)->label(1004)->text() != "已还款") continue;
      EXPECT_EQ(details->selection.kind(row), BillSelection::Kind::NoBox) << row;
      EXPECT_TRUE(cell(details->tableView, row)->button(1005)->isHidden()) << row;
    }
    // If the selection starts empty, the first optional row is ticked so the repayment has an
    // instalment to pay.
    if (details->selection.isEmptyChoice())
      for (int row = 0; row < details->selection.count(); ++row)
        if (details->selection.kind(row) == BillSelection::Kind::Optional) {
          tap(cell(details->tableView, row)->button(1005));
          break;
        }
    const int into = server().countFor("RepaymentInto");
    tap(details->repayBtn);
    ASSERT_TRUE(waitForRequests("RepaymentInto", into + 1));
    // If the online screen never comes, the failure shows the top alert's text, which is where a
    // refusal would appear.
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<QZOnlinebackViewController*>(nav->topViewController()); }))
        << (topAlert() ? topAlert()->message().toStdString() : "");
    auto* vc = dynamic_cast<QZOnlinebackViewController*>(nav->topViewController());
    advance(400);

    const int lists = server().countFor("MeBankCardInfo");
    tap(vc->GHbtn);
    ASSERT_TRUE(waitForRequests("MeBankCardInfo", lists + 1));
    settle();
    advance(300);
    // The sheet must tick exactly the card the entry proposed, by card number.
    const QString proposed = vc->Zdic["card_no"].toText();
    QStringList ticked;
    int other = -1;
    for (int row = 0; row < vc->cardSheet->cardCount(); ++row) {
      const QString number = vc->cardSheet->Farr.at(row)["card_no"].toText();
      if (cell(vc->cardSheet->tabelView, row)->accessory() == TableViewCell::Accessory::Checkmark) ticked << number;
      // The first row with another number is chosen; the assert below needs at least two cards.
      if (number != proposed && other < 0) other = row;
    }
    EXPECT_EQ(ticked, QStringList{proposed});
    ASSERT_GE(other, 0);
    const JsonValue chosen = vc->cardSheet->Farr.at(other);
    vc->cardSheet->tabelView->tapRow({0, other});
    advance(300);

    paymentkit::queueOutcome(paymentkit::Outcome::paid());
    ASSERT_TRUE(payWithPassword(vc));
    ASSERT_TRUE(waitUntil([&] { return !vc->payNSstring.isEmpty(); }));
    // The payment order text is parsed and its card tail must match the chosen card, not the
    // proposed one.
    const JsonValue order = (*JsonValue::parse(vc->payNSstring.toUtf8()))["payObject"];
    EXPECT_EQ(order["card_tail"].toText(), chosen["card_no_4"].toText());
    // The paid ids are read from the request itself, so the status check covers whatever
    // instalments the selection sent.
    const QStringList paid = server().requestsFor("Repayment").last().value("plan_ids").split(',');
    const int loads = server().countFor("MePlanBillV1");
    advance(1000);
    // CallBack counts build up over rounds, so round n expects n+1 reports.
    ASSERT_TRUE(waitForRequests("CallBack", round + 1));
    advance(1100);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == details; }));
    ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
    for (const QString& id : paid) EXPECT_EQ(server().planStatus(id), "A3") << id.toStdString();
    // Tapping "知道了" closes the alert and is expected to bring one more load, hence loads + 2.
    tap(findButton(details->myAlertView, "知道了"));
    ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 2));
    settle();
  }
  EXPECT_FALSE(topAlert());
}

TEST_F(RepaymentTest, SettlementsReturnToTheirOwnScreen) {
  struct Case {
    int listType;
    const char* contract;
    const char* note;
    const char* target;
  } cases[] = {{1, "2025030100123", "bbb", "QZNewMybillViewController"},
               {2, "2024111500456", "sssss", "QZBillXQViewController"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listType);
    auto* details = openBill(c.contract);
    if (c.listType == 1) {
      tap(details->Tbtn);
      tap(details->firstbtnButton);
    } else {
      tap(details->Tbtn);
    }
    ASSERT_TRUE(waitForRequests("RepaymentInto", server().countFor("RepaymentInto")));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<QZOnlinebackViewController*>(nav->topViewController()); }));
    auto* vc = dynamic_cast<QZOnlinebackViewController*>(nav->topViewController());
    advance(400);
    EXPECT_EQ(vc->listType, c.listType);
    EXPECT_EQ(vc->titleLabel->text(), "详情");
    EXPECT_TRUE(vc->dianBtn->isVisible());
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, c.note, [&](const Notification&) { ++posted; });
    paymentkit::queueOutcome(paymentkit::Outcome::paid());
    ASSERT_TRUE(payWithPassword(vc));
    const auto rep = server().requestsFor("Repayment").last();
    // Settlements send no plan_ids at all, only repay_method A1.
    EXPECT_FALSE(rep.has("plan_ids"));
    EXPECT_EQ(rep.value("repay_method"), "A1");
    ASSERT_TRUE(waitUntil([&] { return vc->sheet->tickLayer() != nullptr; }));
    advance(700);
    advance(300);
    ASSERT_TRUE(waitForRequests("CallBack", server().countFor("CallBack")));
    // ZFerror is filled once the outcome has been handled, before the return waits.
    ASSERT_TRUE(waitUntil([&] { return !vc->ZFerror.isEmpty(); }));
    advance(1000);
    advance(400);
    ASSERT_TRUE(waitUntil([&] { return posted > 0; }));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), c.target));
    // The observer is removed and the sandbox state reset so the next case starts with its
    // contract unpaid and no extra listener counting.
    NotificationCenter::defaultCenter().removeObserver(&observer);
    server().resetState();
  }
}

// The kit's outcome against the CallBack code and what the customer sees.
TEST_F(RepaymentTest, KitOutcomesAgainstTheReportAndTheToast) {
  struct Case {
    const char* name;
    paymentkit::Outcome outcome;
    const char* code;
    const char* toast;  // nullptr: the return
  } cases[] = {
      {"paid", paymentkit::Outcome::paid(), "0000", nullptr},
      {"cancelled, no code", paymentkit::Outcome::cancelled(), "jiaoyiquxiao", "支付失败"},
      {"failed", paymentkit::Outcome::failed(), "1001", "支付失败"},
      {"processing", {0, json(R"({"result_pay":"PROCESSING","ret_code":"2008"})")}, "2008", "支付单处理中"},
      {"no payment text", {}, "6001", "支付失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ten seconds let any toast from the previous case go away before asserting none is left.
    advance(10000);
    EXPECT_EQ(toasts(), QStringList{});
    auto* vc = openOnline(kEntry);
    const bool noText = QString(c.name) == "no payment text";
    if (!noText) {
      // Opens a real sandbox order for the customer, contract, instalment and card tail 4567, and
      // writes its number into order_no.
      vc->payNSstring = server().openPaymentOrder(server().userIdOf(sandbox::kZhangMobile), kC1, {"P1004"}, false,
                                                  "4567", &vc->order_no);
      paymentkit::queueOutcome(c.outcome);
    } else {
      vc->order_no = "R9";
    }
    const int before = server().countFor("CallBack");
    // Called directly, skipping confirm and password, so only the kit outcome and its report are
    // checked.
    vc->makeThirdPay();
    advance(1);
    ASSERT_TRUE(waitForRequests("CallBack", before + 1));
    EXPECT_EQ(lastField("CallBack", "ret_code"), c.code);
    EXPECT_EQ(lastField("CallBack", "order_no"), vc->order_no);
    if (c.toast) {
      EXPECT_EQ(toasts(), QStringList{c.toast});
      // Three seconds later a failed or processing outcome still leaves the online screen on top.
      advance(3000);
      EXPECT_EQ(nav->topViewController(), vc);
    } else {
      advance(1000);
      advance(400);
      EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZBillXQViewController"));
    }
  }
}

TEST_F(RepaymentTest, ReportIsSentAndAFailedReportStillReturns) {
  // The screen goes away right after the outcome: the report of it still reaches the server.
  auto* vc = openOnline(kEntry);
  vc->order_no = "R000042";
  vc->paymentEnded("支付成功", "0000");
  // The screen is popped right after the outcome, before the report can be answered.
  nav->popViewControllerAnimated(false);
  settle();
  ASSERT_TRUE(waitForRequests("CallBack"));
  EXPECT_EQ(lastField("CallBack", "order_no"), "R000042");

  // A failure answer to the report: the alert, and the return all the same.
  server().failWith("CallBack", 1, "订单状态异常");
  vc = openOnline(kEntry);
  vc->order_no = "R000043";
  vc->paymentEnded("支付成功", "0000");
  // Two reports: the first from the popped screen above and this one.
  ASSERT_TRUE(waitForRequests("CallBack", 2));
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "订单状态异常");
  advance(1000);
  advance(400);
  EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZBillXQViewController"));
}

// The customer goes back within the second after a paid outcome: the return's
// notice still reaches the bill details, which reload the paid instalments.
TEST_F(RepaymentTest, BackWithinTheSecondAfterAPaidOutcomeStillReloadsTheDetails) {
  auto* details = openBill(kC1);
  tap(cell(details->tableView, 4)->button(1005));
  tap(details->repayBtn);
  ASSERT_TRUE(waitForRequests("RepaymentInto"));
  settle();
  auto* vc = dynamic_cast<QZOnlinebackViewController*>(nav->topViewController());
  ASSERT_TRUE(vc);
  advance(400);
  paymentkit::queueOutcome(paymentkit::Outcome::paid());
  ASSERT_TRUE(payWithPassword(vc));
  ASSERT_TRUE(waitUntil([&] { return vc->sheet->tickLayer() != nullptr; }));
  advance(700);
  advance(300);
  ASSERT_TRUE(waitForRequests("CallBack"));
  const int loads = server().countFor("MePlanBillV1");
  // Going back here is inside the second before the return; at 400 ms the details are on top with
  // no alert yet.
  tap(vc->leftButton);
  advance(400);
  ASSERT_EQ(nav->topViewController(), details);
  EXPECT_FALSE(details->myAlertView);
  // At 1000 ms the notice still reaches the details, which reload and then show the success alert.
  advance(600);
  ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
  EXPECT_TRUE(findLabel(details->myAlertView, "还款申请提交成功，正在为您处理"));
  EXPECT_EQ(nav->topViewController(), details);
}

// An amount the entry answer wrote as a number goes back with its own text.
TEST_F(RepaymentTest, TheAmountGoesBackAsTheEntryAnswerWroteIt) {
  // The amount is a JSON number; the requests must send "100.00", not a shortened number text.
  const char* entry = R"({"pay_on":true,"amount":100.00,"id":"3001","bank_id":"3001","repay_date":"2026-12-20"})";
  auto* online = openOnline(entry);
  ASSERT_TRUE(payWithPassword(online));
  EXPECT_EQ(lastField("Repayment", "amount"), "100.00");

  // The booking screen, given the same entry, must send the same amount text in RepaymentOrder.
  auto* booking = new QZRecordbankViewController;
  booking->contract_id = kC1;
  booking->IntoDic = json(entry);
  open(booking);
  settle();
  tap(booking->surebtn);
  ASSERT_TRUE(booking->sheet->isOpen());
  keys(kTrade);
  ASSERT_TRUE(waitForRequests("RepaymentOrder"));
  EXPECT_EQ(lastField("RepaymentOrder", "amount"), "100.00");
}

TEST_F(RepaymentTest, ConfirmChecksInOrderAndTheWrongPassword) {
  // Online repayment closed: the server's text, never the sheet, even with a trade password.
  auto* vc = openOnline(R"({"pay_on":null,"pay_msg":"该合同暂不支持在线还款","amount":1})");
  tap(vc->surebtn);
  advance(300);
  EXPECT_EQ(toasts(), QStringList{"该合同暂不支持在线还款"});
  EXPECT_FALSE(vc->sheet->isOpen());
  // Three seconds let the toast go before the next part.
  advance(3000);

  // No trade password: the set-password question; nothing sent.
  setStore({{"isLogin", "1"},
            {"username", sandbox::kZhangMobile},
            {"userId", server().userIdOf(sandbox::kZhangMobile)},
            {"buyable", "0"}});
  vc = openOnline(kEntry);
  tap(vc->surebtn);
  EXPECT_TRUE(findLabel(vc->myAlertView, "您还未设置过交易密码，请先设置"));
  EXPECT_EQ(vc->sheet->biaozhi, 2);
  EXPECT_FALSE(vc->sheet->isOpen());
  // Logging in again restores the store so the next part has a trade password.
  login();

  // A wrong password: -25, the dialog; "重试" brings the sheet back, and so
  // does confirming again after the sheet was closed.
  vc = openOnline(kEntry);
  ASSERT_TRUE(payWithPassword(vc, "000000"));
  settle();
  EXPECT_FALSE(vc->sheet->isOpen());
  EXPECT_TRUE(findLabel(vc->myAlertView, "交易密码错误请重试"));
  tap(findButton(vc->myAlertView, "重试"));
  EXPECT_TRUE(vc->sheet->isOpen());
  tap(vc->sheet->closeButton);
  advance(300);
  EXPECT_FALSE(vc->sheet->isOpen());
  tap(vc->surebtn);
  advance(300);
  EXPECT_TRUE(vc->sheet->isOpen());
  // After closing and reopening, the password view is back at the top of the sheet.
  EXPECT_EQ(vc->sheet->tradepassView->frame().top(), 0);
  // No part of this test reaches the kit, so no report is sent.
  EXPECT_EQ(server().countFor("CallBack"), 0);
}

TEST_F(RepaymentTest, FeeSheetShowsExactMoneyAndTheOverdueLineOnlyWhenNotZero) {
  struct Case {
    const char* overdue;  // nullptr: missing
    bool shown;
  } cases[] = {{nullptr, false}, {"null", false}, {"0", false}, {"\"0.00\"", false}, {"0.5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overdue ? c.overdue : "missing");
    // Amounts mix numbers and texts and are expected with two decimals: prepay_fee 0.1 shows as
    // ￥0.10 and residue_fee 42.1 as ￥42.10.
    QString entry = R"({"pay_on":true,"amount":5261.74,"sur_balance":"4209.39","prepay_fee":0.1,"residue_fee":42.1)";
    if (c.overdue) entry += QString(R"(,"overdue_amount":%1)").arg(c.overdue);
    // listType 1 makes it a settlement, where the fee button is shown.
    auto* vc = openOnline((entry + "}").toUtf8().constData(), 1);
    tap(vc->dianBtn);
    EXPECT_TRUE(vc->feeSheet->isShown());
    EXPECT_EQ(vc->feeSheet->label1->text(), "还款金额￥5261.74");
    EXPECT_EQ(vc->feeSheet->label2->text(), "预计剩余应还本金￥4209.39");
    EXPECT_EQ(vc->feeSheet->label3->text(), "提前结清手续费￥0.10");
    EXPECT_EQ(vc->feeSheet->L4label->text(), "剩余账户管理费和剩余资金方利息￥42.10");
    EXPECT_EQ(vc->feeSheet->label4->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(vc->feeSheet->label4->text(), "逾期费用￥0.50");
    }
    vc->blcakBtn();
    EXPECT_FALSE(vc->feeSheet->isShown());
  }
}

TEST_F(RepaymentTest, LongAmountsAndNamesShowWholeAt320Points) {
  // The layout checks below hold for a screen 320 points wide.
  ASSERT_EQ(screen::width(), 320);
  auto* vc = openOnline(R"({"pay_on":true,"amount":"1234567.89","sur_balance":"9876543.21","prepay_fee":"123456.78",)"
                        R"("residue_fee":"1234567.89","overdue_amount":"7654321.09","bank_name":"中国邮政储蓄银行",)"
                        R"("card_no_4":"1357","card_no":"6221880000001357"})",
                        1);
  EXPECT_EQ(vc->moneylabel->text(), "￥1234567.89");
  EXPECT_TRUE(showsWhole(vc->moneylabel));
  EXPECT_TRUE(apart(vc->moneylabel, vc->dianBtn));
  EXPECT_TRUE(showsWhole(vc->bankCardlabel));
  EXPECT_TRUE(apart(vc->bankCardlabel, vc->GHbtn));

  // The fee sheet: every line whole, one under the other, the button below.
  tap(vc->dianBtn);
  FeeSheet* fee = vc->feeSheet;
  // Each line, top to bottom, must be visible, whole and clear of the one above it.
  const QList<Label*> lines = {fee->label1, fee->label2, fee->label3, fee->L4label, fee->label4};
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i]->isVisible());
    EXPECT_TRUE(showsWhole(lines[i]));
    if (i > 0) {
      EXPECT_TRUE(apart(lines[i - 1], lines[i]));
    }
  }
  EXPECT_EQ(fee->L4label->text(), "剩余账户管理费和剩余资金方利息￥1234567.89");
  Button* ok = findButton(fee->detailView, "我知道了");
  ASSERT_TRUE(ok);
  // The button must sit below the last line and inside the screen.
  EXPECT_GE(windowFrame(ok).top(), windowFrame(fee->label4).bottom());
  EXPECT_TRUE(QRectF(0, 0, screen::width(), screen::height()).contains(windowFrame(ok)));
  vc->blcakBtn();

  // A long bank name in the card sheet and as the chosen card.
  server().answerJson("MeBankCardInfo",
                      R"({"result":0,"items":[{"id":"302","bank_name":"中国邮政储蓄银行股份有限公司北京分行",)"
                      R"("card_no":"6221880000002468","card_no_4":"2468","card_default":"0"}]})");
  tap(vc->GHbtn);
  ASSERT_TRUE(waitForRequests("MeBankCardInfo"));
  settle();
  advance(300);
  TableViewCell* row = vc->cardSheet->tabelView->cellForRow({0, 0});
  ASSERT_TRUE(row);
  EXPECT_TRUE(apart(row->label(1000), row->label(1001)));
  EXPECT_TRUE(showsWhole(row->label(1001)));
  vc->cardSheet->tabelView->tapRow({0, 0});
  advance(300);
  EXPECT_TRUE(vc->bankCardlabel->text().endsWith("尾号2468"));
  EXPECT_TRUE(showsWhole(vc->bankCardlabel));
}

TEST_F(RepaymentTest, NewCardRowLeadsToTheNewCardScreenAndBack) {
  // A single default card makes row 0 the card and row 1 the other-card row.
  server().answerJson("MeBankCardInfo",
                      R"({"result":0,"items":[{"id":"301","bank_name":"中国工商银行","card_no":"6222020200112345674",
                          "card_no_4":"5674","card_default":"1","bank_code":"ICBC"}]})");
  auto* vc = openOnline(kEntry);
  tap(vc->GHbtn);
  ASSERT_TRUE(waitForRequests("MeBankCardInfo"));
  settle();
  advance(300);
  // The proposed card is ticked before any choice.
  EXPECT_EQ(cell(vc->cardSheet->tabelView, 0)->accessory(), TableViewCell::Accessory::Checkmark);
  EXPECT_EQ(cell(vc->cardSheet->tabelView, 1)->accessory(), TableViewCell::Accessory::None);
  // The other-card row opens the other-card screen instead of choosing a card.
  vc->cardSheet->tabelView->tapRow({0, 1});
  advance(400);
  settle();
  auto* other = dynamic_cast<QZElsePayViewController*>(nav->topViewController());
  ASSERT_TRUE(other);
  // It gets the one card of the list and the entry's holder fields.
  EXPECT_EQ(other->bankArr.size(), 1);
  EXPECT_EQ(other->dic["card_holder"].toText(), "张伟");
  // The new card is handed back as the other-card screen would, then the screen is popped; the
  // online screen must take card_no from "bankcard" and show the bank name with the last four
  // digits.
  other->returnTextBlock(json(R"({"bank_name":"招商银行","idcard":"6225880000000001","bankcard":"6225880000000001",
                                  "bankid":"CMB","card_no_4":"0001","Pname":"张伟"})"));
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitUntil([&] { return vc->isChange; }));
  EXPECT_EQ(vc->card_no, "6225880000000001");
  EXPECT_EQ(vc->bankCardlabel->text(), "招商银行   尾号0001");
}
