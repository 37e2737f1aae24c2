// The store booking: its four modes, the login gate, the area list, the
// confirm checks in their order, the summary and the exact order per mode.
#include "account/passwords/QZPasswordViewController.h"
#include "platform/views/Window.h"
#include "tests/loans/BookingFixture.h"

using namespace lumo;
using Mode = QZZaqorderViewController::Mode;

// The table fixes modeFor's precedence: isPOS gives EloanPushed whatever the tab, then tab 1 gives
// EloanTab even with isCAR set, then isCAR gives DrivingSchool for tab 0 or -1, and anything else
// is CashLoan. For example, {false, true, 1} is EloanTab, not DrivingSchool, because the tab index
// is checked before isCAR.
TEST(BookingMode, FlagsComeBeforeTheTabIndexWhichComesBeforeIsCAR) {
  // The fields follow modeFor's argument order: the POS flag, the CAR flag, the tab index, then
  // the mode expected back.
  struct Case {
    bool pos, car;
    int tab;
    Mode mode;
  } cases[] = {
      {true, false, 0, Mode::EloanPushed},   {true, false, 1, Mode::EloanPushed},
      {false, false, 1, Mode::EloanTab},     {false, true, 1, Mode::EloanTab},
      {false, true, 0, Mode::DrivingSchool}, {false, true, -1, Mode::DrivingSchool},
      {false, false, 0, Mode::CashLoan},     {false, false, 2, Mode::CashLoan},
  };
  // Streaming the three inputs after a failed match names the row that broke.
  for (const auto& c : cases)
    EXPECT_EQ(QZZaqorderViewController::modeFor(c.pos, c.car, c.tab), c.mode) << c.pos << c.car << c.tab;
}

TEST_F(BookingTest, TheTabRootDecidesItsModeWhenFirstShownAndIsGatedOnEveryAppearance) {
  // Built with the tab bar on its first tab, loaded only when its tab shows.
  delegate().inittabar();
  // The booking is the root of the second tab's navigation controller, so index 1 is taken from
  // the tab bar's list.
  auto* tabNav = qobject_cast<NavigationController*>(delegate().tabbar->viewControllers().value(1));
  auto* b = qobject_cast<QZZaqorderViewController*>(tabNav->rootViewController());
  ASSERT_TRUE(b);
  // Building the tab bar must not load the booking's view; loading waits until its tab is shown.
  EXPECT_FALSE(b->isViewLoaded());
  // Without a login the phone-number entry replaces the root, fading 0.3 s.
  delegate().tabbar->tapItem(1);
  EXPECT_TRUE(b->isViewLoaded());
  EXPECT_EQ(b->mode(), Mode::EloanTab);
  // The login screen has replaced the window root, so the tab bar is no longer it.
  EXPECT_EQ(window().rootViewController() != delegate().tabbar, true);
  EXPECT_TRUE(screens::isOfClass(visibleScreen(), "QZRegisterAndloginViewController"));
  EXPECT_EQ(window().lastFadeDuration(), 0.3);
  // The login gate runs before the area list is asked for, so no list request goes out without a
  // login.
  EXPECT_EQ(server().countFor("BusinessArea"), 0);

  loginAs(kCustomer);
  // Putting the tab bar back as root makes the booking appear again, which passes the gate this
  // time and asks for the list.
  window().setRootViewController(delegate().tabbar);
  ASSERT_TRUE(waitForRequests("BusinessArea"));
  // A001 is the same product code the pushed e-loan mode sends in the next test, so the tab mode
  // books that product too.
  EXPECT_EQ(server().requestsFor("BusinessArea").last().value("buz_type"), "A001");
  EXPECT_EQ(b->titleLabel->text(), "Vurav预约");
  EXPECT_FALSE(b->leftButton);  // a tab root has no back button
}

TEST_F(BookingTest, EachModeBooksItsProductThroughItsInterfaceWithItsExactFields) {
  struct Case {
    const char* name;
    QZZaqorderViewController::Inputs inputs;
    const char* title;
    const char* buz;
    const char* iface;
    QStringList fields;
  } cases[] = {
      {"e-loan",
       {.isPOS = true},
       "Vurav预约",
       "A001",
       "ZaqEOrder",
       {"buz_type", "city_code", "area_code", "order_time", "buypassword"}},
      {"driving school",
       {.isCAR = true},
       "Zaq驾贷预约",
       "E001",
       "ZaqEOrder",
       {"buz_type", "city_code", "area_code", "order_time", "buypassword"}},
      {"cash loan",
       {.ZaqMoney = "5000", .ZaqQi = "12"},
       "Zaq金贷预约",
       "B001",
       "ZaqChOrder",
       {"amount", "tenor", "buz_type", "city_code", "area_code", "order_time", "buypassword"}},
      {"cash loan without tenor",
       {.ZaqMoney = "3000.50"},
       "Zaq金贷预约",
       "B001",
       "ZaqChOrder",
       {"amount", "buz_type", "city_code", "area_code", "order_time", "buypassword"}},
  };
  loginAs(kCustomer);
  // Each opening asks for the area list once more, so n is the number of list requests expected by
  // the end of each case.
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    auto* b = openPushed(c.inputs);
    EXPECT_EQ(b->titleLabel->text(), c.title) << c.name;
    ASSERT_TRUE(waitForRequests("BusinessArea", n)) << c.name;
    EXPECT_EQ(server().requestsFor("BusinessArea").last().value("buz_type"), c.buz) << c.name;
    // Row 1 for both city and district; the fourth test shows this is the same choice that gives
    // 上海市-徐汇区 in the usual list.
    chooseAreaAndDate(b, 1, 1);
    auto* sheet = confirmToSheet(b);
    ASSERT_TRUE(sheet) << c.name;
    keys(kTrade);
    advance(1000);
    // The wait needs one more record than the interface already holds, because the driving-school
    // case uses ZaqEOrder after the e-loan case did.
    ASSERT_TRUE(waitForRequests(c.iface, server().countFor(c.iface) + 1)) << c.name;
    // The whole ordered list of field names is compared, so a field sent in addition fails too;
    // without a tenor the field is left out, not sent empty.
    EXPECT_EQ(ownFieldNames(c.iface), c.fields) << c.name;
    const auto rec = server().requestsFor(c.iface).last();
    EXPECT_EQ(rec.value("buz_type"), c.buz) << c.name;
    EXPECT_EQ(rec.value("area_code"), b->area().districtId()) << c.name;
    EXPECT_EQ(rec.value("city_code"), b->area().cityId()) << c.name;
    EXPECT_EQ(rec.value("order_time"), b->dates().plainDateText()) << c.name;
    // Only an MD5 of the typed trade password is sent, made with GloablConfig::md5.
    EXPECT_EQ(rec.value("buypassword"), GloablConfig::md5(kTrade)) << c.name;
    // Only the cash-loan cases set ZaqMoney; the amount goes as the text typed, so 3000.50 keeps
    // its decimals.
    if (!c.inputs.ZaqMoney.isNull()) {
      EXPECT_EQ(rec.value("amount"), c.inputs.ZaqMoney);
    }
    // The booking is recorded; 0.7 s after the tick my applications follows.
    ASSERT_TRUE(waitUntil([&] { return sheet->tickLayer() != nullptr; })) << c.name;
    advance(700);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZMyapplyViewController")) << c.name;
    EXPECT_FALSE(sheet->isOpen());
  }
  // One booking per case in the order run, so index 2 is the cash loan with tenor 12 and index 3
  // the one without.
  const auto booked = sandbox::loans::bookings(server(), server().userIdOf(kCustomer));
  ASSERT_EQ(booked.size(), 4);
  EXPECT_EQ(booked[2].tenor, "12");
  EXPECT_EQ(booked[3].tenor, "");
  EXPECT_EQ(booked[3].amount, "3000.50");
}

TEST_F(BookingTest, ConfirmChecksRunInOrderAndTheSummaryShowsWhatWillBeSent) {
  // An invalid QVariant stores no buyable value, which the confirm later treats as doing nothing.
  loginAs(kCustomer, QVariant());  // no `buyable` stored yet
  auto* b = openPushed({.isCAR = true});
  ASSERT_TRUE(waitForRequests("BusinessArea"));
  // Each step sets up only enough for the previous check to pass, so the next check in the order
  // is the one that shows its toast.
  struct Step {
    const char* name;
    std::function<void()> before;
    QString toast;
  } steps[] = {
      {"no network", [] { Reachability::forceStatus(0); }, "请连接网络"},
      {"no area", [] { Reachability::forceStatus(2); }, "请选择办理区域"},
      {"no date",
       [&] {
         // Scrolling without the picker's confirm still counts.
         b->cityButton->tap();
         // Scrolling column 0 to row 1 and closing without the picker's confirm is enough to
         // choose an area.
         b->cityView->customerSettle(0, 1);
         b->cityView->close();
       },
       "请选择预约日期"},
  };
  for (const auto& s : steps) {
    s.before();
    tap(b->sureButton);
    EXPECT_TRUE(toasts().contains(s.toast)) << s.name << toasts().join(",").toStdString();
    // 2.1 s pass between confirms; the empty toast list after the loop shows each toast has gone
    // by then.
    advance(2100);
  }
  // Opening the date picker and cancelling chooses today.
  b->timeButton->tap();
  tap(b->timeView->cancelButton);
  EXPECT_TRUE(b->dates().isChosen());
  // No stored `buyable`: nothing happens.
  tap(b->sureButton);
  EXPECT_TRUE(toasts().isEmpty());
  // With buyable missing, neither the summary panel nor the alert is created.
  EXPECT_FALSE(b->bottom);
  EXPECT_FALSE(b->myAlertView);
  // "0": the question, whose "去设置" opens the set screen for the booking.
  loginAs(kCustomer, "0");
  tap(b->sureButton);
  ASSERT_TRUE(b->myAlertView);
  EXPECT_TRUE(findLabel(b->myAlertView, "您还未设置过交易密码，请先设置"));
  tap(findButton(b->myAlertView, "去设置"));
  auto* set = nav->topViewController();
  ASSERT_TRUE(screens::isOfClass(set, "QZPasswordViewController"));
  EXPECT_EQ(qobject_cast<QZPasswordViewController*>(set)->fromWhere, "0");
  nav->popViewControllerAnimated(false);
  // Popping the set screen makes the booking appear again, which asks for the area list a second
  // time.
  ASSERT_TRUE(waitForRequests("BusinessArea", 2));
  // "1": the summary with the scrolled area and today's date.
  loginAs(kCustomer, "1");
  tap(b->sureButton);
  ASSERT_TRUE(b->bottom && !b->bottom->isHidden());
  EXPECT_EQ(b->introduceLabel->text(), "您所预约的是Zaq驾贷——驾校分期");
  const QDate today = Scheduler::instance().currentDateTime().date();
  // The summary shows the scrolled, unconfirmed choice, city and district joined by a hyphen.
  EXPECT_EQ(b->areaSummary->text(), "办理区域：广州市-荔湾区");
  EXPECT_EQ(b->timeSummary->text(),
            QStringLiteral("办理时间：%1年-%2月-%3日").arg(today.year()).arg(today.month()).arg(today.day()));
  tap(findButton(b->bottom, "取消"));
  EXPECT_TRUE(b->bottom->isHidden());
  // Cancelling hides the summary and leaves the password sheet closed.
  EXPECT_FALSE(b->sheet->isOpen());
}

TEST_F(BookingTest, TheAreaListKeepsAChoiceThatFitsAndForgetsOneThatDoesNot) {
  loginAs(kCustomer);
  auto* b = openPushed({.isPOS = true});
  chooseAreaAndDate(b, 1, 2);  // 上海市-浦东新区
  EXPECT_EQ(b->citylabel->text(), "上海市-浦东新区");
  // Another appearance asks again; the choice stays with its own districts.
  nav->pushViewController(new NamedScreen("QZOtherViewController", QString()), false);
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitForRequests("BusinessArea", 2));
  EXPECT_EQ(b->area().districtId(), "310115");
  // The district wheel stays on row 2, the row of the kept district.
  EXPECT_EQ(b->cityView->shownRow(1), 2);
  // A list without that city: unchosen again, and the confirm says so.
  server().answerJson(
      "BusinessArea",
      R"({"result":0,"message":"","items":[{"city_id":"441900","city_name":"东莞市","districts":[]}]})");
  nav->pushViewController(new NamedScreen("QZOtherViewController", QString()), false);
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitForRequests("BusinessArea", 3));
  // The new list lacks the chosen city, so the choice is cleared and the label shows the
  // placeholder again.
  EXPECT_FALSE(b->area().isChosen());
  EXPECT_EQ(b->citylabel->text(), "请选择");
  // The only city has no districts: confirming it chooses no area.
  b->cityButton->tap();
  // Confirming the only city, which has no districts, leaves the label on the placeholder.
  tap(b->cityView->sureButton);
  EXPECT_EQ(b->citylabel->text(), "请选择");
  tap(b->sureButton);
  EXPECT_TRUE(toasts().contains("请选择办理区域"));
}

// The list may come back in another order: the choice follows its city and
// district ids, not the rows, so the row shows what the order sends.
TEST_F(BookingTest, AReloadedAreaListKeepsTheChoiceByItsIds) {
  // In this list Shanghai moves to row 2 and its two districts swap places, so 徐汇区 is row 1.
  const char* reordered = R"({"result":0,"message":"","items":[
      {"city_id":"441900","city_name":"东莞市","districts":[]},
      {"city_id":"110100","city_name":"北京市","districts":[
          {"district_id":"110101","district_name":"东城区"},{"district_id":"110102","district_name":"西城区"}]},
      {"city_id":"310100","city_name":"上海市","districts":[
          {"district_id":"310115","district_name":"浦东新区"},{"district_id":"310104","district_name":"徐汇区"}]}]})";
  // Here Shanghai keeps only one district, and district 310104 is not in the list.
  const char* withoutTheDistrict = R"({"result":0,"message":"","items":[
      {"city_id":"110100","city_name":"北京市","districts":[
          {"district_id":"110101","district_name":"东城区"},{"district_id":"110102","district_name":"西城区"}]},
      {"city_id":"310100","city_name":"上海市","districts":[{"district_id":"310101","district_name":"黄浦区"}]}]})";
  struct Case {
    const char* name;
    const char* list;
    const char* label;
    int cityRow, districtRow;  // shown on the wheel; -1: no area chosen
  } cases[] = {
      {"district gone", withoutTheDistrict, "请选择", -1, -1},
      {"another order", reordered, "上海市-徐汇区", 2, 1},
  };
  loginAs(kCustomer);
  auto* b = openPushed({.isPOS = true});
  // One request from the opening, then one more for each reappearance.
  int lists = 1;
  auto reappear = [&] {
    nav->pushViewController(new NamedScreen("QZOtherViewController", QString()), false);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForRequests("BusinessArea", ++lists));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chooseAreaAndDate(b, 1, 1);  // 上海市-徐汇区 in the usual list
    ASSERT_EQ(b->citylabel->text(), "上海市-徐汇区");
    // The answer is overridden for one response only, so the next reappearance gets the usual list
    // back.
    server().answerJson("BusinessArea", c.list, 1);
    reappear();
    EXPECT_EQ(b->citylabel->text(), c.label);
    EXPECT_EQ(b->area().isChosen(), c.cityRow >= 0);
    if (c.cityRow < 0) {
      tap(b->sureButton);
      EXPECT_TRUE(toasts().contains("请选择办理区域"));
      reappear();  // the usual list again
      continue;
    }
    // The wheel follows the ids: after the reordered list, Shanghai is on row 2 and 徐汇区 on row 1.
    EXPECT_EQ(b->cityView->shownRow(0), c.cityRow);
    EXPECT_EQ(b->cityView->shownRow(1), c.districtRow);
  }
  // The order goes where the row says.
  ASSERT_TRUE(confirmToSheet(b));
  EXPECT_EQ(b->areaSummary->text(), "办理区域：上海市-徐汇区");
  keys(kTrade);
  advance(1000);
  ASSERT_TRUE(waitForRequests("ZaqEOrder"));
  const auto rec = server().requestsFor("ZaqEOrder").last();
  // The codes come from the ids 310100 and 310104, whatever rows they sit on.
  EXPECT_EQ(rec.value("city_code"), "310100");
  EXPECT_EQ(rec.value("area_code"), "310104");
}

TEST_F(BookingTest, ConfirmingACityWithoutDistrictsShowsNoArea) {
  loginAs(kCustomer);
  auto* b = openPushed({.isPOS = true});
  chooseAreaAndDate(b, 1, 1);
  ASSERT_EQ(b->citylabel->text(), "上海市-徐汇区");
  b->cityButton->tap();
  // Row 2 of the city column in the usual list is a city without districts; confirming it clears
  // the earlier choice.
  b->cityView->customerSettle(0, 2);  // 东莞市
  tap(b->cityView->sureButton);
  EXPECT_EQ(b->citylabel->text(), "请选择");
  tap(b->sureButton);
  EXPECT_TRUE(toasts().contains("请选择办理区域"));
}

TEST_F(BookingTest, AreaListFailures) {
  loginAs(kCustomer);
  // A result failure with message text for one answer shows that text in an alert.
  server().failWith("BusinessArea", 1, "系统繁忙", 1);
  auto* b = openPushed({.isPOS = true});
  ASSERT_TRUE(waitForRequests("BusinessArea"));
  ASSERT_TRUE(waitUntil([&] { return topAlert(); }));
  EXPECT_EQ(topAlert()->message(), "系统繁忙");
  topAlert()->clickButton(0);
  // A dropped connection is a transport failure, which shows the tap-to-retry error view instead
  // of an alert.
  server().dropConnection("BusinessArea", 1);
  b->request_BusinessArea();
  ASSERT_TRUE(waitUntil([&] { return b->requestErrorView; }));
  tap(b->requestErrorView);
  advance(100);
  // Three list requests: the failed one, the dropped one and the retry started by the tap.
  ASSERT_TRUE(waitForRequests("BusinessArea", 3));
  // The usual list has four cities; once they arrive the error view is removed.
  ASSERT_TRUE(waitUntil([&] { return b->area().rowCount(0) == 4; }));
  EXPECT_FALSE(b->requestErrorView);
}

TEST_F(BookingTest, TabPickersOpenAboveTheTabBar) {
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    // The first profile is 480 points high, where the pickers are the most likely to reach below
    // the tab bar.
    useScreen(profile);
    loginAs(kCustomer);
    auto* b = openTab();
    ASSERT_TRUE(b);
    ASSERT_TRUE(waitForRequests("BusinessArea"));
    ASSERT_TRUE(waitUntil([&] { return b->area().rowCount(0) > 0; }));
    b->cityButton->tap();
    b->timeButton->tap();
    // Each panel is shown in turn, and its cancel button, wheel and confirm button must all be
    // reachable above the tab bar.
    for (PickerPanel* panel : std::initializer_list<PickerPanel*>{b->cityView, b->timeView}) {
      panel->show();
      EXPECT_TRUE(reachable(panel->cancelButton));
      EXPECT_TRUE(reachable(panel->picker));
      EXPECT_TRUE(reachable(panel->sureButton));
      tap(panel->sureButton);
      EXPECT_FALSE(panel->isOpen());
    }
    // Confirming the city picker fills the label.
    EXPECT_FALSE(b->citylabel->text().isEmpty());
  }
}
