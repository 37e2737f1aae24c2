// The bill details and the online repayment on the server's refusals of what
// cannot be paid: a contract with a booked withholding, an instalment repaid
// or being processed. Each shows the server's own text in the alert, and no
// payment starts.
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/statements/QZBillXQViewController.h"
#include "components/TradePasswordSheet.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/AlertView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/bills/BillsTest.h"

using namespace lumo;

namespace {
const QString kBooked = QStringLiteral("2024062000789");   // a withholding is booked
const QString kOverdue = QStringLiteral("2025030100123");  // P1001 repaid, P1006 processing
}  // namespace

class PaymentRefusalTest : public BillsTest {
 protected:
  QZBillXQViewController* openBill(const QString& contractId) {
    nav = showInStack(stackScreen(QStringLiteral("QZNewMybillViewController")));
    auto* details = new QZBillXQViewController;
    details->contract_id = contractId;
    nav->pushViewController(details, false);
    EXPECT_TRUE(waitForRequests("MePlanBillV1", server().countFor("MePlanBillV1")));
    settle();
    return details;
  }
};

TEST_F(PaymentRefusalTest, TheBillDetailsShowTheRefusalOfASettlement) {
  // The bill was loaded before the withholding showed on it: the settlement is
  // asked for, and refused.
  auto* details = openBill(kBooked);
  const int before = server().countFor("RepaymentInto");
  details->firstbtn();
  ASSERT_TRUE(waitForRequests("RepaymentInto", before + 1));
  EXPECT_EQ(server().requestsFor("RepaymentInto").last().value("repay_method"), "A1");
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->title(), "提示");
  EXPECT_EQ(topAlert()->message(), "您已预约银行代扣，暂不能在线还款");
  EXPECT_EQ(nav->topViewController(), details);
}

TEST_F(PaymentRefusalTest, TheOnlineRepaymentShowsTheRefusalAndStartsNoPayment) {
  struct Case {
    const char* name;
    QString contract;
    int listType;
    const char* planId;
    const char* message;
  } cases[] = {
      {"settling a booked contract", kBooked, 1, "", "您已预约银行代扣，暂不能在线还款"},
      {"an instalment of a booked contract", kBooked, 0, "P3010", "您已预约银行代扣，暂不能在线还款"},
      {"a repaid instalment", kOverdue, 0, "P1001", "所选账单已还款，请勿重复还款"},
      {"an instalment being processed", kOverdue, 0, "P1006", "所选账单正在处理中，请勿重复还款"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    openBill(c.contract);
    auto* vc = new QZOnlinebackViewController;
    vc->listType = c.listType;
    vc->isAllrepay = c.listType != 0;
    vc->planId = QString::fromLatin1(c.planId);
    vc->contract_id = c.contract;
    vc->IntoDic = *JsonValue::parse(R"({"pay_on":true,"amount":"900.00","bank_name":"招商银行","card_no_4":"2468",
                                        "id":"3002","idcard_no":"110105198806054219","mobile":"13800138000"})");
    nav->pushViewController(vc, false);
    settle();
    advance(400);
    tap(vc->surebtn);
    advance(300);
    ASSERT_TRUE(vc->sheet->isOpen());
    keys(sandbox::kTradePassword);
    ASSERT_TRUE(waitForRequests("Repayment"));
    ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QString::fromUtf8(c.message));
    advance(1000);
    settle();
    EXPECT_FALSE(StandInPaymentController::presented());
    EXPECT_EQ(server().countFor("CallBack"), 0);
    EXPECT_EQ(server().countFor("kitpay"), 0);
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_TRUE(vc->order_no.isEmpty());
    tap(topAlert()->button(0));
    settle();
  }
}
