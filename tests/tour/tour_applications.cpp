// Tour scenes: my applications, the application details and the cancellation.
#include "core/ScreenFactory.h"
#include "loans/applications/QZAlreadyRecordViewController.h"
#include "loans/applications/QZAuditingViewController.h"
#include "loans/applications/QZCancelreasonViewController.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "loans/applications/QZRepayingViewController.h"
#include "platform/network/HttpClient.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/loans/Bookings.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Made once at namespace scope from the sandbox constant and shared by most scenes below.
const QString kZhang = QString(sandbox::kZhangMobile);

// My applications pushed over a root screen, loaded.
QZMyapplyViewController* openList(tour::Stage& st, const QString& mobile) {
  // Logging in comes before the list is built, so its requests go out as this customer. st.settled
  // waits for the list before it is returned, so callers start from a loaded first page.
  st.loginAs(mobile);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("我的账户")));
  auto* list = new QZMyapplyViewController;
  nav->pushViewController(list, false);
  st.settled(list);
  return list;
}

// The record of the first application of Zhang's with this status and product.
JsonValue recordOf(tour::Stage& st, const QString& status, const QString& product) {
  st.loginAs(kZhang);
  auto* list = new QZMyapplyViewController;
  st.showInStack(list);
  for (int page = 1; page <= 3; ++page) {
    st.settled(list);
    for (const JsonValue& r : list->fakeData)
      if (r["status"].toText() == status && r["buz_type"].toText() == product) return r;
    list->footerRereshing();
  }
  return {};
}

// Pushes a detail screen of type T for the record found, over a screen named like my applications.
// isPOS is set for A001 and isCAR for E001, so B001 sets neither.
template <typename T>
T* showDetail(tour::Stage& st, const QString& status, const QString& product) {
  const JsonValue r = recordOf(st, status, product);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("QZMyapplyViewController"), QStringLiteral("我的申请")));
  auto* vc = new T;
  vc->dic = r;
  vc->isPOS = product == QLatin1String("A001");
  vc->isCAR = product == QLatin1String("E001");
  // if constexpr keeps these fields out of the code made for other types. Only the repaying and
  // booked screens need to have them.
  if constexpr (std::is_same_v<T, QZRepayingViewController>) {
    // A6 gives listType 1 and any other status gives 0. isThird is true only when account_status
    // is "3".
    vc->listType = status == QLatin1String("A6") ? 1 : 0;
    vc->isThird = r["account_status"].toText() == QLatin1String("3");
  }
  if constexpr (std::is_same_v<T, QZAlreadyRecordViewController>)
    vc->listType = status == QLatin1String("A1") ? 1 : status == QLatin1String("A2") ? 0 : 2;
  nav->pushViewController(vc, false);
  st.settled(vc);
  st.advance(300);
  return vc;
}

// kProducts and kProductNames are paired by index and name the pictures: A001 is eloan, E001 is
// driving and B001 is cash.
const QStringList kProducts = {QStringLiteral("A001"), QStringLiteral("E001"), QStringLiteral("B001")};
const QStringList kProductNames = {QStringLiteral("eloan"), QStringLiteral("driving"), QStringLiteral("cash")};

// Filters for i from 1 to 4: btn() is called, then the button tagged 1000 + i inside TishiView is
// tapped. For example, i = 3 taps tag 1003 and writes "filter-paid-off". names[0] is not used. If
// no button has that tag, the tap is skipped but the picture is still taken.
const tour::Scene list(QStringLiteral("QZMyapplyViewController"),
                       {QStringLiteral("320x568@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                         auto* vc = openList(st, kZhang);
                         st.shot(QStringLiteral("all-first-page"));
                         vc->btn();
                         st.advance(400);
                         st.shot(QStringLiteral("filter-panel"));
                         const QStringList names = {QStringLiteral("all"), QStringLiteral("repaying"),
                                                    QStringLiteral("refused"), QStringLiteral("paid-off"),
                                                    QStringLiteral("other")};
                         for (int i = 1; i <= 4; ++i) {
                           vc->btn();
                           st.advance(400);
                           if (auto* b = qobject_cast<Button*>(View::viewWithTag(vc->TishiView, 1000 + i))) st.tap(b);
                           st.settled(vc);
                           st.advance(400);
                           st.shot(QStringLiteral("filter-") + names[i]);
                         }
                       });

const tour::Scene paging(QStringLiteral("QZMyapplyViewController"), {}, [](tour::Stage& st) {
  auto* vc = openList(st, kZhang);
  // The next MeApply answer is held back by 400. st.settle(), not settled(vc), lets the shot catch
  // the refresh still running; settled(vc) then waits for it to end.
  st.server().delayAnswer(QStringLiteral("MeApply"), 400, 1);
  vc->header->customerPull();
  st.settle();
  st.shot(QStringLiteral("pull-down-refreshing"));
  st.settled(vc);
  // The list is scrolled to its last loaded row before the footer pull, as a customer would reach
  // the loading footer.
  vc->tableView->scrollToRow({0, int(vc->fakeData.size()) - 1}, TableView::ScrollPosition::Bottom);
  st.server().delayAnswer(QStringLiteral("MeApply"), 400, 1);
  vc->footer->customerPull();
  st.settle();
  st.shot(QStringLiteral("pull-up-loading"));
  st.settled(vc);
  vc->footer->customerPull();
  st.settled(vc);
  // A third footer pull asks past the last page. The final scroll uses the table's own row count,
  // not fakeData.
  vc->footer->customerPull();  // past the last page
  st.settle();
  vc->tableView->scrollToRow({0, vc->tableView->numberOfRows(0) - 1}, TableView::ScrollPosition::Bottom);
  st.shot(QStringLiteral("end-of-list"));
});

// The Wang customer has no application, which gives "no-application". The list is then built again
// as Li for the filter and error states.
const tour::Scene empty(QStringLiteral("QZMyapplyViewController"), {}, [](tour::Stage& st) {
  openList(st, QString(sandbox::kWangMobile));
  st.shot(QStringLiteral("no-application"));
  auto* vc = openList(st, QString(sandbox::kLiMobile));
  vc->btn();
  st.advance(400);
  // Tag 1002 is the same button that gives "filter-refused" in the list scene. For Li it leads to
  // the "empty-filter" picture.
  if (auto* b = qobject_cast<Button*>(View::viewWithTag(vc->TishiView, 1002))) st.tap(b);
  st.settled(vc);
  st.advance(400);
  st.shot(QStringLiteral("empty-filter"));
  // Only the next MeApply connection is dropped, so the header pull that follows gives the
  // "network-error" picture.
  st.server().dropConnection(QStringLiteral("MeApply"), 1);
  vc->header->customerPull();
  st.settled(vc);
  st.shot(QStringLiteral("network-error"));
});

// A5 is taken once per product. After that, A6 is taken for A001 ("paid-off-early") and for E001
// ("paid-off"), both with listType 1.
const tour::Scene repaying(QStringLiteral("QZRepayingViewController"), {}, [](tour::Stage& st) {
  for (int i = 0; i < kProducts.size(); ++i) {
    showDetail<QZRepayingViewController>(st, QStringLiteral("A5"), kProducts[i]);
    st.shot(QStringLiteral("repaying-") + kProductNames[i]);
  }
  showDetail<QZRepayingViewController>(st, QStringLiteral("A6"), QStringLiteral("A001"));
  st.shot(QStringLiteral("paid-off-early"));
  showDetail<QZRepayingViewController>(st, QStringLiteral("A6"), QStringLiteral("E001"));
  st.shot(QStringLiteral("paid-off"));
});

// On the narrowest profile, with a canned detail answer: two plans of 1234567.89 with tenors 35
// and 36. The dic is parsed from a literal instead of looked up, since the answer for
// MeApplyDetail is fixed.
const tour::Scene repayingLong(
    QStringLiteral("QZRepayingViewController"), {QStringLiteral("320x480@2")}, [](tour::Stage& st) {
      st.loginAs(kZhang);
      st.server().answerJson(
          QStringLiteral("MeApplyDetail"),
          R"({"result":0,"apply":{"repay_day":"15","deal_time":"2025-03-10","plans":[)"
          R"({"plan_tenor":35,"curr_payment":"1234567.89","payment_date":"2025-11-15","status":"A3"},)"
          R"({"plan_tenor":36,"curr_payment":"1234567.89","payment_date":"2025-12-15","status":"A1"}]}})");
      auto* nav =
          st.showInStack(new NamedScreen(QStringLiteral("QZMyapplyViewController"), QStringLiteral("我的申请")));
      auto* vc = new QZRepayingViewController;
      vc->dic = *JsonValue::parse(R"({"order_id":"ZA1","amount":"1234567.89","tenor":"36"})");
      nav->pushViewController(vc, false);
      st.settled(vc);
      st.advance(300);
      st.shot(QStringLiteral("long-amounts"));
    });

// A3 is taken once per product. Only at i == 2 (B001, "cash") is phonebtn also called, to take the
// call confirmation.
const tour::Scene auditing(QStringLiteral("QZAuditingViewController"), {}, [](tour::Stage& st) {
  for (int i = 0; i < kProducts.size(); ++i) {
    auto* vc = showDetail<QZAuditingViewController>(st, QStringLiteral("A3"), kProducts[i]);
    st.shot(QStringLiteral("review-") + kProductNames[i]);
    if (i == 2) {
      vc->phonebtn();
      st.shot(QStringLiteral("call-confirmation"));
    }
  }
});

// Three statuses times three products make nine pictures. For example, A4 with E001 gives
// "refused-driving". A last A1 B001 detail then calls sure() to take the cancel question.
const tour::Scene booked(QStringLiteral("QZAlreadyRecordViewController"), {}, [](tour::Stage& st) {
  const QStringList statuses = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A4")};
  const QStringList states = {QStringLiteral("booked"), QStringLiteral("cancelled"), QStringLiteral("refused")};
  for (int s = 0; s < statuses.size(); ++s)
    for (int i = 0; i < kProducts.size(); ++i) {
      showDetail<QZAlreadyRecordViewController>(st, statuses[s], kProducts[i]);
      st.shot(states[s] + QLatin1Char('-') + kProductNames[i]);
    }
  auto* vc = showDetail<QZAlreadyRecordViewController>(st, QStringLiteral("A1"), QStringLiteral("B001"));
  vc->sure();
  st.shot(QStringLiteral("cancel-question"));
});

// My applications pushed on the booking tab's stack, as the booking pushes it
// after a booking: the tab bar stays, and the list ends above it.
QZMyapplyViewController* pushOnBookingTab(tour::Stage& st) {
  // The tab bar is built and the clock moved on by 600 before item 1 is tapped. If the selected
  // tab is not a NavigationController, nullptr is answered and every caller stops without a
  // picture.
  st.delegate().inittabar();
  st.advance(600);
  st.delegate().tabbar->tapItem(1);
  auto* nav = qobject_cast<NavigationController*>(st.delegate().tabbar->selectedViewController());
  if (!nav) return nullptr;
  auto* list = new QZMyapplyViewController;
  nav->pushViewController(list, false);
  st.settled(list);
  st.advance(300);
  return list;
}

// The list on the booking tab with an application of each kind of row, whose
// details end above the tab bar too.
QZMyapplyViewController* listOnBookingTab(tour::Stage& st) {
  // Two canned rows: row 0 is A1 (booked) and row 1 is A5 (repaying). There are six canned plans,
  // of which the third is overdue. detailOnBookingTab relies on this order: row 0 opens the booked
  // detail and row 1 the repaying one.
  st.loginAs(kZhang);
  st.server().answerJson(QStringLiteral("MeApply"), R"({"result":0,"totalPages":1,"items":[
    {"order_id":"ZA1","status":"A1","buz_type":"A001","area_name":"北京市-海淀区","order_time":"2026-12-20"},
    {"order_id":"ZA5","status":"A5","buz_type":"A001","amount":"5400.00","tenor":"18","deal_time":"2026-06-10"}]})");
  st.server().answerJson(QStringLiteral("MeApplyDetail"),
                         R"({"result":0,"apply":{"repay_day":"10","deal_time":"2026-06-10",
    "area_name":"北京市-海淀区","order_time":"2026-12-20","plans":[
    {"plan_tenor":1,"curr_payment":"300.00","payment_date":"2026-07-10","status":"A3","is_overdue":"0"},
    {"plan_tenor":2,"curr_payment":"300.00","payment_date":"2026-08-10","status":"A3","is_overdue":"0"},
    {"plan_tenor":3,"curr_payment":"300.00","payment_date":"2026-09-10","status":"A0","is_overdue":"1"},
    {"plan_tenor":4,"curr_payment":"300.00","payment_date":"2026-10-10","status":"A0","is_overdue":"0"},
    {"plan_tenor":5,"curr_payment":"300.00","payment_date":"2026-11-10","status":"A0","is_overdue":"0"},
    {"plan_tenor":6,"curr_payment":"300.00","payment_date":"2026-12-10","status":"A0","is_overdue":"0"}]}})");
  return pushOnBookingTab(st);
}

// The row is tapped, and the scene goes on only if the screen now on top is a T. Any other screen,
// or no list, ends it without a picture.
template <typename T>
void detailOnBookingTab(tour::Stage& st, int row, const QString& state) {
  auto* list = listOnBookingTab(st);
  if (!list) return;
  list->tableView->tapRow({0, row});
  auto* vc = dynamic_cast<T*>(list->navigationController()->topViewController());
  if (!vc) return;
  st.settled(vc);
  st.advance(300);
  st.shot(state);
}

// The short 320x480 screen and the wider 375x667 one.
const QStringList kTabProfiles = {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")};

const tour::Scene listOnTab(QStringLiteral("QZMyapplyViewController"), kTabProfiles, [](tour::Stage& st) {
  auto* list = listOnBookingTab(st);
  if (!list) return;
  // Scrolling to the last row shows where the list ends against the tab bar.
  list->tableView->scrollToRow({0, list->tableView->numberOfRows(0) - 1}, TableView::ScrollPosition::Bottom);
  st.shot(QStringLiteral("booking-tab-end"));
});

// 王芳 without any application, then back on the tab after her first booking:
// her row, with the list and the filter in view.
const tour::Scene rowsAfterEmpty(QStringLiteral("QZMyapplyViewController"), kTabProfiles, [](tour::Stage& st) {
  const QString wang = QString(sandbox::kWangMobile);
  st.loginAs(wang);
  auto* list = pushOnBookingTab(st);
  if (!list) return;
  st.shot(QStringLiteral("no-application-on-tab"));
  // bookCashLoan answers false when the booking fails, and the scene then stops after its first
  // picture.
  if (!bookCashLoan(st, wang)) return;
  // Tapping tab 0 and then tab 1 brings the list back into view. It is settled again before the
  // second picture.
  st.delegate().tabbar->tapItem(0);
  st.delegate().tabbar->tapItem(1);
  st.settled(list);
  st.advance(300);
  st.shot(QStringLiteral("rows-after-first-booking"));
});

const tour::Scene bookedOnTab(QStringLiteral("QZAlreadyRecordViewController"), kTabProfiles, [](tour::Stage& st) {
  detailOnBookingTab<QZAlreadyRecordViewController>(st, 0, QStringLiteral("booking-tab"));
});

const tour::Scene repayingOnTab(QStringLiteral("QZRepayingViewController"), kTabProfiles, [](tour::Stage& st) {
  detailOnBookingTab<QZRepayingViewController>(st, 1, QStringLiteral("booking-tab"));
});

// The cancellation reached as the customer does on the booking tab: the page
// ends above the tab bar, and a drag from a reason row brings the confirm
// button up on the short screen.
const tour::Scene cancelOnTab(QStringLiteral("QZCancelreasonViewController"), kTabProfiles, [](tour::Stage& st) {
  auto* list = listOnBookingTab(st);
  if (!list) return;
  list->tableView->tapRow({0, 0});
  auto* detail = dynamic_cast<QZAlreadyRecordViewController*>(list->navigationController()->topViewController());
  if (!detail) return;
  // sure() and then alertRightBtnPressed() go from the booked detail to the cancellation screen.
  // The top of the stack is checked before any picture.
  detail->sure();
  detail->alertRightBtnPressed();
  auto* vc = dynamic_cast<QZCancelreasonViewController*>(list->navigationController()->topViewController());
  if (!vc) return;
  st.advance(300);
  st.shot(QStringLiteral("booking-tab"));
  // The drag starts from btn2 and moves 200 upwards.
  st.drag(vc->btn2, QPoint(0, -200));
  st.advance(300);
  st.shot(QStringLiteral("booking-tab-dragged-to-confirm"));
});

// The largest amounts in a repaying row.
const tour::Scene largestAmounts(QStringLiteral("QZMyapplyViewController"), kTabProfiles, [](tour::Stage& st) {
  // The canned MeApply answer is set before openList, so the list's first load gets this single
  // row with 999999999.99 as amount and monthly payment.
  st.server().answerJson(QStringLiteral("MeApply"), R"({"result":0,"totalPages":1,"items":[
    {"order_id":"ZA5","status":"A5","buz_type":"B001","buz_name":"Zaq金贷","tenor":"36","deal_time":"2026-06-10",
     "amount":"999999999.99","repay_day":"28","month_pay":"999999999.99"}]})");
  openList(st, kZhang);
  st.advance(300);
  st.shot(QStringLiteral("largest-amounts"));
});

const tour::Scene cancel(QStringLiteral("QZCancelreasonViewController"),
                         {QStringLiteral("320x480@2"), QStringLiteral("320x568@2")}, [](tour::Stage& st) {
                           // Uses an A1 B001 record, as the booked scene does for its cancel
                           // question.
                           auto* vc = showDetail<QZCancelreasonViewController>(st, QStringLiteral("A1"),
                                                                               QStringLiteral("B001"));
                           st.shot(QStringLiteral("reasons"));
                           st.tap(vc->btn4);
                           // The text view is made first responder before the text is typed, and
                           // the clock is moved on by 300, so "keyboard-up" shows the keyboard
                           // with the reason typed in.
                           vc->textView->becomeFirstResponder();
                           vc->textView->customerType(QStringLiteral("门店离家太远"));
                           st.advance(300);
                           st.shot(QStringLiteral("keyboard-up"));
                         });

// 李娜's booking cancelled from my applications, the first 确认取消's answer
// lost past the client's time-out while the server cancelled: the screen
// after the loss, then the next 确认取消, refused, looks up the application's
// status and goes back to the list, which shows the booking cancelled.
const tour::Scene cancelLookedUp(QStringLiteral("QZCancelreasonViewController"),
                                 {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                                   // Row 0 of Li's list is tapped, and each later step first
                                   // checks that the expected screen is on top.
                                   auto* list = openList(st, QString(sandbox::kLiMobile));
                                   auto* nav = list->navigationController();
                                   list->tableView->tapRow({0, 0});
                                   st.advance(600);
                                   auto* detail =
                                       qobject_cast<QZAlreadyRecordViewController*>(nav->topViewController());
                                   if (!detail) return;
                                   st.tap(detail->surebtn);
                                   detail->alertRightBtnPressed();
                                   st.advance(600);
                                   auto* vc = qobject_cast<QZCancelreasonViewController*>(nav->topViewController());
                                   if (!vc) return;
                                   // The time-out is scaled only after the early returns, and the
                                   // 3000 delay outlasts the scaled time-out. The wait ends when
                                   // the cancellation is Unknown, not when it has failed.
                                   FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
                                   st.server().delayAnswer(QStringLiteral("MeApplyCancel"), 3000, 1);
                                   st.tap(vc->surebtn);
                                   st.waitUntil([vc] {
                                     return vc->cancellation() == QZCancelreasonViewController::Cancellation::Unknown;
                                   });
                                   // The scale is set back before the second tap, so the repeated
                                   // 确认取消 runs with the normal time-out.
                                   FormRequest::setTimeoutScaleForTests(1.0);
                                   st.shot(QStringLiteral("answer-lost"));
                                   st.tap(vc->surebtn);
                                   // The wait ends only once the list is back on top. It is then
                                   // settled before the last picture.
                                   st.waitUntil([&] { return nav->topViewController() == list; });
                                   st.settled(list);
                                   st.advance(600);
                                   st.shot(QStringLiteral("looked-up-back-on-the-list"));
                                 });

}  // namespace
