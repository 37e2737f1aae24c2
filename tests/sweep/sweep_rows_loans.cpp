// Rows of the loan screens.
#include "components/AreaPickerPanel.h"
#include "components/DatePickerPanel.h"
#include "components/TradePasswordSheet.h"
#include "core/AppDelegate.h"
#include "loans/booking/PartnerStoreMap.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "loans/home/QZHomepageViewController.h"
#include "loans/products/QZDiscoveryViewController.h"
#include "loans/products/QZHcargoViewController.h"
#include "loans/products/QZPosfenqiViewController.h"
#include "loans/products/TenorPicker.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/PickerView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

// The customer picks a tenor row in a loan page's picker.
void pickTenor(AppEnvironment& env, TenorPicker* picker, int row) {
  picker->myPickerview->customerSettle(row, 0);
  env.tap(picker->sureButton);
}

const char* const kTenors =
    R"({"result":0,"message":"成功","tenors":[{"name":"6期","value":6},{"name":"9期","value":9},
        {"name":"12期","value":12}]})";

// ---- the home page

// The home page on the first tab, its page and counters answered.
QZHomepageViewController* home(AppEnvironment& env) {
  NavigationController* nav = homeTab(env, kRegistered);
  env.waitForRequests(QStringLiteral("Launcher"), 2);
  return qobject_cast<QZHomepageViewController*>(nav->rootViewController());
}

// The network goes and comes back: the page is asked for again.
void networkReturns(AppEnvironment&, BaseViewController*) {
  NotificationCenter::defaultCenter().post(kNetworkStatusNotification, nullptr, {{"1", "1"}});
  NotificationCenter::defaultCenter().post(kNetworkStatusNotification, nullptr, {{"1", "2"}});
  Scheduler::instance().runDue();
}

// The customer opens the calculator and comes back: the counters are asked for.
void backToHome(AppEnvironment& env, BaseViewController* vc) {
  env.tap(as<QZHomepageViewController>(vc)->fivebtn);
  env.advance(600);
  env.waitForAnswers();  // the calculator's tenors (its waiting overlay covers the back button)
  auto* calculator = qobject_cast<BaseViewController*>(vc->navigationController()->topViewController());
  if (calculator != vc && calculator->leftButton) env.tap(calculator->leftButton);
  env.advance(600);
}

// The page answer as the page load reads it (the message button reads
// msg_new and msg_count of the kept answer).
const char* const kLauncher =
    R"({"result":0,"message":"成功",
        "banners":[{"banner_url":"http://127.0.0.1:9/pages/banner_1.png",
                    "banner_url_1":"http://127.0.0.1:9/pages/activity_1.html"}],
        "contents":[{"content_index":1,"content_url":"http://127.0.0.1:9/pages/content_1.png"}],
        "msg_count":3,"msg_new":true})";

// ---- the store booking

// A customer with a trade password, logged in, in the store as after a login.
void bookingCustomer(AppEnvironment& env) {
  env.setStore(
      {{"isLogin", "1"}, {"username", kRegistered}, {"userId", env.server().userIdOf(kRegistered)}, {"buyable", "1"}});
}

// The booking pushed with its opener's properties (the e-loan page's isPOS,
// the home page's isCAR, the cash-loan page's amount and tenor).
QZZaqorderViewController* pushedBooking(AppEnvironment& env, const QZZaqorderViewController::Inputs& inputs) {
  env.config().isLogin = true;
  env.config().userId = env.server().userIdOf(kRegistered);
  bookingCustomer(env);
  auto* vc = qobject_cast<QZZaqorderViewController*>(screens::create(QStringLiteral("QZZaqorderViewController")));
  vc->setInputs(inputs);
  pushed(env, vc);
  Scheduler::instance().runDue();
  return vc;
}

// The booking on the second tab, as the customer taps it.
QZZaqorderViewController* tabBooking(AppEnvironment& env) {
  homeTab(env, kRegistered);
  bookingCustomer(env);
  env.delegate().tabbar->tapItem(1);
  env.advance(600);
  env.waitForRequests(QStringLiteral("BusinessArea"));
  auto* nav = qobject_cast<NavigationController*>(env.delegate().tabbar->viewControllers().value(1));
  return qobject_cast<QZZaqorderViewController*>(nav->rootViewController());
}

// The customer leaves the booking tab for the home tab and comes back.
void backToTab(AppEnvironment& env, BaseViewController*) {
  env.delegate().tabbar->tapItem(0);
  env.advance(600);
  env.delegate().tabbar->tapItem(1);
  env.advance(600);
}

// The area list answered, the first city and district and today chosen.
QZZaqorderViewController* chosen(AppEnvironment& env, QZZaqorderViewController* vc) {
  env.waitForRequests(QStringLiteral("BusinessArea"));
  env.waitUntil([&] { return vc->area().rowCount(0) > 0; });
  env.tap(vc->cityButton);
  vc->cityView->customerSettle(0, 0);
  vc->cityView->customerSettle(1, 0);
  env.tap(vc->cityView->sureButton);
  env.tap(vc->timeButton);
  env.tap(vc->timeView->sureButton);
  return vc;
}

// Confirm, the summary's "确定", the trade password typed, the order's delay
// over. A sheet left open (an answer it could not read) is closed first.
void book(AppEnvironment& env, BaseViewController* vc) {
  auto* b = as<QZZaqorderViewController>(vc);
  if (b->sheet->isOpen()) env.tap(b->sheet->closeButton);
  env.tap(b->sureButton);
  if (b->bottom)
    for (auto* button : b->bottom->findChildren<Button*>())
      if (button->currentTitle() == QStringLiteral("确定")) env.tap(button);
  keys(env, b->sheet->tradepassFeild, QString(sandbox::kTradePassword));
  env.advance(TradePasswordSheet::Policy().sendDelayMs);
}

// Success shown: the area list, the order's tick.
bool areasShown(BaseViewController* vc) { return as<QZZaqorderViewController>(vc)->area().rowCount(0) > 0; }
bool bookedShown(BaseViewController* vc) {
  TradePasswordSheet* sheet = as<QZZaqorderViewController>(vc)->sheet;
  return sheet->circleLayer() || sheet->tishilabel->text() == sheet->policy().successText;
}

// The order's answer lost (its connection closed): the network-error panel
// over the sheet. Its tap looks the booking up before it books again.
QZZaqorderViewController* lostOrder(AppEnvironment& env) {
  auto* vc = chosen(env, pushedBooking(env, {.isPOS = true}));
  env.server().dropConnection(QStringLiteral("ZaqEOrder"), 1);
  book(env, vc);
  env.waitUntil([vc] { return bool(vc->requestErrorView); });
  return vc;
}
void tapPanel(AppEnvironment& env, BaseViewController* vc) {
  env.tap(vc->requestErrorView);
  env.advance(100);
}
// The first page of all applications, listing the booking of today's e-loan
// order (as `chosen` chose it).
const char* listedBooking() {
  static const std::string text = [] {
    const QDate today = Scheduler::instance().currentDateTime().date();
    return QStringLiteral(R"({"result":0,"message":"成功","items":[{"status":"A1","buz_type":"A001",
                              "order_time":"%1-%2-%3"}]})")
        .arg(today.year())
        .arg(today.month())
        .arg(today.day())
        .toStdString();
  }();
  return text.c_str();
}

const char* const kAreas =
    R"({"result":0,"message":"成功","items":[{"city_id":"110100","city_name":"北京市",
        "districts":[{"district_id":"110101","district_name":"东城区"}]}]})";

// ---- the partner-store map

// The booking with its arrival searches answered.
QZZaqorderViewController* mapped(AppEnvironment& env) {
  auto* vc = pushedBooking(env, {.isPOS = true});
  // The first search, then one for each of the map's own moves (zoom, the
  // customer's position), until no more come.
  const QString iface = QString::fromLatin1(sandbox::SandboxServer::kPlaceSearchInterface);
  for (int seen = -1; seen != env.server().countFor(iface);) {
    seen = env.server().countFor(iface);
    env.waitUntil([&] { return env.server().countFor(iface) >= 1 && vc->storeMap->search->pendingCount() == 0; });
    Scheduler::instance().runDue();
  }
  return vc;
}

// The customer pans the map (a little further each time); the pins it had
// before are noted.
void pan(AppEnvironment&, BaseViewController* vc) {
  PartnerStoreMap* m = as<QZZaqorderViewController>(vc)->storeMap;
  vc->setProperty("pinsBefore", int(m->annotations.size()));
  const int pans = vc->property("pans").toInt() + 1;
  vc->setProperty("pans", pans);
  m->map->customerMoved({39.94 + 0.01 * pans, 116.43}, 11);
  Scheduler::instance().runDue();
}

}  // namespace

std::vector<Row> loanRows() {
  return {
      {"QZDiscoveryViewController", "StaticResource",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZDiscoveryViewController>(env); }, nullptr,
       R"({"result":0,"message":"成功","resources":[{"resource_type":"ZP_POS_IMAGE_INDEX",
           "resource_url":"http://127.0.0.1:9/pages/eloan.png"}]})"},

      {"QZPosfenqiViewController", "TenorList",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZPosfenqiViewController>(env); }, nullptr,
       kTenors},

      {"QZPosfenqiViewController", "TenorCalculator",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = fromHome<QZPosfenqiViewController>(env);
         env.waitForRequests(QStringLiteral("TenorList"));
         vc->selectfenqi();
         pickTenor(env, vc->SelectQiView.data(), 1);
         vc->commfeild->setText(QStringLiteral("6000"));
         vc->paymentfeild->setText(QStringLiteral("1200"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZPosfenqiViewController>(vc)->shisuanButton); },
       R"({"result":0,"message":"成功","first_pay1":"1200.00","first_pay2":"1661.92",
           "month_pay1":"437.92","month_pay2":"461.92"})"},

      {"QZHcargoViewController", "ZaqChInto",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZHcargoViewController>(env); }, nullptr,
       R"({"result":0,"message":"成功","zaqch_limit":"8000.00","zaqch_protocol":true,"user_type":"1001",
           "do_method":"A1"})"},

      {"QZHcargoViewController", "TenorList",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZHcargoViewController>(env); }, nullptr,
       kTenors},

      {"QZHcargoViewController", "ZaqchCalculator",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = fromHome<QZHcargoViewController>(env);
         env.waitForRequests(QStringLiteral("ZaqChInto"));
         env.waitForAnswers();
         vc->clickfenqi();
         pickTenor(env, vc->SelectQiView.data(), 1);
         vc->moneytextFeild->setText(QStringLiteral("8000"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZHcargoViewController>(vc)->trialbtn); },
       R"({"result":0,"message":"成功","first_pay":"1492.54","month_pay":"1412.54","tenor":"6"})"},

      // The home page asks `Launcher` for its page (on loading, and when the
      // network returns) and for the unread counters (on every appearance).
      {"QZHomepageViewController", "Launcher", [](AppEnvironment& env) -> BaseViewController* { return home(env); },
       networkReturns, kLauncher, nullptr, "page", true},

      {"QZHomepageViewController", "Launcher", [](AppEnvironment& env) -> BaseViewController* { return home(env); },
       backToHome, R"({"result":0,"message":"成功","msg_person_count":2,"msg_notice_count":1,"msg_new":true})", nullptr,
       "counters", true},

      // The store booking's area list, in each of its modes.
      {"QZZaqorderViewController", "BusinessArea",
       [](AppEnvironment& env) -> BaseViewController* { return pushedBooking(env, {.isPOS = true}); }, nullptr, kAreas,
       areasShown, "eloan"},

      {"QZZaqorderViewController", "BusinessArea",
       [](AppEnvironment& env) -> BaseViewController* { return tabBooking(env); }, backToTab, kAreas, nullptr, "tab",
       true},

      {"QZZaqorderViewController", "BusinessArea",
       [](AppEnvironment& env) -> BaseViewController* { return pushedBooking(env, {.isCAR = true}); }, nullptr, kAreas,
       areasShown, "driving"},

      {"QZZaqorderViewController", "BusinessArea",
       [](AppEnvironment& env) -> BaseViewController* {
         return pushedBooking(env, {.ZaqMoney = "8000", .ZaqQi = "6"});
       },
       nullptr, kAreas, areasShown, "cash"},

      // The orders, sent through the trade-password sheet.
      {"QZZaqorderViewController", "ZaqEOrder",
       [](AppEnvironment& env) -> BaseViewController* { return chosen(env, tabBooking(env)); }, book,
       R"({"result":0,"message":"预约成功","order_id":"YY20160001"})", bookedShown},

      {"QZZaqorderViewController", "ZaqChOrder",
       [](AppEnvironment& env) -> BaseViewController* {
         return chosen(env, pushedBooking(env, {.ZaqMoney = "8000", .ZaqQi = "6"}));
       },
       book, R"({"result":0,"message":"预约成功","order_id":"YY20160001"})", bookedShown},

      // The look-up of a booking whose answer was lost; whatever it answers,
      // the order is booked once (found, or sent again).
      {"QZZaqorderViewController", "MeApply", [](AppEnvironment& env) -> BaseViewController* { return lostOrder(env); },
       tapPanel, listedBooking(), nullptr, "lost"},

      // The partner stores around the map's centre, as pins.
      {"QZZaqorderViewController", "PlaceSearch",
       [](AppEnvironment& env) -> BaseViewController* { return mapped(env); }, pan,
       R"({"status":1,"info":"OK","count":1,"places":[{"name":"东直门数码广场合作门店",
           "address":"北京市东城区东直门内大街12号","location":{"latitude":39.940512,"longitude":116.433803}}]})",
       [](BaseViewController* vc) {
         return as<QZZaqorderViewController>(vc)->storeMap->annotations.size() > vc->property("pinsBefore").toInt();
       },
       nullptr, true},
  };
}

}  // namespace lumo::sweep
