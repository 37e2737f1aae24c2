// The trade-password sheet on its booking host: the six-character filter and
// the dots, the order one second after the sixth character (and never after a
// close), the ring and the tick on the clock, the -25 dialog, other failures,
// the transport failure beneath the panel, and "name" on every live host.
#include <QClipboard>
#include <QGuiApplication>

#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "core/SSWaitView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "tests/loans/BookingFixture.h"

using namespace lumo;

class SheetTest : public BookingTest {
 protected:
  void SetUp() override {
    BookingTest::SetUp();
    loginAs(kCustomer);
    b = openPushed({.isPOS = true});
    chooseAreaAndDate(b, 0, 3);
    sheet = confirmToSheet(b);
    ASSERT_TRUE(sheet);
  }
  QZZaqorderViewController* b = nullptr;
  TradePasswordSheet* sheet = nullptr;
};

TEST_F(SheetTest, TheHiddenFieldTakesSixCharactersAndShowsADotEach) {
  EXPECT_TRUE(sheet->tradepassFeild->isFirstResponder());
  EXPECT_EQ(sheet->tradepassView->frame(), QRectF(QPointF(0, 0), screen::bounds()));
  EXPECT_EQ(sheet->shownDotCount(), 0);
  keys("12");
  EXPECT_EQ(sheet->shownDotCount(), 2);
  EXPECT_FALSE(sheet->image2->isHidden());
  EXPECT_TRUE(sheet->image3->isHidden());
  backspace();
  EXPECT_EQ(sheet->shownDotCount(), 1);
  backspace();
  backspace();  // deleting in an empty field changes nothing
  EXPECT_EQ(sheet->shownDotCount(), 0);
  // A paste that would pass six characters is refused whole; one that fits goes in.
  paste("1234567");
  EXPECT_EQ(sheet->typedText(), "");
  paste("9876");
  EXPECT_EQ(sheet->typedText(), "9876");
  keys("54");
  EXPECT_EQ(sheet->shownDotCount(), 6);
  EXPECT_FALSE(sheet->tradepassFeild->isFirstResponder());  // checking: the keyboard went
  // A seventh character cannot be typed, also with the keyboard brought back.
  tap(sheet->keyboardButton);
  keys("3");
  EXPECT_EQ(sheet->typedText(), "987654");
}

TEST_F(SheetTest, TheOrderGoesOneSecondAfterTheSixthCharacterAndTheRingTurnsMeanwhile) {
  keys(kTrade);
  EXPECT_TRUE(sheet->isChecking());
  EXPECT_EQ(sheet->tishilabel->text(), "正在校验...");
  ASSERT_TRUE(sheet->ringLayer());
  EXPECT_EQ(sheet->ringLayer()->strokeEnd, 0.8);
  EXPECT_EQ(sheet->ringLayer()->lineCap, Qt::SquareCap);
  EXPECT_EQ(sheet->succeedView->animationKeys(), QStringList{TradePasswordSheet::kRotateKey});
  advance(250);
  EXPECT_NEAR(sheet->succeedView->rotation(), M_PI / 2, 0.2);
  advance(749);
  settle();
  EXPECT_EQ(server().countFor("ZaqEOrder"), 0);
  EXPECT_FALSE(SSWaitView::findIn(b->view()));  // the ring stands in for the overlay
  advance(1);
  ASSERT_TRUE(waitForRequests("ZaqEOrder"));
  // Success: the circle and the tick draw themselves in 0.5 s.
  ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; }));
  EXPECT_FALSE(sheet->succeedView->hasAnimation(TradePasswordSheet::kRotateKey));
  EXPECT_EQ(sheet->tishilabel->text(), "预约成功");
  EXPECT_EQ(sheet->succeedView->sublayers().size(), 2u);
  advance(200);
  EXPECT_NEAR(sheet->succeedView->presentedStrokeEnd(sheet->tickLayer()), 0.4, 0.05);
  EXPECT_NEAR(sheet->succeedView->presentedStrokeEnd(sheet->circleLayer()), 0.4, 0.05);
  advance(400);
  EXPECT_EQ(sheet->succeedView->presentedStrokeEnd(sheet->tickLayer()), 1.0);
  EXPECT_TRUE(sheet->isOpen());
  advance(100);  // 0.7 s after the tick
  EXPECT_FALSE(sheet->isOpen());
  EXPECT_TRUE(sheet->succeedView->sublayers().empty());
  EXPECT_EQ(sheet->typedText(), "");
  EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZMyapplyViewController"));
}

TEST_F(SheetTest, ClosingOrLeavingBeforeTheSecondSendsNothing) {
  keys(kTrade);
  advance(500);
  tap(sheet->closeButton);
  EXPECT_FALSE(sheet->isOpen());
  EXPECT_EQ(sheet->typedText(), "");
  advance(5000);
  settle();
  EXPECT_EQ(server().countFor("ZaqEOrder"), 0);
  // Open again and leave the screen during the wait.
  b->promptBtnHandler();
  keys(kTrade);
  nav->pushViewController(new NamedScreen("QZOtherViewController", QString()), false);
  advance(5000);
  settle();
  EXPECT_EQ(server().countFor("ZaqEOrder"), 0);
  // And a screen that is gone sends nothing either.
  nav->popViewControllerAnimated(false);
  b->promptBtnHandler();
  keys(kTrade);
  nav->popToRootViewControllerAnimated(false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  advance(5000);
  settle();
  EXPECT_EQ(server().countFor("ZaqEOrder"), 0);
}

TEST_F(SheetTest, TheEntryTakesDigitsOnly) {
  keys("abcdef");
  paste("12345a");
  EXPECT_EQ(sheet->typedText(), "");
  EXPECT_EQ(sheet->shownDotCount(), 0);
  keys("1x2y3456");
  EXPECT_EQ(sheet->typedText(), kTrade);
  advance(1000);
  ASSERT_TRUE(waitForRequests("ZaqEOrder"));
  EXPECT_EQ(lastField("ZaqEOrder", "buypassword"), GloablConfig::md5(kTrade));
}

TEST_F(SheetTest, TheSentEntryStaysAsSentUntilTheSheetOpensAgain) {
  server().delayAnswer("ZaqEOrder", 300, 1);
  keys(kTrade);
  advance(1000);
  ASSERT_TRUE(waitForRequests("ZaqEOrder"));
  // The keyboard back, the last digit typed again: no second order.
  tap(sheet->keyboardButton);
  backspace();
  keys("6");
  EXPECT_EQ(sheet->typedText(), kTrade);
  advance(1000);
  ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; }));
  EXPECT_EQ(server().countFor("ZaqEOrder"), 1);
  EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
}

TEST_F(SheetTest, WithoutNetworkAtTheSixthCharacterNothingIsSent) {
  Reachability::forceStatus(0);
  keys(kTrade);
  EXPECT_TRUE(toasts().contains("请连接网络"));
  EXPECT_EQ(sheet->shownDotCount(), 6);
  EXPECT_TRUE(sheet->isOpen());
  EXPECT_FALSE(sheet->isChecking());
  advance(3000);
  settle();
  EXPECT_EQ(server().countFor("ZaqEOrder"), 0);
  // The next edit tries again.
  Reachability::forceStatus(2);
  backspace();
  keys("6");
  advance(1000);
  EXPECT_TRUE(waitForRequests("ZaqEOrder"));
}

TEST_F(SheetTest, AWrongPasswordAsksToRetryOrReset) {
  keys("000000");
  advance(1000);
  ASSERT_TRUE(waitForRequests("ZaqEOrder"));
  ASSERT_TRUE(waitUntil([&] { return bool(b->myAlertView); }));
  EXPECT_FALSE(sheet->isOpen());
  EXPECT_TRUE(sheet->succeedView->sublayers().empty());
  EXPECT_TRUE(sheet->succeedView->animationKeys().isEmpty());
  EXPECT_EQ(sheet->biaozhi, 1);
  EXPECT_TRUE(findLabel(b->myAlertView, "交易密码错误请重试"));
  EXPECT_EQ(sheet->tishilabel->text(), "交易密码错误");
  // 重试: the sheet again, empty, with the keyboard and the server's message.
  tap(findButton(b->myAlertView, "重试"));
  EXPECT_TRUE(sheet->isOpen());
  EXPECT_EQ(sheet->typedText(), "");
  EXPECT_TRUE(sheet->tradepassFeild->isFirstResponder());
  EXPECT_EQ(sheet->tishilabel->text(), "交易密码错误");
  keys("111111");
  advance(1000);
  ASSERT_TRUE(waitForRequests("ZaqEOrder", 2));
  ASSERT_TRUE(waitUntil([&] { return bool(b->myAlertView); }));
  // 忘记密码: the reset screen.
  tap(findButton(b->myAlertView, "忘记密码"));
  EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZRestpasswordViewController"));
  EXPECT_TRUE(sandbox::loans::bookings(server()).isEmpty());
}

TEST_F(SheetTest, OtherFailuresCloseTheSheetAndATransportFailureKeepsItBeneathThePanel) {
  server().failWith("ZaqEOrder", 3, "该区域暂不支持预约", 1);
  keys(kTrade);
  advance(1000);
  ASSERT_TRUE(waitUntil([&] { return topAlert(); }));
  EXPECT_EQ(topAlert()->title(), "提示");
  EXPECT_EQ(topAlert()->message(), "该区域暂不支持预约");
  EXPECT_FALSE(sheet->isOpen());
  EXPECT_FALSE(sheet->tradepassFeild->isFirstResponder());
  topAlert()->clickButton(0);

  b->promptBtnHandler();
  server().dropConnection("ZaqEOrder", 1);
  keys(kTrade);
  advance(1000);
  ASSERT_TRUE(waitUntil([&] { return bool(b->requestErrorView); }));
  EXPECT_TRUE(sheet->isOpen());
  EXPECT_TRUE(sheet->succeedView->hasAnimation(TradePasswordSheet::kRotateKey));
  EXPECT_EQ(sheet->typedText(), kTrade);
  tap(b->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("ZaqEOrder", 3));
  EXPECT_EQ(server().requestsFor("ZaqEOrder").last().value("buypassword"), GloablConfig::md5(kTrade));
  ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; }));

  // An answer that is not JSON: the ring keeps turning until the customer closes.
  advance(700);
  nav->popToViewController(b, false);
  ASSERT_TRUE(waitForRequests("BusinessArea", 2));
  b->promptBtnHandler();
  server().answerNonJson("ZaqEOrder", 1);
  keys(kTrade);
  advance(1000);
  ASSERT_TRUE(waitForRequests("ZaqEOrder", 4));
  EXPECT_TRUE(sheet->isOpen());
  EXPECT_TRUE(sheet->succeedView->hasAnimation(TradePasswordSheet::kRotateKey));
  EXPECT_FALSE(topAlert());
}

TEST_F(SheetTest, NameReopensTheSheetOnEveryLiveHostWithTheKeyboardOnlyOnTheVisibleOne) {
  tap(sheet->closeButton);
  // A second host below a covering screen.
  auto* other = qobject_cast<QZZaqorderViewController*>(screens::create("QZZaqorderViewController"));
  other->isCAR = true;
  nav->pushViewController(other, false);
  ASSERT_TRUE(waitForRequests("BusinessArea", 2));
  nav->pushViewController(screens::create("QZPasswordViewController"), false);
  NotificationCenter::defaultCenter().post("name");
  EXPECT_TRUE(sheet->isOpen());
  EXPECT_TRUE(other->sheet->isOpen());
  EXPECT_FALSE(other->sheet->tradepassFeild->isFirstResponder());
  EXPECT_FALSE(sheet->tradepassFeild->isFirstResponder());
  nav->popViewControllerAnimated(false);
  EXPECT_TRUE(other->sheet->isOpen());
  EXPECT_EQ(other->sheet->typedText(), "");
  ASSERT_TRUE(waitForRequests("BusinessArea", 3));
  tap(other->sheet->keyboardButton);
  EXPECT_TRUE(other->sheet->tradepassFeild->isFirstResponder());
}

// The sheet on each of its hosts, open and waiting for the password.
class SheetHostsTest : public BookingTest {
 protected:
  enum class Kind { BookingTab, BookingPushed, OnlineRepayment, Withholding };
  struct Host {
    BaseViewController* screen = nullptr;
    TradePasswordSheet* sheet = nullptr;
    QString iface;
    qint64 wait = 0;  // from the sixth digit to the order
  };
  static constexpr const char* kContract = "2025030100123";

  void SetUp() override {
    BookingTest::SetUp();
    loginAs(kCustomer);
  }
  void TearDown() override {
    lumo::paymentkit::clearOutcomes();
    BookingTest::TearDown();
  }

  // A fresh program for the next case.
  void restart() {
    stop();
    ASSERT_TRUE(start());
    loginAs(kCustomer);
  }

  Host open(Kind kind) {
    const auto entry = *lumo::JsonValue::parse(
        R"({"pay_on":true,"amount":"1052.35","bank_name":"中国工商银行","card_no_4":"4567","card_no":"6222020200112345674",
            "id":"3001","bank_id":"3001","repay_date":"2026-12-20"})");
    switch (kind) {
      case Kind::BookingTab:
      case Kind::BookingPushed: {
        auto* b = kind == Kind::BookingTab ? openTab() : openPushed({.isPOS = true});
        nav = b->navigationController();
        chooseAreaAndDate(b, 0, 3);
        return {b, confirmToSheet(b), b->interfaceOf(b->mode()), 1000};
      }
      case Kind::OnlineRepayment: {
        nav = showInStack(new NamedScreen("QZOpenerViewController", QString()));
        auto* vc = new QZOnlinebackViewController;
        vc->contract_id = kContract;
        vc->planId = "P1004";
        vc->IntoDic = entry;
        nav->pushViewController(vc, false);
        settle();
        tap(vc->surebtn);
        advance(300);
        return {vc, vc->sheet->isOpen() ? vc->sheet : nullptr, "Repayment", 0};
      }
      case Kind::Withholding: {
        nav = showInStack(new NamedScreen("QZOpenerViewController", QString()));
        auto* vc = new QZRecordbankViewController;
        vc->contract_id = kContract;
        vc->IntoDic = entry;
        nav->pushViewController(vc, false);
        settle();
        tap(vc->surebtn);
        return {vc, vc->sheet->isOpen() ? vc->sheet : nullptr, "RepaymentOrder", 0};
      }
    }
    return {};
  }
  static const char* nameOf(Kind k) {
    switch (k) {
      case Kind::BookingTab: return "booking, tab";
      case Kind::BookingPushed: return "booking, pushed";
      case Kind::OnlineRepayment: return "online repayment";
      case Kind::Withholding: return "withholding";
    }
    return "";
  }
};

// A transport failure, then the customer taps the panel again while the
// retried order waits for its answer: one retry goes, and its answer removes
// the panel (a failed payment after it leaves the repayment usable).
TEST_F(SheetHostsTest, OneRetryPerFailedOrderAndAnyAnswerRemovesThePanel) {
  for (Kind kind : {Kind::BookingPushed, Kind::OnlineRepayment, Kind::Withholding}) {
    SCOPED_TRACE(nameOf(kind));
    const Host h = open(kind);
    ASSERT_TRUE(h.sheet);
    const int before = server().countFor(h.iface);
    server().dropConnection(h.iface, 1);
    keys(kTrade);
    advance(h.wait);
    ASSERT_TRUE(waitUntil([&] { return bool(h.screen->requestErrorView); }));
    server().delayAnswer(h.iface, 300, 1);
    tap(h.screen->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitForRequests(h.iface, before + 2));
    ASSERT_TRUE(h.screen->requestErrorView);
    tap(h.screen->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitUntil([&] { return h.sheet->tickLayer() != nullptr; }));
    EXPECT_FALSE(h.screen->requestErrorView);
    settle(100);
    EXPECT_EQ(server().countFor(h.iface), before + 2);
    if (kind == Kind::OnlineRepayment) {
      // The kit fails the payment: the toast, and the screen takes the next confirm.
      lumo::paymentkit::queueOutcome(lumo::paymentkit::Outcome::failed());
      advance(1000);
      ASSERT_TRUE(waitForRequests("CallBack"));
      EXPECT_TRUE(toasts().contains("支付失败"));
      auto* vc = static_cast<QZOnlinebackViewController*>(h.screen);
      tap(vc->surebtn);
      advance(300);
      EXPECT_TRUE(h.sheet->isOpen());
    }
    if (kind == Kind::BookingPushed) {
      EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
    }
    restart();
  }
}

// The screen goes out of view while the order is on its way: the answer is
// applied all the same, and the booking moves on to my applications.
TEST_F(SheetHostsTest, AnOrderOnItsWayIsNotLostWhenItsScreenGoesOutOfView) {
  for (Kind kind : {Kind::BookingTab, Kind::BookingPushed, Kind::OnlineRepayment, Kind::Withholding}) {
    SCOPED_TRACE(nameOf(kind));
    const Host h = open(kind);
    ASSERT_TRUE(h.sheet);
    const int before = server().countFor(h.iface);
    server().delayAnswer(h.iface, 300, 1);
    keys(kTrade);
    advance(h.wait);
    ASSERT_TRUE(waitForRequests(h.iface, before + 1));
    if (kind == Kind::BookingTab) {
      delegate().tabbar->tapItem(0);
    } else {
      tap(h.sheet->forgetButton);
      ASSERT_TRUE(screens::isOfClass(nav->topViewController(), "QZRestpasswordViewController"));
    }
    ASSERT_TRUE(waitUntil([&] { return h.sheet->tickLayer() != nullptr; }));
    EXPECT_FALSE(h.sheet->isChecking());
    if (kind == Kind::BookingTab) {
      advance(700);
      delegate().tabbar->tapItem(1);
      EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZMyapplyViewController"));
      EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
    }
    restart();
  }
}
