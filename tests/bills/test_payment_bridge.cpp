// The payment bridge and the stand-in payment kit: the message table, the
// payment texts that never start the kit, and the kit's single report.
#include "bills/repayment/LLPayment.h"
#include "core/BaseViewController.h"
#include "platform/kits/PaymentKit.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {

JsonValue dictOf(const char* json) { return json ? *JsonValue::parse(json) : JsonValue(); }

struct Report {
  int calls = 0;
  QString message, code;
};

QString paymentText(const QString& order = QStringLiteral("R0001")) {
  return QStringLiteral(R"({"payObject":{"order_no":"%1","amount":"1234.50","card_tail":"6789"}})").arg(order);
}

}  // namespace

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
    SCOPED_TRACE(testing::Message() << c.result << " " << (c.dict ? c.dict : "no dictionary"));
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
    EXPECT_EQ(bridge.paymentMessage, r.message);
  }
}

class PaymentKitTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    paymentkit::clearOutcomes();
    paymentkit::setNoticeAddress(server().baseUrl() + QStringLiteral("/kit/pay"));
    screen = new BaseViewController;
    showInStack(screen);
  }
  void TearDown() override {
    paymentkit::clearOutcomes();
    paymentkit::setNoticeAddress(QString());
    ScreenTest::TearDown();
  }
  LLPayment* start(const QString& text, Report& r) {
    auto* bridge = new LLPayment(screen);
    bridge->doPayment_resultBlock(screen, text, [&r](const QString& m, const QString& c) {
      ++r.calls;
      r.message = m;
      r.code = c;
    });
    return bridge;
  }
  BaseViewController* screen = nullptr;
};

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
  start(paymentText(QStringLiteral("R0042")), r);
  auto* kit = StandInPaymentController::presented();
  ASSERT_TRUE(kit);
  server().delayAnswer("kitpay", 150, 1);
  tap(kit->payButton());
  tap(kit->failButton());  // the payment is under way: ignored
  ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
  EXPECT_EQ(server().countFor("kitpay"), 1);
  EXPECT_EQ(server().requestsFor("kitpay").last().value("order_no"), "R0042");
  EXPECT_EQ(r.message, "支付成功");
  EXPECT_EQ(r.code, "0000");
  settle();
  EXPECT_EQ(r.calls, 1);
}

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
    start(paymentText(), r);
    EXPECT_EQ(paymentkit::queuedOutcomes(), 0);
    ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.code, QString::fromUtf8(c.code));
    EXPECT_EQ(server().countFor("kitpay"), c.notices);
  }
}

TEST_F(PaymentKitTest, NoticeTransportFailureIsAFailedPayment) {
  server().dropConnection("kitpay", 1);
  paymentkit::queueOutcome(paymentkit::Outcome::paid());
  Report r;
  start(paymentText(), r);
  ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
  EXPECT_EQ(r.message, "支付失败");
  EXPECT_EQ(r.code, "1002");
}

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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old);  // released
}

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
  start(server().openPaymentOrder(QString::number(sandbox::kZhangId), "2024111500456", {}, true, "0136"), r);
  ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
  EXPECT_EQ(server().planStatus("P2001"), "A3");
  EXPECT_EQ(server().planStatus("P2006"), "A4");
}
