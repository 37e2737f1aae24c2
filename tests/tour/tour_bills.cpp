// Tour scenes: bills, bill details, adding a bank card, the new-card screen and the payment kit.
#include "bills/cards/QZZjbankCardViewController.h"
#include "bills/repayment/LLPayment.h"
#include "bills/repayment/QZElsePayViewController.h"
#include "bills/statements/QZBillXQViewController.h"
#include "bills/statements/QZNewMybillViewController.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Logs the sandbox customer of kZhangMobile in on both sides the screens read: the stored keys
// isLogin, username, userId and buyable, and the shared GloablConfig flags. The id comes from the
// sandbox server by mobile, so it matches the server's answers.
void loginZhang(tour::Stage& st) {
  const QString id = st.server().userIdOf(QString(sandbox::kZhangMobile));
  st.setStore({{"isLogin", "1"}, {"username", sandbox::kZhangMobile}, {"userId", id}, {"buyable", "1"}});
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = id;
}

// Shows a fresh stack whose root is the factory screen named by `below` and pushes `vc` over it
// without animation, so `vc` appears as if opened from that screen, with a back arrow.
NavigationController* stackWith(tour::Stage& st, ViewController* vc, const QString& below) {
  auto* nav = st.showInStack(screens::create(below));
  nav->pushViewController(vc, false);
  return nav;
}

// Opens bill details for one contract over the bills list and returns once the screen's
// MePlanBillV1 request has been seen. The target is read before the push: with 2 such requests so
// far it waits for the 3rd, so an earlier screen's request cannot end the wait.
QZBillXQViewController* openBill(tour::Stage& st, const QString& contractId) {
  auto* vc = new QZBillXQViewController;
  vc->contract_id = contractId;
  vc->dic = *JsonValue::parse(R"({"prepay_flag":1})");
  const int loads = st.server().countFor(QStringLiteral("MePlanBillV1")) + 1;
  stackWith(st, vc, QStringLiteral("QZNewMybillViewController"));
  st.waitForRequests(QStringLiteral("MePlanBillV1"), loads);
  return vc;
}

// Bills list with the server's default contracts, then with none. The empty answer is set before
// "bbb" is posted, and the scene waits for the second MeContractBillV1 request, so the "empty"
// shot follows the refetch that gets it.
const tour::Scene billsList(QStringLiteral("QZNewMybillViewController"), {}, [](tour::Stage& st) {
  loginZhang(st);
  stackWith(st, new QZNewMybillViewController, QStringLiteral("QZMineViewController"));
  st.waitForRequests(QStringLiteral("MeContractBillV1"));
  st.shot(QStringLiteral("contracts"));
  st.server().answerJson(QStringLiteral("MeContractBillV1"), R"({"result":0,"bills":[]})", 1);
  NotificationCenter::defaultCenter().post(QStringLiteral("bbb"));
  st.waitForRequests(QStringLiteral("MeContractBillV1"), 2);
  st.shot(QStringLiteral("empty"));
});

// Contract 2025030100123 through a repayment: a box ticked, the panel from Tbtn, a payment the kit
// reports as paid, and the reload after "sssss". Three more contracts then show the row states
// their shots name.
const tour::Scene billDetails(QStringLiteral("QZBillXQViewController"), {}, [](tour::Stage& st) {
  loginZhang(st);
  auto* vc = openBill(st, QStringLiteral("2025030100123"));
  st.shot(QStringLiteral("required"));
  // cellForRow may give null; the tap is then skipped but the shot is still taken.
  if (auto* c = vc->tableView->cellForRow({0, 3})) st.tap(c->button(1005));
  st.shot(QStringLiteral("ticked"));
  st.tap(vc->Tbtn);
  st.shot(QStringLiteral("choice-panel"));
  vc->x();
  // The ticked instalment is paid in the kit: reloaded, it is repaid and has no box.
  paymentkit::queueOutcome(paymentkit::Outcome::paid());
  // Set by the result block and polled by waitUntil; both lambdas capture it by reference, which
  // holds because the wait returns within this scene.
  bool paid = false;
  auto* bridge = new LLPayment(vc);
  // The order for plan P1004 of the same contract is opened on the sandbox server and handed to
  // the bridge, with vc as the screen to present over.
  bridge->doPayment_resultBlock(
      vc,
      st.server().openPaymentOrder(QString::number(sandbox::kZhangId), QStringLiteral("2025030100123"),
                                   {QStringLiteral("P1004")}, false, QStringLiteral("6789")),
      [&paid](const QString&, const QString&) { paid = true; });
  st.waitUntil([&paid] { return paid; });
  // Drops any outcome still queued so it cannot answer a later payment in the tour.
  paymentkit::clearOutcomes();
  // Same count-then-wait as openBill, so the "submitted" shot shows the bill reloaded after
  // "sssss".
  const int loads = st.server().countFor(QStringLiteral("MePlanBillV1")) + 1;
  NotificationCenter::defaultCenter().post(QStringLiteral("sssss"));
  st.waitForRequests(QStringLiteral("MePlanBillV1"), loads);
  st.shot(QStringLiteral("submitted"));

  // On this contract the box is tapped on row 2, not row 3 as on the first.
  auto* optional = openBill(st, QStringLiteral("2024111500456"));
  if (auto* c = optional->tableView->cellForRow({0, 2})) st.tap(c->button(1005));
  st.shot(QStringLiteral("optional"));
  openBill(st, QStringLiteral("2024062000789"));
  st.shot(QStringLiteral("booked-A1"));
  openBill(st, QStringLiteral("2023120800321"));
  st.shot(QStringLiteral("processing-A4"));
});

// A long product name, four-digit days and seven-digit amounts: the largest
// figures a contract and its instalments bring.
QString longContract(const char* id, const char* overdue) {
  // Fills %1 with the contract id and %2 with is_overdue, in that order: longContract("91", "1")
  // gives contract_id "91" and is_overdue "1".
  return QStringLiteral(
             R"({"contract_id":"%1","contract_code":"HT20251231999","buz_name":"乐享分期家电数码购物专项分期",)"
             R"("is_overdue":"%2","overdue_day":"9999","overdue_fee":"9999999.99","current_tenor":"36",)"
             R"("tenor":"36","repay_date":"2025-12-31","amount":"9999999.99","deal_time":"2025-03-10",)"
             R"("prepay_flag":1})")
      .arg(QLatin1String(id), QLatin1String(overdue));
}

// Two contracts in one answer, the first overdue and the second not, so both row looks appear with
// the longest texts.
const tour::Scene billsListLargest(QStringLiteral("QZNewMybillViewController"),
                                   {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                                     loginZhang(st);
                                     // Set before the push because the screen requests
                                     // MeContractBillV1 as it appears; no count is given here,
                                     // unlike in billsList.
                                     st.server().answerJson(QStringLiteral("MeContractBillV1"),
                                                            QStringLiteral(R"({"result":0,"bills":[%1,%2]})")
                                                                .arg(longContract("91", "1"), longContract("92", "0"))
                                                                .toUtf8());
                                     stackWith(st, new QZNewMybillViewController,
                                               QStringLiteral("QZMineViewController"));
                                     st.waitForRequests(QStringLiteral("MeContractBillV1"));
                                     st.settle();
                                     st.shot(QStringLiteral("long-name-seven-digits"));
                                   });

// Contract 91 with five largest instalments, three of them ticked, shot scrolled back to the top.
const tour::Scene billDetailsLargest(
    QStringLiteral("QZBillXQViewController"), {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")},
    [](tour::Stage& st) {
      loginZhang(st);
      QStringList rows;
      // Month i+6 is padded to two digits: i = 1 gives P1 due 2025-07-30 with check_require 1, i =
      // 5 gives P5 due 2025-11-30 with check_require 0; only P1 and P2 have check_require 1.
      for (int i = 1; i <= 5; ++i)
        rows << QStringLiteral(R"({"plan_id":"P%1","status":"A2","current_payment":"9999999.99",)"
                               R"("payment_date":"2025-%2-30","is_overdue":"1","overdue":"9999",)"
                               R"("overdue_fee":"9999999.99","box_able":"1","check_require":"%3"})")
                    .arg(i)
                    .arg(i + 6, 2, 10, QLatin1Char('0'))
                    .arg(i <= 2 ? "1" : "0");
      // Answered before openBill so the screen's MePlanBillV1 request gets these rows, joined by
      // commas into the bills array.
      st.server().answerJson(
          QStringLiteral("MePlanBillV1"),
          QStringLiteral(R"({"result":0,"bill":{"amount":"9999999.99","buz_name":"乐享分期家电数码购物专项分期",)"
                         R"("deal_time":"2025-03-10","contract_code":"HT20251231999","status":"A0","repay_able":1,)"
                         R"("repay_flag":1,"direct_to":0,"bills":[%1]}})")
              .arg(rows.join(QLatin1Char(',')))
              .toUtf8());
      auto* vc = openBill(st, QStringLiteral("91"));
      st.settle();
      // Rows 2, 3 and 4 are ticked in turn; each is scrolled to the middle first so cellForRow,
      // which may give null, finds a cell on the small profiles.
      for (int row = 2; row < 5; ++row) {
        vc->tableView->scrollToRow({0, row}, TableView::ScrollPosition::Middle);
        if (auto* c = vc->tableView->cellForRow({0, row})) st.tap(c->button(1005));
      }
      vc->tableView->scrollToRow({0, 0}, TableView::ScrollPosition::Top);
      st.shot(QStringLiteral("largest-total"));
    });

// The holder and masked id come in dic; the bank list is awaited before a bank is picked, the card
// and phone typed and a code requested.
const tour::Scene addCard(QStringLiteral("QZZjbankCardViewController"),
                          {QStringLiteral("320x480@2"), QStringLiteral("320x568@2")}, [](tour::Stage& st) {
                            loginZhang(st);
                            auto* vc = new QZZjbankCardViewController;
                            vc->dic =
                                *JsonValue::parse(R"({"card_holder":"张伟","idcard_no_mask":"110105********4219"})");
                            stackWith(st, vc, QStringLiteral("QZMybankcardViewController"));
                            st.waitForRequests(QStringLiteral("BankList"));
                            st.shot(QStringLiteral("empty"));
                            st.tap(vc->selectButton);
                            vc->bankPicker->bankPicker()->customerSettle(3, 0);
                            st.shot(QStringLiteral("bank-picker"));
                            st.tap(vc->bankPicker->confirmButton());
                            st.type(vc->banCardF, QStringLiteral("6228480012345678903"));
                            st.type(vc->phoneF, QString(sandbox::kZhangMobile));
                            st.tap(vc->verifyBtn);
                            st.waitForRequests(QStringLiteral("Verify"));
                            st.advance(5000);
                            st.type(vc->verifyF, QString(sandbox::kSmsCode));
                            vc->bgBtnPressed();
                            st.shot(QStringLiteral("counting"));
                            st.tap(vc->phoneF);
                            st.shot(QStringLiteral("keyboard"));
                          });

// New-card screen with one card already in bankArr; the bank picker is confirmed as it opens and a
// card number typed before the "filled" shot.
const tour::Scene newCard(QStringLiteral("QZElsePayViewController"), {}, [](tour::Stage& st) {
  loginZhang(st);
  auto* vc = new QZElsePayViewController;
  vc->dic =
      *JsonValue::parse(R"({"card_holder":"张伟","card_holder_mask":"*伟","idcard_no_mask":"110105********4219"})");
  vc->bankArr = *JsonValue::parse(R"([{"card_no":"6222020200112345679"}])");
  stackWith(st, vc, QStringLiteral("QZOnlinebackViewController"));
  st.waitForRequests(QStringLiteral("BankList"));
  st.shot(QStringLiteral("empty"));
  st.tap(vc->selectButton);
  st.shot(QStringLiteral("bank-picker"));
  st.tap(vc->bankPicker->confirmButton());
  st.type(vc->bankCard, QStringLiteral("4392250012345673"));
  vc->bgBtnPressed();
  st.shot(QStringLiteral("filled"));
});

// Presents the payment kit for plan P1002 and shoots the order; no outcome is queued, and the
// empty result block ignores what comes back.
const tour::Scene paymentKit(QStringLiteral("PaymentKit"), {}, [](tour::Stage& st) {
  loginZhang(st);
  auto* screen = screens::create(QStringLiteral("QZOnlinebackViewController"));
  st.showInStack(screen);
  auto* bridge = new LLPayment(screen);
  bridge->doPayment_resultBlock(
      screen,
      st.server().openPaymentOrder(QString::number(sandbox::kZhangId), QStringLiteral("2025030100123"),
                                   {QStringLiteral("P1002")}, false, QStringLiteral("4567")),
      [](const QString&, const QString&) {});
  st.shot(QStringLiteral("order"));
  // presented() may be null, and the cancel is then skipped; settle lets the cancel take effect
  // before the scene ends.
  if (auto* kit = StandInPaymentController::presented()) kit->cancel();
  st.settle();
});

}  // namespace
