// Tour scenes: the store booking in its modes with its pickers and summary,
// the trade-password sheet through its states, and the home page.
#include "components/AreaPickerPanel.h"
#include "components/DatePickerPanel.h"
#include "components/TradePasswordSheet.h"
#include "core/AppDelegate.h"
#include "core/ScreenFactory.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "loans/home/QZHomepageViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/HttpClient.h"
#include "platform/network/Reachability.h"
#include "platform/views/TextField.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Built once and used both as the stored username and as the key for the server's user-id lookup.
const QString kZhang = QString(sandbox::kZhangMobile);

// Sets the stored keys and the config flags, the latter through the stage's config; the user id is
// looked up once for each.
void loginZhang(tour::Stage& st) {
  st.setStore({{"isLogin", "1"}, {"username", kZhang}, {"userId", st.server().userIdOf(kZhang)}, {"buyable", "1"}});
  st.config().isLogin = true;
  st.config().userId = st.server().userIdOf(kZhang);
}

// Shows a stack with an untitled opener root, creates the booking from the factory, sets its
// inputs before the push, and returns once BusinessArea was requested and area() has rows, so the
// area picker has cities. qobject_cast gives null if the factory returns another type.
QZZaqorderViewController* pushBooking(tour::Stage& st, const QZZaqorderViewController::Inputs& inputs) {
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("QZOpenerViewController"), QString()));
  auto* b = qobject_cast<QZZaqorderViewController*>(screens::create(QStringLiteral("QZZaqorderViewController")));
  b->setInputs(inputs);
  nav->pushViewController(b, false);
  st.waitForRequests(QStringLiteral("BusinessArea"));
  st.waitUntil([b] { return b->area().rowCount(0) > 0; });
  return b;
}

// Readies the form for the next step: area wheels settled with (0, 1) and (1, 2) and confirmed,
// then the date picker confirmed with what it shows. The caller then taps sureButton or opens the
// sheet.
void chooseAndConfirm(tour::Stage& st, QZZaqorderViewController* b) {
  b->cityButton->tap();
  b->cityView->customerSettle(0, 1);
  b->cityView->customerSettle(1, 2);
  st.tap(b->cityView->sureButton);
  b->timeButton->tap();
  st.tap(b->timeView->sureButton);
}

// Booking as the tab's root: tab item 1 is tapped, its area list awaited, and each picker shot
// open before it is confirmed, ending with the summary after sureButton.
const tour::Scene bookingTab(QStringLiteral("QZZaqorderViewController"),
                             {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                               loginZhang(st);
                               st.delegate().inittabar();
                               st.delegate().tabbar->tapItem(1);
                               st.advance(600);
                               st.waitForRequests(QStringLiteral("BusinessArea"));
                               // value(1) gives null when the tab bar has fewer than two screens,
                               // and qobject_cast gives null for a screen that is not a navigation
                               // controller.
                               auto* nav = qobject_cast<NavigationController*>(
                                   st.delegate().tabbar->viewControllers().value(1));
                               auto* b = qobject_cast<QZZaqorderViewController*>(nav->rootViewController());
                               st.waitUntil([b] { return b->area().rowCount(0) > 0; });
                               st.shot(QStringLiteral("eloan-tab"));
                               b->cityButton->tap();
                               b->cityView->customerSettle(0, 0);
                               b->cityView->customerSettle(1, 5);
                               st.shot(QStringLiteral("eloan-area-picker"));
                               st.tap(b->cityView->sureButton);
                               b->timeButton->tap();
                               st.shot(QStringLiteral("eloan-date-picker"));
                               st.tap(b->timeView->sureButton);
                               st.shot(QStringLiteral("eloan-chosen"));
                               st.tap(b->sureButton);
                               st.shot(QStringLiteral("eloan-summary"));
                             });

// Three modes, each pushed on a fresh stack with pickers confirmed as they open, so the shots
// differ only by the inputs: "cash" gives cash-empty, cash-area-picker, cash-date-picker and
// cash-summary.
const tour::Scene bookingPushed(QStringLiteral("QZZaqorderViewController"), {}, [](tour::Stage& st) {
  loginZhang(st);
  const struct {
    const char* name;
    QZZaqorderViewController::Inputs inputs;
  } modes[] = {
      {"driving", {.isCAR = true}},
      {"cash", {.ZaqMoney = QStringLiteral("5000"), .ZaqQi = QStringLiteral("12")}},
      {"eloan-pushed", {.isPOS = true}},
  };
  for (const auto& m : modes) {
    const QString mode = QString::fromLatin1(m.name);
    auto* b = pushBooking(st, m.inputs);
    st.shot(mode + QStringLiteral("-empty"));
    b->cityButton->tap();
    st.shot(mode + QStringLiteral("-area-picker"));
    st.tap(b->cityView->sureButton);
    b->timeButton->tap();
    st.shot(mode + QStringLiteral("-date-picker"));
    st.tap(b->timeView->sureButton);
    st.tap(b->sureButton);
    st.shot(mode + QStringLiteral("-summary"));
  }
});

// The area list answered in another order on the next appearance: the row,
// the wheel and the summary keep 上海市-徐汇区. Then a city without districts,
// which is no area.
const tour::Scene bookingAreaReload(QStringLiteral("QZZaqorderViewController"),
                                    {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                                      loginZhang(st);
                                      // The first choice, with wheels settled at (0, 1) and (1,
                                      // 1), is made from the server's default area list.
                                      auto* b = pushBooking(st, {.isPOS = true});
                                      b->cityButton->tap();
                                      b->cityView->customerSettle(0, 1);
                                      b->cityView->customerSettle(1, 1);
                                      st.tap(b->cityView->sureButton);
                                      // The reordered list is set for the next BusinessArea
                                      // request before the screen appears again.
                                      st.server().answerJson(QStringLiteral("BusinessArea"),
                                                             R"({"result":0,"message":"","items":[
      {"city_id":"441900","city_name":"东莞市","districts":[]},
      {"city_id":"110100","city_name":"北京市","districts":[
          {"district_id":"110101","district_name":"东城区"},{"district_id":"110102","district_name":"西城区"}]},
      {"city_id":"310100","city_name":"上海市","districts":[
          {"district_id":"310115","district_name":"浦东新区"},{"district_id":"310104","district_name":"徐汇区"}]}]})",
                                                             1);
                                      // Pushing a screen over the booking and popping it makes the
                                      // booking appear again, which sends the second BusinessArea
                                      // request awaited below.
                                      auto* nav = b->navigationController();
                                      nav->pushViewController(
                                          new NamedScreen(QStringLiteral("QZOtherViewController"), QString()), false);
                                      nav->popViewControllerAnimated(false);
                                      st.waitForRequests(QStringLiteral("BusinessArea"), 2);
                                      b->cityButton->tap();
                                      st.shot(QStringLiteral("area-reordered-picker"));
                                      // Cancelled, not confirmed, so the area chosen before the
                                      // reload is left as it was.
                                      st.tap(b->cityView->cancelButton);
                                      b->timeButton->tap();
                                      st.tap(b->timeView->sureButton);
                                      st.tap(b->sureButton);
                                      st.shot(QStringLiteral("area-reordered-summary"));
                                      // 取消 in the summary's bottom closes it before the city
                                      // picker is opened again.
                                      st.tap(findButton(b->bottom, QStringLiteral("取消")));
                                      b->cityButton->tap();
                                      b->cityView->customerSettle(0, 0);  // 东莞市
                                      st.tap(b->cityView->sureButton);
                                      st.shot(QStringLiteral("area-city-without-districts"));
                                    });

// Six digits typed in two groups, the checking ring, the tick after ZaqEOrder, then on a second
// booking a wrong password, a retry and a dropped connection.
const tour::Scene sheet(QStringLiteral("TradePasswordSheet"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  loginZhang(st);
  auto* b = pushBooking(st, {.isPOS = true});
  chooseAndConfirm(st, b);
  st.tap(b->sureButton);
  st.tap(findButton(b->bottom, QStringLiteral("确定")));
  st.shot(QStringLiteral("empty"));
  // Three keys give the three-dots shot; 300 ms after the sixth the ring is shot, and 700 ms more
  // lets the order go out.
  st.keys(QStringLiteral("123"));
  st.shot(QStringLiteral("three-dots"));
  st.keys(QStringLiteral("456"));
  st.advance(300);
  st.shot(QStringLiteral("checking-ring"));
  st.advance(700);
  st.waitForRequests(QStringLiteral("ZaqEOrder"));
  // tickLayer is non-null once the tick is shown; 600 ms more pass before the shot.
  st.waitUntil([b] { return b->sheet->tickLayer() != nullptr; });
  st.advance(600);
  st.shot(QStringLiteral("tick"));
  st.advance(200);
  // A wrong password: the dialog.
  auto* again = pushBooking(st, {.isPOS = true});
  chooseAndConfirm(st, again);
  // Called directly in place of the sureButton and 确定 taps used for the first booking.
  again->promptBtnHandler();
  st.keys(QStringLiteral("000000"));
  st.advance(1000);
  // Request counts add up over the scene: the first booking's order was 1, so this wrong
  // password's order is 2.
  st.waitForRequests(QStringLiteral("ZaqEOrder"), 2);
  st.waitUntil([again] { return bool(again->myAlertView); });
  st.shot(QStringLiteral("wrong-password-dialog"));
  // The dialog's 重试 button is found by its title and tapped.
  st.tap(findButton(again->myAlertView, QStringLiteral("重试")));
  st.shot(QStringLiteral("retry-with-message"));
  // A broken connection: the panel over the sheet; its tap sends the order
  // again, and the answer takes the panel away.
  st.server().dropConnection(QStringLiteral("ZaqEOrder"), 1);
  st.keys(QString(sandbox::kTradePassword));
  st.advance(1000);
  st.waitUntil([again] { return bool(again->requestErrorView); });
  st.shot(QStringLiteral("network-error-panel"));
  st.tap(again->requestErrorView);
  st.advance(100);
  st.waitUntil([again] { return again->sheet->tickLayer() != nullptr; });
  st.advance(600);
  st.shot(QStringLiteral("retried-tick"));
});

// The network down while the order is on its way, on the tab's root and on
// a pushed booking: the bar with its back lies above the sheet's dim
// and the network-error panel (the tab's root gets a back for the failed
// order); back leaves the order, the tab's root shows its form again.
const tour::Scene failedOrder(QStringLiteral("QZZaqorderViewController"),
                              {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                                // Here dropConnection is called without a count, and both the
                                // tab's order and the pushed one end at the error panel.
                                loginZhang(st);
                                st.server().dropConnection(QStringLiteral("ZaqEOrder"));
                                // Takes a booking from form to failure: fills it, opens the
                                // summary and the sheet, types the password, and waits for the
                                // network-error panel.
                                auto fail = [&st](QZZaqorderViewController* b) {
                                  chooseAndConfirm(st, b);
                                  st.tap(b->sureButton);
                                  st.tap(findButton(b->bottom, QStringLiteral("确定")));
                                  st.keys(QString(sandbox::kTradePassword));
                                  st.advance(1000);
                                  st.waitUntil([b] { return bool(b->requestErrorView); });
                                };
                                st.delegate().inittabar();
                                st.delegate().tabbar->tapItem(1);
                                st.advance(600);
                                auto* nav = qobject_cast<NavigationController*>(
                                    st.delegate().tabbar->viewControllers().value(1));
                                auto* tab = qobject_cast<QZZaqorderViewController*>(nav->rootViewController());
                                st.waitForRequests(QStringLiteral("BusinessArea"));
                                st.waitUntil([tab] { return tab->area().rowCount(0) > 0; });
                                fail(tab);
                                st.shot(QStringLiteral("failed-order-tab-back"));
                                // The sheet's back is tapped to leave the order; the next shot
                                // shows what the tab's root returns to.
                                st.tap(tab->sheet->backButton());
                                st.shot(QStringLiteral("failed-order-tab-left"));
                                // A pushed driving booking fails the same way for the last shot.
                                fail(pushBooking(st, {.isCAR = true}));
                                st.shot(QStringLiteral("failed-order-pushed-back"));
                              });

// A booking on the tab's root whose answer was lost (held past the client's
// time-out while the server booked it): the panel over the sheet, back over
// it after a tab switch (the area list's answer does not take it away), the
// form after the tab's back, a fresh sheet for the next password, and the
// look-up's tick for the booking that went through.
const tour::Scene lostBooking(QStringLiteral("LostBooking"), {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")},
                              [](tour::Stage& st) {
                                loginZhang(st);
                                st.delegate().inittabar();
                                st.delegate().tabbar->tapItem(1);
                                st.advance(600);
                                auto* nav = qobject_cast<NavigationController*>(
                                    st.delegate().tabbar->viewControllers().value(1));
                                auto* b = qobject_cast<QZZaqorderViewController*>(nav->rootViewController());
                                st.waitForRequests(QStringLiteral("BusinessArea"));
                                st.waitUntil([b] { return b->area().rowCount(0) > 0; });
                                chooseAndConfirm(st, b);
                                st.tap(b->sureButton);
                                st.tap(findButton(b->bottom, QStringLiteral("确定")));
                                FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
                                // The 1500 ms delay is three times the scaled 500 ms time-out, so
                                // the client gives up while the server still answers.
                                st.server().delayAnswer(QStringLiteral("ZaqEOrder"), 1500, 1);
                                st.keys(QString(sandbox::kTradePassword));
                                st.advance(1000);
                                st.waitUntil([b] { return bool(b->requestErrorView); });
                                // Restored after the panel so later requests use the unscaled
                                // time-out.
                                FormRequest::setTimeoutScaleForTests(1.0);
                                st.shot(QStringLiteral("lost-answer-panel"));
                                // Leaving the tab and coming back sends BusinessArea a second
                                // time; the wait then checks the panel is still shown after that
                                // answer.
                                st.delegate().tabbar->tapItem(0);
                                st.delegate().tabbar->tapItem(1);
                                st.waitForRequests(QStringLiteral("BusinessArea"), 2);
                                st.waitUntil([b] { return b->requestErrorView && b->requestErrorView->isVisible(); });
                                st.shot(QStringLiteral("after-tab-switch-panel"));
                                st.tap(b->sheet->backButton());
                                st.shot(QStringLiteral("left-to-form"));
                                // The same form submitted again; the shot shows a fresh sheet
                                // before the second password.
                                st.tap(b->sureButton);
                                st.tap(findButton(b->bottom, QStringLiteral("确定")));
                                st.shot(QStringLiteral("fresh-sheet"));
                                st.keys(QString(sandbox::kTradePassword));
                                st.advance(1000);
                                st.waitUntil([b] { return b->sheet->tickLayer() != nullptr; });
                                st.advance(600);
                                st.shot(QStringLiteral("found-booking-tick"));
                              });

// Builds the tab bar, lets 600 ms pass and returns tab 0's root as the home page, or null if the
// root is of another type.
QZHomepageViewController* showHome(tour::Stage& st) {
  st.delegate().inittabar();
  st.advance(600);
  auto* nav = qobject_cast<NavigationController*>(st.delegate().tabbar->viewControllers().value(0));
  return qobject_cast<QZHomepageViewController*>(nav->rootViewController());
}

// Waits until the three image views and the first banner all have images, then until the disk
// cache holds the entry keyed "3", so the page is both drawn and cached.
void waitForPictures(tour::Stage& st, QZHomepageViewController* home) {
  st.waitUntil([home] {
    const auto banners = home->bannerViews();
    return !home->imageView1->image().isNull() && !home->imageView2->image().isNull() &&
           !home->imageView3->image().isNull() && !banners.isEmpty() && !banners.first()->image().isNull();
  });
  st.waitUntil([] { return DiskCache::instance().has(QStringLiteral("3")); });
}

// Launcher request counts add up over the scene: 2 after the first show, 4 after the offline
// reload and 6 after the fresh page.
const tour::Scene homePage(QStringLiteral("QZHomepageViewController"),
                           {QStringLiteral("320x480@2"), QStringLiteral("320x568@2"), QStringLiteral("375x667@2")},
                           [](tour::Stage& st) {
                             // Logged out: no badge.
                             auto* home = showHome(st);
                             st.waitForRequests(QStringLiteral("Launcher"), 2);
                             waitForPictures(st, home);
                             st.shot(QStringLiteral("live"));
                             // Logged in with unread messages: the badge.
                             loginZhang(st);
                             home->request_Launcher1();
                             // The shot waits until mview is no longer hidden.
                             st.waitUntil([home] { return !home->mview->isHidden(); });
                             st.shot(QStringLiteral("live-badge"));
                             // The network goes: the strip; the page comes from the cache.
                             Reachability::forceStatus(0);
                             // Status 0 is forced and the network-status notification posted with
                             // user info {"1": "1"}; the Launcher connection is dropped before
                             // request_Launcher is called.
                             NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkStatusNotification),
                                                                      nullptr,
                                                                      {{QStringLiteral("1"), QStringLiteral("1")}});
                             st.server().dropConnection(QStringLiteral("Launcher"));
                             home->request_Launcher();
                             st.waitForRequests(QStringLiteral("Launcher"), 4);
                             st.settle();
                             st.shot(QStringLiteral("offline-from-cache"));
                             // A first launch without network and nothing cached.
                             DiskCache::instance().clear();
                             auto* fresh = showHome(st);
                             st.waitForRequests(QStringLiteral("Launcher"), 6);
                             st.settle();
                             // Only the shot is needed from the fresh page; Q_UNUSED silences the
                             // unused-variable warning.
                             Q_UNUSED(fresh);
                             st.shot(QStringLiteral("offline-empty"));
                           });

}  // namespace
