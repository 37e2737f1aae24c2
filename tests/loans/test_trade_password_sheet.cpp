// The trade-password sheet on its booking host: the six-character filter and
// the dots, the order one second after the sixth character (and never after a
// close), the ring and the tick on the clock, the -25 dialog, other failures,
// the transport failure beneath the panel, and "name" on every live host.
#include <QClipboard>
#include <QGuiApplication>

#include "core/SSWaitView.h"
#include "platform/NotificationCenter.h"
#include "tests/loans/BookingFixture.h"

using namespace lumo;

class SheetTest : public BookingTest {
 protected:
  void SetUp() override {
    BookingTest::SetUp();
    loginAs(kCustomer);
    b = openPushed({{"isPOS", true}});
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
  other->setProperty("isCAR", true);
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
