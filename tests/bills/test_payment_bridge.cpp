// The payment bridge and the stand-in payment kit: the message table, the
// payment texts that never start the kit, the kit's single report, and what
// the kit reports when the answer to its notice does not say the order was
// taken.
#include "bills/repayment/LLPayment.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/statements/QZBillXQViewController.h"
#include "components/TradePasswordSheet.h"
#include "core/BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "platform/network/HttpClient.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/bills/BillsTest.h"
#include "tests/platform/local_responder.h"

using namespace lumo;

namespace {

// A nullptr gives a default JsonValue, standing for a result that comes with no dictionary.
JsonValue dictOf(const char* json) { return json ? *JsonValue::parse(json) : JsonValue(); }

// Holds what a result callback received. A null QString means that argument came without a value.
struct Report {
  int calls = 0;
  QString message, code;
};

// Builds payObject as a JSON object holding the order number, amount and card tail, the three
// values the kit screen shows.
QString paymentText(const QString& order = QStringLiteral("R0001")) {
  return QStringLiteral(R"({"payObject":{"order_no":"%1","amount":"1234.50","card_tail":"6789"}})").arg(order);
}

}  // namespace

// paymentEnd must call back exactly once per case. Message and code are checked for null
// separately, so "none" differs from an empty string. With result 0, result_pay is matched
// case-sensitively, so lowercase "success" gives no message. Results 1 and 2 use fixed texts,
// ignoring ret_msg. Result 4 uses ret_msg only. Results 5 and -1 give no message. ret_code passes
// through whenever present.
TEST(PaymentBridge, MessageTableAndCode) {
  struct Case {
    int result;
    const char* dict;
    const char* message;  // nullptr: none
    const char* code;     // nullptr: none
  } cases[] = {
      {0, R"({"result_pay":"SUCCESS","ret_code":"0000"})", "支付成功", "0000"},
      {0, R"({"result_pay":"PROCESSING","ret_code":"2008"})", "支付单处理中", "2008"},
      {0, R"({"result_pay":"FAILURE","ret_code":"1005"})", "支付单失败", "1005"},
      {0, R"({"result_pay":"REFUND"})", "支付单已退款", nullptr},
      {0, R"({"result_pay":"success","ret_code":"0000"})", nullptr, "0000"},
      {0, nullptr, nullptr, nullptr},
      {1, R"({"ret_code":"1001","ret_msg":"余额不足"})", "支付失败", "1001"},
      {1, nullptr, "支付失败", nullptr},
      {2, nullptr, "支付取消", nullptr},
      {2, R"({"ret_code":"0000"})", "支付取消", "0000"},
      {3, R"({})", "sdk初始化异常", nullptr},
      {4, R"({"ret_code":"3001","ret_msg":"卡号与户名不符"})", "卡号与户名不符", "3001"},
      {4, R"({"ret_code":"3001"})", nullptr, "3001"},
      {5, R"({"result_pay":"SUCCESS","ret_code":"0000"})", nullptr, "0000"},
      {-1, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.result << " " << (c.dict ? c.dict : "no dictionary"));
    LLPayment bridge;
    Report r;
    bridge.paymentResult = [&](const QString& m, const QString& code) {
      ++r.calls;
      r.message = m;
      r.code = code;
    };
    bridge.paymentEnd(c.result, dictOf(c.dict));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.message.isNull(), c.message == nullptr);
    if (c.message) {
      EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(r.code.isNull(), c.code == nullptr);
    if (c.code) {
      EXPECT_EQ(r.code, QString::fromUtf8(c.code));
    }
    // The bridge keeps the reported message, a null one included.
    EXPECT_EQ(bridge.paymentMessage, r.message);
  }
}

class PaymentKitTest : public ScreenTest {
 protected:
  // Queued outcomes are cleared so that none leaks in from another test. The kit's notice is
  // pointed at the sandbox's /kit/pay.
  void SetUp() override {
    ScreenTest::SetUp();
    paymentkit::clearOutcomes();
    paymentkit::setNoticeAddress(server().baseUrl() + QStringLiteral("/kit/pay"));
    screen = new BaseViewController;
    showInStack(screen);
  }
  // The timeout scale is restored here as well, because an ASSERT that fails mid-test returns
  // before the test's own reset.
  void TearDown() override {
    paymentkit::clearOutcomes();
    paymentkit::setNoticeAddress(QString());
    FormRequest::setTimeoutScaleForTests(1.0);
    ScreenTest::TearDown();
  }
  // The bridge is parented to the screen. The callback captures the Report by reference, so the
  // Report must outlive any report the kit makes.
  LLPayment* start(const QString& text, Report& r) {
    auto* bridge = new LLPayment(screen);
    bridge->doPayment_resultBlock(screen, text, [&r](const QString& m, const QString& c) {
      ++r.calls;
      r.message = m;
      r.code = c;
    });
    return bridge;
  }
  // A payment text of a real order of the sandbox: instalment P1004 of the overdue contract.
  QString openOrder(QString* orderNo = nullptr) {
    return server().openPaymentOrder(QString::number(sandbox::kZhangId), "2025030100123", {"P1004"}, false, "4567",
                                     orderNo);
  }
  BaseViewController* screen = nullptr;
};

// None of these texts carries payObject as an object: they are null or empty, not JSON, missing
// the key, a string holding JSON, an array, or a null value. Each is reported at once with 6001,
// no kit is made, and advancing the clock brings no second report.
TEST_F(PaymentKitTest, PaymentTextsWithoutTraderInformationNeverStartTheKit) {
  const QString texts[] = {QString(),
                           QString(""),
                           QStringLiteral("not json"),
                           QStringLiteral(R"({"order":1})"),
                           QStringLiteral(R"({"payObject":"{\"order_no\":\"R1\"}"})"),
                           QStringLiteral("[1,2]"),
                           QStringLiteral(R"({"payObject":null})")};
  for (const QString& t : texts) {
    SCOPED_TRACE(t.toStdString());
    Report r;
    auto* bridge = start(t, r);
    EXPECT_EQ(r.calls, 1);  // at once
    EXPECT_EQ(r.message, "支付参数为空，请检查");
    EXPECT_EQ(r.code, "6001");
    EXPECT_EQ(bridge->paymentStatus, "6001");
    EXPECT_FALSE(bridge->sdk);
    EXPECT_FALSE(StandInPaymentController::presented());
    advance(100);
    EXPECT_EQ(r.calls, 1);
  }
}

// Cancelling is reported only after the tap has returned and the kit has gone, with no code. Later
// presses on the dismissed kit and the passing of time add no report and send no notice.
TEST_F(PaymentKitTest, KitScreenShowsTheOrderAndReportsOnceAfterItHasGone) {
  Report r;
  auto* bridge = start(paymentText(), r);
  auto* kit = StandInPaymentController::presented();
  ASSERT_TRUE(kit);
  EXPECT_EQ(bridge->sdk, kit);
  ASSERT_TRUE(kit->kitView() && kit->kitView()->isVisible());
  EXPECT_TRUE(findLabel(kit->kitView(), QStringLiteral("订单号：R0001")));
  EXPECT_TRUE(findLabel(kit->kitView(), QStringLiteral("支付金额：￥1234.50")));
  EXPECT_TRUE(findLabel(kit->kitView(), QStringLiteral("支付银行卡：尾号6789")));
  tap(kit->cancelButton());
  EXPECT_EQ(r.calls, 0);  // not during the tap
  ASSERT_TRUE(waitUntil([&] { return r.calls > 0; }));
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.message, "支付取消");
  EXPECT_TRUE(r.code.isNull());
  EXPECT_FALSE(StandInPaymentController::presented());
  EXPECT_FALSE(kit->kitView() && kit->kitView()->isVisible());
  // Further presses and time change nothing.
  kit->pay();
  kit->fail();
  advance(2000);
  settle();
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(server().countFor("kitpay"), 0);
}

TEST_F(PaymentKitTest, PayingSendsTheProvidersNoticeBeforeReporting) {
  Report r;
  QString order;
  start(openOrder(&order), r);
  auto* kit = StandInPaymentController::presented();
  ASSERT_TRUE(kit);
  // Holds the sandbox's kitpay answer for 150 ms, so the fail tap lands while the payment is still
  // under way.
  server().delayAnswer("kitpay", 150, 1);
  tap(kit->payButton());
  tap(kit->failButton());  // the payment is under way: ignored
  ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
  EXPECT_EQ(server().countFor("kitpay"), 1);
  // The notice carries the order number of the order that was paid.
  EXPECT_EQ(server().requestsFor("kitpay").last().value("order_no"), order);
  EXPECT_EQ(r.message, "支付成功");
  EXPECT_EQ(r.code, "0000");
  settle();
  EXPECT_EQ(r.calls, 1);
}

// A queued outcome is consumed as the kit starts, as the zero count right after start shows, so no
// button is pressed. Only a paid outcome sends a notice.
TEST_F(PaymentKitTest, QueuedOutcomesInsteadOfButtons) {
  struct Case {
    paymentkit::Outcome outcome;
    const char* message;
    const char* code;
    int notices;
  } cases[] = {
      {paymentkit::Outcome::paid(), "支付成功", "0000", 1},
      {paymentkit::Outcome::failed(), "支付失败", "1001", 0},
      {{0, dictOf(R"({"result_pay":"PROCESSING","ret_code":"2008"})")}, "支付单处理中", "2008", 0},
      {{4, dictOf(R"({"ret_code":"3001","ret_msg":"超过单笔限额"})")}, "超过单笔限额", "3001", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    server().clearRequests();
    paymentkit::queueOutcome(c.outcome);
    Report r;
    start(openOrder(), r);
    EXPECT_EQ(paymentkit::queuedOutcomes(), 0);
    ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.code, QString::fromUtf8(c.code));
    EXPECT_EQ(server().countFor("kitpay"), c.notices);
  }
}

// The notice counts as delivered only on the server's own answer naming the
// order; a refusal is a failed payment; whatever else comes (or nothing) leaves
// the payment processing, whether the server recorded it or not.
TEST_F(PaymentKitTest, TheNoticeCountsOnlyOnAnAnswerThatSaysTheOrderWasTaken) {
  using lumo::testing::Answer;
  // Sandbox sends the notice to the sandbox server. Gateway sends it to a local responder that
  // answers by itself, so the sandbox never sees it.
  enum class Route { Sandbox, Gateway };
  struct Case {
    const char* name;
    Route route;
    std::function<void(sandbox::SandboxServer&)> arrange;  // the sandbox's behaviour
    Answer gateway;                                        // the gateway's answer (Route::Gateway)
    const char* message;
    const char* code;
    const char* planStatus;  // P1004 afterwards: whether the server recorded the payment
  } cases[] = {
      {"readable success", Route::Sandbox, {}, {}, "支付成功", "0000", "A3"},
      {"held past the time-out, recorded",
       Route::Sandbox,
       [](sandbox::SandboxServer& s) { s.delayAnswer("kitpay", 2500, 1); },
       {},
       "支付单处理中",
       "2001",
       "A3"},
      {"connection lost",
       Route::Sandbox,
       [](sandbox::SandboxServer& s) { s.dropConnection("kitpay", 1); },
       {},
       "支付单处理中",
       "2001",
       "A0"},
      {"gateway 502 page",
       Route::Sandbox,
       [](sandbox::SandboxServer& s) { s.answerNonJson("kitpay", 1); },
       {},
       "支付单处理中",
       "2001",
       "A0"},
      {"503 from a gateway that never forwards",
       Route::Gateway,
       {},
       Answer::withStatus(503, "<html><body><h1>503 Service Temporarily Unavailable</h1></body></html>"),
       "支付单处理中",
       "2001",
       "A0"},
      {"503 with a success body",
       Route::Gateway,
       {},
       Answer::withStatus(503, R"({"result":0,"message":"成功","order_no":"%1"})"),
       "支付单处理中",
       "2001",
       "A0"},
      {"cut body",
       Route::Gateway,
       {},
       Answer::ok(R"({"result":0,"message":"成)", "application/json"),
       "支付单处理中",
       "2001",
       "A0"},
      {"empty body", Route::Gateway, {}, Answer::ok("", "application/json"), "支付单处理中", "2001", "A0"},
      {"an answer that names no order",
       Route::Gateway,
       {},
       Answer::ok(R"({"result":0,"message":"成功"})", "application/json"),
       "支付单处理中",
       "2001",
       "A0"},
      {"an answer for another order",
       Route::Gateway,
       {},
       Answer::ok(R"({"result":0,"message":"成功","order_no":"R999999"})", "application/json"),
       "支付单处理中",
       "2001",
       "A0"},
      {"result as text",
       Route::Gateway,
       {},
       Answer::ok(R"({"result":"0","message":"成功","order_no":"%1"})", "application/json"),
       "支付单处理中",
       "2001",
       "A0"},
      {"refused",
       Route::Gateway,
       {},
       Answer::ok(R"({"result":1,"message":"订单不存在"})", "application/json"),
       "支付失败",
       "1003",
       "A0"},
  };
  // Shrinks the notice's time-out so that the 2500 ms hold outlasts it. In that case the kit gives
  // up while the sandbox still records the payment.
  FormRequest::setTimeoutScaleForTests(0.1);  // 10 s -> 1 s
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh sandbox state with P1004 unpaid, no overrides and no recorded
    // requests.
    server().resetState();
    server().clearOverrides();
    server().clearRequests();
    QString order;
    const QString text = openOrder(&order);
    Answer gatewayAnswer = c.gateway;
    // Puts this case's order into %1, so the 503 and text-result cases do name the right order.
    // Only their status or type can then explain the Unknown outcome.
    gatewayAnswer.body.replace("%1", order.toUtf8());
    lumo::testing::LocalResponder gateway([&](const lumo::testing::ReceivedRequest&) { return gatewayAnswer; });
    paymentkit::setNoticeAddress(c.route == Route::Gateway ? gateway.url("/kit/pay")
                                                           : server().baseUrl() + QStringLiteral("/kit/pay"));
    if (c.arrange) c.arrange(server());
    Report r;
    start(text, r);
    auto* kit = StandInPaymentController::presented();
    ASSERT_TRUE(kit);
    tap(kit->payButton());
    ASSERT_TRUE(waitUntil([&] { return r.calls > 0; }));
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.code, QString::fromUtf8(c.code));
    EXPECT_FALSE(kit->kitView() && kit->kitView()->isVisible());
    // Exactly one notice reaches the chosen route: the kit does not retry.
    EXPECT_EQ(c.route == Route::Gateway ? gateway.requests().size() : server().countFor("kitpay"), 1);
    if (c.route == Route::Gateway) {
      EXPECT_EQ(server().countFor("kitpay"), 0);  // nothing reached the server
    }
    // Waits for held answers to be released, so the delayed case has recorded its payment (A3)
    // before the plan status is read.
    ASSERT_TRUE(waitUntil([&] { return server().heldAnswers() == 0; }));
    EXPECT_EQ(server().planStatus("P1004"), QString::fromLatin1(c.planStatus));
    settle();
    EXPECT_EQ(r.calls, 1);
  }
  FormRequest::setTimeoutScaleForTests(1.0);
}

// Acknowledged requires status 200, a JSON object, an integer result of 0 and an order_no equal to
// the expected one. On 200, a non-zero integer result is Refused, with the answer's message or an
// empty one. Everything else is Unknown, including 0.0, "0", a null result, another or a null
// order, arrays, HTML, 201, 500 and no answer.
TEST(PaymentKitNotice, VerdictOfAnAnswer) {
  using V = paymentkit::NoticeVerdict;
  struct Case {
    int status;
    const char* body;
    V verdict;
    const char* message;
  } cases[] = {
      {200, R"({"result":0,"message":"成功","order_no":"R000007"})", V::Acknowledged, ""},
      {200, R"({"order_no":"R000007","result":0})", V::Acknowledged, ""},
      {200, R"({"result":1,"message":"订单不存在"})", V::Refused, "订单不存在"},
      {200, R"({"result":-3})", V::Refused, ""},
      {200, R"({"result":0,"order_no":"R000008"})", V::Unknown, ""},
      {200, R"({"result":0,"order_no":null})", V::Unknown, ""},
      {200, R"({"result":0.0,"order_no":"R000007"})", V::Unknown, ""},
      {200, R"({"result":"0","order_no":"R000007"})", V::Unknown, ""},
      {200, R"({"result":null,"order_no":"R000007"})", V::Unknown, ""},
      {200, R"([{"result":0,"order_no":"R000007"}])", V::Unknown, ""},
      {200, "<html>ok</html>", V::Unknown, ""},
      {201, R"({"result":0,"order_no":"R000007"})", V::Unknown, ""},
      {500, R"({"result":1,"message":"busy"})", V::Unknown, ""},
      {0, "", V::Unknown, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << c.body);
    QString message;
    EXPECT_EQ(paymentkit::noticeVerdict(c.status, c.body, "R000007", &message), c.verdict);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
  }
}

// A second payment on the same bridge replaces the first kit. The first callback never runs, and
// the fail button reports 1001 to the second.
TEST_F(PaymentKitTest, ANewPaymentReplacesTheEarlierKitWhichReportsNothing) {
  Report first, second;
  auto* bridge = new LLPayment(screen);
  bridge->doPayment_resultBlock(screen, paymentText(QStringLiteral("R1")),
                                [&](const QString&, const QString&) { ++first.calls; });
  QPointer<StandInPaymentController> old = StandInPaymentController::presented();
  ASSERT_TRUE(old);
  bridge->doPayment_resultBlock(screen, paymentText(QStringLiteral("R2")), [&](const QString& m, const QString& c) {
    ++second.calls;
    second.message = m;
    second.code = c;
  });
  auto* kit = StandInPaymentController::presented();
  ASSERT_TRUE(kit && kit != old);
  tap(kit->failButton());
  settle();
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.code, "1001");
  // The old kit is freed by a deferred delete, which this flushes so that the QPointer clears.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old);  // released
}

// Cancelling leaves P1004 at A0 and paying moves it to A3. P1005 of the same contract stays A0
// both times. traderInfoOf reads payObject back with the order number the sandbox gave.
TEST_F(PaymentKitTest, OnlyAPaidOrderMarksItsInstalmentsRepaid) {
  struct Case {
    paymentkit::Outcome outcome;
    const char* status;
  } cases[] = {{paymentkit::Outcome::cancelled(), "A0"}, {paymentkit::Outcome::paid(), "A3"}};
  for (const auto& c : cases) {
    QString order;
    const QString text = server().openPaymentOrder(QString::number(sandbox::kZhangId), "2025030100123", {"P1004"},
                                                   false, "4567", &order);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(LLPayment::traderInfoOf(text)["order_no"].toText(), order);
    paymentkit::queueOutcome(c.outcome);
    Report r;
    start(text, r);
    ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
    EXPECT_EQ(server().planStatus("P1004"), QString::fromLatin1(c.status));
    EXPECT_EQ(server().planStatus("P1005"), "A0");
  }
  // A paid settlement leaves every unpaid instalment processing.
  paymentkit::queueOutcome(paymentkit::Outcome::paid());
  Report r;
  // A settlement of the whole contract, passing no plan ids and true, is paid and then checked
  // against P2001 and P2006.
  start(server().openPaymentOrder(QString::number(sandbox::kZhangId), "2024111500456", {}, true, "0136"), r);
  ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
  EXPECT_EQ(server().planStatus("P2001"), "A3");
  EXPECT_EQ(server().planStatus("P2006"), "A4");
}

// The online repayment against a notice that is answered, held past the
// time-out while the server records the payment, answered 503 by a gateway
// that never reaches the server, or answered with a body that cannot be read:
// only the answer that says so is paid; the others show "支付单处理中", report
// the kit's own code (never "0000"), stay, and the bill details load the bill
// again when the customer goes back to them.
class PaymentOutcomeOnScreenTest : public BillsTest {
 protected:
  // The kit settings and timeout scale are reset here too, since an ASSERT that fails mid-test
  // skips the test's own restore.
  void TearDown() override {
    paymentkit::clearOutcomes();
    paymentkit::setNoticeAddress(QString());
    FormRequest::setTimeoutScaleForTests(1.0);
    BillsTest::TearDown();
  }
};

// Each case walks the whole path from the bill details to the kit, then checks what the server
// recorded, what CallBack reported and how the screens return.
TEST_F(PaymentOutcomeOnScreenTest, OnlyAnAnsweredNoticeIsPaidAndAnUnknownOneReloadsTheBillOnReturn) {
  using lumo::testing::Answer;
  struct Case {
    const char* name;
    bool viaGateway;
    std::function<void(sandbox::SandboxServer&)> arrange;
    Answer gateway;
    bool paid;      // the screen takes it as paid
    bool recorded;  // the server has the instalments repaid
  } cases[] = {
      {"answered", false, {}, {}, true, true},
      {"held past the time-out",
       false,
       [](sandbox::SandboxServer& s) { s.delayAnswer("kitpay", 2500, 1); },
       {},
       false,
       true},
      {"503 from a gateway",
       true,
       {},
       Answer::withStatus(503, "<html><h1>503 Service Unavailable</h1></html>"),
       false,
       false},
      {"unreadable body", true, {}, Answer::ok(R"({"result":0,"mess)", "application/json"), false, false},
  };
  const QString contract = QStringLiteral("2025030100123");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().resetState();
    server().clearOverrides();
    server().clearRequests();
    // The responder answers every request with the case's answer; it is used only when viaGateway
    // routes the notice to it.
    lumo::testing::LocalResponder gateway([&](const lumo::testing::ReceivedRequest&) { return c.gateway; });
    paymentkit::setNoticeAddress(c.viaGateway ? gateway.url("/kit/pay")
                                              : server().baseUrl() + QStringLiteral("/kit/pay"));

    // 我的账单 -> the contract -> 立即还款 (its required instalments) -> 确认还款 -> the password.
    nav = showInStack(stackScreen(QStringLiteral("QZNewMybillViewController")));
    // Details sit above the bill list and load the plan once before repaying.
    auto* details = new QZBillXQViewController;
    details->contract_id = contract;
    nav->pushViewController(details, false);
    ASSERT_TRUE(waitForRequests("MePlanBillV1", 1));
    settle();
    tap(details->repayBtn);
    ASSERT_TRUE(waitForRequests("RepaymentInto"));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<QZOnlinebackViewController*>(nav->topViewController()); }));
    auto* vc = dynamic_cast<QZOnlinebackViewController*>(nav->topViewController());
    // The advances let the push and the sheet's opening run their timed steps before the next tap.
    advance(400);
    tap(vc->surebtn);
    advance(300);
    ASSERT_TRUE(vc->sheet->isOpen());
    keys(sandbox::kTradePassword);
    ASSERT_TRUE(waitForRequests("Repayment"));
    ASSERT_TRUE(waitUntil([&] { return vc->sheet->tickLayer() != nullptr; }));
    // The Repayment request's plan ids must include P1002, which is checked later in the details.
    // Their statuses are recorded first, so that an unrecorded case can compare each plan with its
    // own earlier status.
    const QStringList plans = server().requestsFor("Repayment").last().value("plan_ids").split(',');
    ASSERT_TRUE(plans.contains("P1002"));
    QStringList before;
    for (const QString& id : plans) before << server().planStatus(id);
    ASSERT_FALSE(before.contains("A3"));
    // Lets the tick finish and the kit appear.
    advance(700);
    advance(300);
    auto* kit = StandInPaymentController::presented();
    ASSERT_TRUE(kit);

    // Counts "sssss" posts. The local QObject ties the observer to this iteration.
    int returned = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, "sssss", [&](const Notification&) { ++returned; });
    if (c.arrange) c.arrange(server());
    // The scale applies only to the notice. It is restored once CallBack is sent, so later loads
    // use their normal time-outs.
    FormRequest::setTimeoutScaleForTests(0.1);  // the notice's 10 s -> 1 s
    tap(kit->payButton());
    ASSERT_TRUE(waitForRequests("CallBack"));
    FormRequest::setTimeoutScaleForTests(1.0);
    // CallBack reports 0000 only when the notice was answered, 2001 otherwise, always for the
    // screen's own order.
    EXPECT_EQ(lastField("CallBack", "ret_code"), c.paid ? "0000" : "2001");
    EXPECT_EQ(lastField("CallBack", "order_no"), vc->order_no);
    EXPECT_FALSE(toasts().contains("支付失败"));
    EXPECT_EQ(toasts().contains("支付单处理中"), !c.paid);
    if (c.viaGateway) {
      EXPECT_EQ(gateway.requests().size(), 1);
      EXPECT_EQ(server().countFor("kitpay"), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return server().heldAnswers() == 0; }));
    for (int i = 0; i < plans.size(); ++i)
      EXPECT_EQ(server().planStatus(plans[i]), c.recorded ? "A3" : before[i]) << plans[i].toStdString();

    // Counts loads before the clock moves. When paid, the screen posts once, pops to the details,
    // reloads them and shows the dialog. When not paid, it stays until the back button, which
    // reloads once and shows no dialog.
    const int loads = server().countFor("MePlanBillV1");
    advance(1400);
    if (c.paid) {
      EXPECT_EQ(returned, 1);
      ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == details; }));
      ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
      EXPECT_TRUE(findLabel(details->myAlertView, "还款申请提交成功，正在为您处理"));
    } else {
      // Not paid as far as the screen knows: it stays, with no return and no dialog.
      EXPECT_EQ(returned, 0);
      EXPECT_EQ(nav->topViewController(), vc);
      EXPECT_EQ(server().countFor("MePlanBillV1"), loads);
      tap(vc->leftButton);
      ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == details; }));
      ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
      settle();
      EXPECT_FALSE(details->myAlertView);
    }
    // The bill shows what the server keeps.
    int row = -1;
    // Finds P1002 in the reloaded details. Its status label shows repaid exactly when the server
    // recorded the payment.
    for (int i = 0; i < int(details->dataArr.size()); ++i)
      if (details->dataArr.at(i)["plan_id"].toText() == "P1002") row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(details->tableView, row)->label(1004)->text() == "已还款", c.recorded);
    // Later showings load nothing more.
    const int after = server().countFor("MePlanBillV1");
    auto* cover = new BaseViewController;
    nav->pushViewController(cover, false);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(server().countFor("MePlanBillV1"), after);
  }
}
