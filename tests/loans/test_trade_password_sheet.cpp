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
#include "platform/foundation/Scheduler.h"
#include "platform/kits/PaymentKit.h"
#include "platform/network/HttpClient.h"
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
  enum class Kind { BookingTab, BookingPushed, BookingCash, OnlineRepayment, Withholding };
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
    lumo::FormRequest::setTimeoutScaleForTests(1.0);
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
      case Kind::BookingPushed:
      case Kind::BookingCash: {
        auto* b = kind == Kind::BookingTab      ? openTab()
                  : kind == Kind::BookingPushed ? openPushed({.isPOS = true})
                                                : openPushed({.ZaqMoney = "8000", .ZaqQi = "6"});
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
  // The back button of the screen's bar, when one shows.
  static Button* barBack(BaseViewController* screen) {
    if (!screen->navigationView) return nullptr;
    for (auto* b : screen->navigationView->findChildren<Button*>())
      if (b->isVisible()) return b;
    return nullptr;
  }
  static bool isBooking(Kind k) { return k == Kind::BookingTab || k == Kind::BookingPushed || k == Kind::BookingCash; }
  static const char* nameOf(Kind k) {
    switch (k) {
      case Kind::BookingTab: return "booking, tab";
      case Kind::BookingPushed: return "booking, pushed";
      case Kind::BookingCash: return "cash-loan booking, pushed";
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
    settle();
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

// The network goes down while an order is on its way, and stays down: the
// panel's tap fails again. Back is in reach above the sheet's dim and the
// panel on every host; it leaves the screen (on the tab's root, which has no
// back of its own, it leaves the failed order for the form) and nothing is
// sent after it, not even by a tap on the panel just before it.
TEST_F(SheetHostsTest, AfterAFailedOrderBackLeavesAndNothingMoreIsSent) {
  for (Kind kind :
       {Kind::BookingTab, Kind::BookingPushed, Kind::BookingCash, Kind::OnlineRepayment, Kind::Withholding}) {
    SCOPED_TRACE(nameOf(kind));
    const Host h = open(kind);
    ASSERT_TRUE(h.sheet);
    const int before = server().countFor(h.iface);
    server().dropConnection(h.iface);
    server().dropConnection("MeApply");
    keys(kTrade);
    advance(h.wait);
    ASSERT_TRUE(waitUntil([&] { return bool(h.screen->requestErrorView); }));
    tap(h.screen->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitForRequests(h.iface, before + 2));
    ASSERT_TRUE(waitForAnswers());
    ASSERT_TRUE(h.screen->requestErrorView);
    const int asked = server().countFor("MeApply");
    EXPECT_EQ(asked, isBooking(kind) ? 1 : 0);

    Button* back = barBack(h.screen);
    ASSERT_TRUE(back);
    EXPECT_TRUE(reachable(back));
    QPointer<BaseViewController> screen = h.screen;
    tap(h.screen->requestErrorView);
    tap(back);
    advance(5000);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    advance(5000);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().countFor(h.iface), before + 2);
    EXPECT_EQ(server().countFor("MeApply"), asked);
    if (kind == Kind::BookingTab) {
      auto* b = static_cast<QZZaqorderViewController*>(screen.data());
      ASSERT_TRUE(b);
      EXPECT_EQ(nav->topViewController(), b);
      EXPECT_FALSE(b->requestErrorView);
      EXPECT_FALSE(h.sheet->isOpen());
      EXPECT_TRUE(reachable(b->sureButton));
      EXPECT_TRUE(delegate().tabbar->tabBar()->isVisible());
    } else {
      EXPECT_FALSE(screen);
      EXPECT_EQ(nav->viewControllers().size(), 1);
    }
    restart();
  }
}

// A booking's answer is lost: held past the client's 10-s time-out (the
// server booked it) or the connection closed (it did not). Before the
// panel's tap books again, the first page of all applications is asked: a
// booked application of the product for the order's day is the order's
// outcome (the tick, then my applications) and nothing is sent again;
// without one, or without a good answer, the order goes again, once.
TEST_F(SheetHostsTest, ALostBookingAnswerIsLookedUpBeforeTheOrderGoesAgain) {
  using Recorded = sandbox::SandboxServer::Recorded;
  // An answer listing one application like the order's (at the chosen area),
  // changed by the case.
  QString chosenArea, otherArea;
  auto listing = [&chosenArea](const Recorded& order, const QString& status, const QString& buzType, const QString& day,
                               const QString& area = QString()) {
    return QStringLiteral(R"({"result":0,"message":"成功","totalPages":1,"items":[
        {"order_id":"ZA2026009999","status":"A2","buz_type":"A001","order_time":"2026-01-05"},
        {"order_id":"YY20169999","status":"%1","buz_type":"%2","order_time":"%3","area_name":"%4"}]})")
        .arg(status, buzType.isEmpty() ? order.value("buz_type") : buzType,
             day.isEmpty() ? order.value("order_time") : day, area.isEmpty() ? chosenArea : area)
        .toUtf8();
  };
  const int next = lumo::Scheduler::instance().currentDateTime().date().year() + 1;
  const QString otherDay = QString("%1-3-9").arg(next), paddedDay = QString("%1-03-08").arg(next);
  struct Case {
    const char* name;
    Kind kind;
    bool held;  // the order's answer held past the time-out (booked), else the connection closed (not booked)
    std::function<void(sandbox::SandboxServer&, const Recorded&)> apply;  // the answer of the look-up
    bool resent;
  };
  const std::vector<Case> cases = {
      {"held, tab root", Kind::BookingTab, true, nullptr, false},
      {"held, cash loan", Kind::BookingCash, true, nullptr, false},
      {"closed, not listed", Kind::BookingPushed, false, nullptr, true},
      {"held, look-up closed", Kind::BookingTab, true,
       [](sandbox::SandboxServer& s, const Recorded&) { s.dropConnection("MeApply", 1); }, true},
      {"held, look-up refused", Kind::BookingCash, true,
       [](sandbox::SandboxServer& s, const Recorded&) { s.failWith("MeApply", 1, "系统繁忙", 1); }, true},
      {"listed cancelled", Kind::BookingPushed, false,
       [&](sandbox::SandboxServer& s, const Recorded& o) { s.answerJson("MeApply", listing(o, "A2", "", ""), 1); },
       true},
      {"listed for another product", Kind::BookingPushed, false,
       [&](sandbox::SandboxServer& s, const Recorded& o) { s.answerJson("MeApply", listing(o, "A1", "E001", ""), 1); },
       true},
      {"listed for another day", Kind::BookingPushed, false,
       [&](sandbox::SandboxServer& s, const Recorded& o) {
         s.answerJson("MeApply", listing(o, "A1", "", otherDay), 1);
       },
       true},
      {"listed at another area of the city", Kind::BookingPushed, false,
       [&](sandbox::SandboxServer& s, const Recorded& o) {
         s.answerJson("MeApply", listing(o, "A1", "", "", otherArea), 1);
       },
       true},
      {"listed with the day written with zeros", Kind::BookingPushed, false,
       [&](sandbox::SandboxServer& s, const Recorded& o) {
         s.answerJson("MeApply", listing(o, "A1", "", paddedDay), 1);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Host h = open(c.kind);
    ASSERT_TRUE(h.sheet);
    auto* b = static_cast<QZZaqorderViewController*>(h.screen);
    // 8 March next year: a day with one-digit month and day, booked by no one yet.
    tap(h.sheet->closeButton);
    b->timeButton->tap();
    b->timeView->customerSettle(0, 1);
    b->timeView->customerSettle(1, 2);
    b->timeView->customerSettle(2, 7);
    tap(b->timeView->sureButton);
    ASSERT_TRUE(confirmToSheet(b));
    chosenArea = b->area().cityName() + b->area().districtName();
    // The same product and day booked at another district of the city.
    otherArea = b->area().cityName() + (b->area().districtName() == "西城区" ? "东城区" : "西城区");
    if (c.held) {
      lumo::FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
      server().delayAnswer(h.iface, 3000, 1);
    } else {
      server().dropConnection(h.iface, 1);
    }
    keys(kTrade);
    advance(h.wait);
    ASSERT_TRUE(waitUntil([&] { return bool(b->requestErrorView); }));
    lumo::FormRequest::setTimeoutScaleForTests(1.0);
    EXPECT_EQ(sandbox::loans::bookings(server()).size(), c.held ? 1 : 0);
    const Recorded order = server().requestsFor(h.iface).last();
    EXPECT_EQ(order.value("order_time"), QString("%1-3-8").arg(next));
    if (c.apply) c.apply(server(), order);

    tap(b->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitUntil([&] { return h.sheet->tickLayer() != nullptr; }));
    EXPECT_FALSE(b->requestErrorView);
    EXPECT_EQ(h.sheet->tishilabel->text(), "预约成功");
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().countFor("MeApply"), 1);
    const auto asked = server().requestsFor("MeApply").first();
    EXPECT_EQ(asked.value("status"), "A0");
    EXPECT_EQ(asked.value("page"), "1");
    EXPECT_EQ(server().countFor(h.iface), c.resent ? 2 : 1);
    if (c.resent) {
      EXPECT_EQ(server().requestsFor(h.iface).last().fields, order.fields);
    }
    advance(700);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZMyapplyViewController"));
    restart();
  }
}

// "name" reopens the sheet while its order waits for the answer: the entry
// takes nothing, and no second order goes before (or after) the answer.
TEST_F(SheetHostsTest, ASheetReopenedWhileItsOrderIsOnItsWaySendsNothingMore) {
  for (Kind kind : {Kind::BookingPushed, Kind::OnlineRepayment, Kind::Withholding}) {
    SCOPED_TRACE(nameOf(kind));
    const Host h = open(kind);
    ASSERT_TRUE(h.sheet);
    const int before = server().countFor(h.iface);
    server().delayAnswer(h.iface, 1500, 1);
    keys(kTrade);
    advance(h.wait);
    ASSERT_TRUE(waitForRequests(h.iface, before + 1));
    NotificationCenter::defaultCenter().post("name");
    EXPECT_TRUE(h.sheet->isOpen());
    tap(h.sheet->keyboardButton);
    keys("654321");
    advance(1000);
    settle();
    EXPECT_EQ(server().countFor(h.iface), before + 1);
    ASSERT_TRUE(waitUntil([&] { return h.sheet->tickLayer() != nullptr; }));
    advance(1000);
    settle();
    EXPECT_EQ(server().countFor(h.iface), before + 1);
    restart();
  }
}

// The server acts on the order, but its answer cannot be read (a gateway's
// HTML page, a cut body, an empty body): the outcome is unknown as if the
// answer were lost. The panel shows (the ring does not turn for good), and
// its tap looks the booking or the withholding up; the online repayment,
// which only opens a payment order, goes again.
TEST_F(SheetHostsTest, AnAnswerThatCannotBeReadIsALostAnswer) {
  using Spoil = sandbox::SandboxServer::Spoil;
  struct Case {
    Kind kind;
    Spoil spoil;
    const char* lookUp;  // the look-up's interface, or none
    int sent;            // orders sent in all
  };
  const std::vector<Case> cases = {
      {Kind::BookingPushed, Spoil::GatewayPage, "MeApply", 1},
      {Kind::BookingCash, Spoil::CutBody, "MeApply", 1},
      {Kind::BookingTab, Spoil::EmptyBody, "MeApply", 1},
      {Kind::Withholding, Spoil::GatewayPage, "MePlanBillV1", 1},
      {Kind::Withholding, Spoil::EmptyBody, "MePlanBillV1", 1},
      {Kind::OnlineRepayment, Spoil::CutBody, nullptr, 2},
      {Kind::OnlineRepayment, Spoil::GatewayPage, nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.kind)) + ", spoilt answer " + std::to_string(int(c.spoil)));
    const Host h = open(c.kind);
    ASSERT_TRUE(h.sheet);
    const int lookUps = c.lookUp ? server().countFor(c.lookUp) : 0;
    server().spoilAnswer(h.iface, c.spoil, 1);
    keys(kTrade);
    advance(h.wait);
    ASSERT_TRUE(waitForRequests(h.iface));
    ASSERT_TRUE(waitUntil([&] { return bool(h.screen->requestErrorView); }));
    EXPECT_TRUE(onTop(h.screen->requestErrorView));
    if (isBooking(c.kind)) {
      EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
    }
    tap(h.screen->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitUntil([&] { return h.sheet->tickLayer() != nullptr; }));
    EXPECT_EQ(h.sheet->tishilabel->text(), h.sheet->policy().successText);
    EXPECT_FALSE(h.screen->requestErrorView);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().countFor(h.iface), c.sent);
    if (c.lookUp) {
      EXPECT_EQ(server().countFor(c.lookUp), lookUps + 1);
    }
    if (isBooking(c.kind)) {
      EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
    }
    restart();
  }
}
