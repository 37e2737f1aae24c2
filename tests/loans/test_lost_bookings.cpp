// A booking whose answer is lost (held past the client's time-out while the
// server books it) stays an open outcome across a tab switch, a sheet reopened
// by "name", the tab root's back and a new password: it is looked up before
// anything else is sent, and the customer ends with one booking. Fresh
// openings show nothing of an earlier order, and the sheet takes digits
// again after it was closed while typing.
#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/HttpClient.h"
#include "tests/loans/BookingFixture.h"

using namespace lumo;

class LostBookingTest : public BookingTest {
 protected:
  void SetUp() override {
    BookingTest::SetUp();
    loginAs(kCustomer);
  }
  void TearDown() override {
    FormRequest::setTimeoutScaleForTests(1.0);
    BookingTest::TearDown();
  }
  // The booking's sheet, on the tab's root or pushed.
  TradePasswordSheet* openSheet(bool tab) {
    b = tab ? openTab() : openPushed({.isPOS = true});
    if (!b) return nullptr;
    nav = b->navigationController();
    chooseAreaAndDate(b, 0, 3);
    return confirmToSheet(b);
  }
  // The password typed, the order's answer held past the client's time-out
  // (the server books it): the network-error panel.
  bool bookWithTheAnswerLost() {
    FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
    server().delayAnswer("ZaqEOrder", 1500, 1);
    keys(kTrade);
    advance(1000);
    const bool panel = waitUntil([&] { return bool(b->requestErrorView); });
    FormRequest::setTimeoutScaleForTests(1.0);
    return panel && waitForRequests("ZaqEOrder");
  }
  // The panel of the open outcome is on display and takes a tap.
  bool panelShows() {
    return waitUntil([&] { return b->requestErrorView && onTop(b->requestErrorView); });
  }
  void switchTabsAndBack() {
    const int loads = server().countFor("BusinessArea");
    delegate().tabbar->tapItem(0);
    delegate().tabbar->tapItem(1);
    ASSERT_TRUE(waitForRequests("BusinessArea", loads + 1));
    settle();
  }
  // One order, looked up once, one booking, and my applications.
  void expectBookedOnce(TradePasswordSheet* sheet) {
    ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; }));
    EXPECT_EQ(sheet->tishilabel->text(), "预约成功");
    EXPECT_FALSE(b->requestErrorView);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().countFor("ZaqEOrder"), 1);
    EXPECT_EQ(server().countFor("MeApply"), 1);
    EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
    advance(700);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZMyapplyViewController"));
  }
  QZZaqorderViewController* b = nullptr;
};

// After the lost answer the customer goes to 首页 and back to 发现: the area
// list's answer must not take the panel away for good, and however the
// customer goes on, the first booking is found instead of a second one made.
TEST_F(LostBookingTest, ATabSwitchKeepsTheLostBookingOpenUntilItIsLookedUp) {
  enum class Then { PanelTap, BackThenANewPassword };
  for (Then then : {Then::PanelTap, Then::BackThenANewPassword}) {
    SCOPED_TRACE(then == Then::PanelTap ? "the panel's tap" : "back, then confirm and a new password");
    TradePasswordSheet* sheet = openSheet(true);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(bookWithTheAnswerLost());
    EXPECT_EQ(sandbox::loans::bookings(server()).size(), 1);
    switchTabsAndBack();
    ASSERT_TRUE(panelShows());
    EXPECT_EQ(server().countFor("MeApply"), 0);
    if (then == Then::PanelTap) {
      tap(b->requestErrorView);
      advance(100);
    } else {
      Button* back = sheet->backButton();
      ASSERT_TRUE(back);
      tap(back);
      EXPECT_FALSE(sheet->isOpen());
      EXPECT_FALSE(b->requestErrorView);
      // A fresh opening: empty, no ring, nothing of the lost order's check.
      ASSERT_TRUE(confirmToSheet(b));
      EXPECT_EQ(sheet->shownDotCount(), 0);
      EXPECT_EQ(sheet->tishilabel->text(), "");
      EXPECT_TRUE(sheet->succeedView->sublayers().empty());
      EXPECT_TRUE(sheet->tradepassFeild->isFirstResponder());
      keys(kTrade);
      advance(1000);
    }
    expectBookedOnce(sheet);
    stop();
    ASSERT_TRUE(start());
    loginAs(kCustomer);
  }
}

// The trade password set or reset meanwhile ("name" reopens the sheet): the
// panel stays above it, a password typed sends nothing, and the panel's tap
// finds the booking.
TEST_F(LostBookingTest, ASheetReopenedByNameDoesNotBookAgain) {
  for (bool tab : {true, false}) {
    SCOPED_TRACE(tab ? "tab root, reset from my account" : "pushed from the home page");
    TradePasswordSheet* sheet = openSheet(tab);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(bookWithTheAnswerLost());
    if (tab) {
      delegate().tabbar->tapItem(0);
      NotificationCenter::defaultCenter().post("name");
      delegate().tabbar->tapItem(1);
      ASSERT_TRUE(waitForRequests("BusinessArea", 2));
      settle();
    } else {
      NotificationCenter::defaultCenter().post("name");
    }
    EXPECT_TRUE(sheet->isOpen());
    ASSERT_TRUE(panelShows());
    keys(kTrade);
    advance(1000);
    settle();
    EXPECT_EQ(server().countFor("ZaqEOrder"), 1);
    tap(b->requestErrorView);
    advance(100);
    expectBookedOnce(sheet);
    stop();
    ASSERT_TRUE(start());
    loginAs(kCustomer);
  }
}

// A sheet opened again after a booking went through shows nothing of it.
TEST_F(LostBookingTest, ASheetOpenedAgainAfterABookingIsFresh) {
  TradePasswordSheet* sheet = openSheet(false);
  ASSERT_TRUE(sheet);
  keys(kTrade);
  advance(1000);
  ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; }));
  advance(700);
  ASSERT_TRUE(screens::isOfClass(nav->topViewController(), "QZMyapplyViewController"));
  nav->popToViewController(b, false);
  ASSERT_TRUE(waitForRequests("BusinessArea", 2));
  ASSERT_TRUE(confirmToSheet(b));
  EXPECT_EQ(sheet->tishilabel->text(), "");
  EXPECT_TRUE(sheet->succeedView->sublayers().empty());
  EXPECT_FALSE(sheet->isChecking());
  EXPECT_TRUE(sheet->tradepassFeild->isFirstResponder());
}

// Closed while typing (or after the sixth digit found no network), the sheet
// takes the next password whole when it is opened again.
TEST_F(LostBookingTest, TheSheetTakesDigitsAfterItWasClosedWhileTyping) {
  struct Case {
    const char* name;
    const char* typed;
    bool offline;
  };
  for (const Case& c :
       {Case{"two digits, then ×", "12", false}, Case{"six digits without network, then ×", kTrade, true}}) {
    SCOPED_TRACE(c.name);
    TradePasswordSheet* sheet = openSheet(false);
    ASSERT_TRUE(sheet);
    if (c.offline) Reachability::forceStatus(0);
    keys(c.typed);
    tap(sheet->closeButton);
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_FALSE(sheet->tradepassFeild->isFirstResponder());
    Reachability::forceStatus(2);
    ASSERT_TRUE(confirmToSheet(b));
    EXPECT_TRUE(sheet->tradepassFeild->isFirstResponder());
    keys(kTrade);
    EXPECT_EQ(sheet->typedText(), kTrade);
    EXPECT_EQ(sheet->shownDotCount(), 6);
    advance(1000);
    ASSERT_TRUE(waitForRequests("ZaqEOrder"));
    ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; }));
    stop();
    ASSERT_TRUE(start());
    loginAs(kCustomer);
  }
}
