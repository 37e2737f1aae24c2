// Rows of the my applications and message centre screens.
#include "loans/applications/QZAlreadyRecordViewController.h"
#include "loans/applications/QZCancelreasonViewController.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "loans/applications/QZRepayingViewController.h"
#include "loans/messages/QZGgdetailViewController.h"
#include "loans/messages/QZMessageViewController.h"
#include "loans/messages/QZMessegedetailViewController.h"
#include "platform/network/HttpClient.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

// Li's applications: a booking (row 0) and a contract being repaid (row 1).
constexpr int kBookedRow = 0;
constexpr int kRepayingRow = 1;

// My applications on the home stack, as a booking leaves it.
QZMyapplyViewController* applications(AppEnvironment& env) {
  env.loginAs(kFamiliarLess);
  return fromHome<QZMyapplyViewController>(env, kFamiliarLess);
}

// The detail screen a tap on a row of my applications opens.
template <typename T>
T* applicationDetail(AppEnvironment& env, int row) {
  QZMyapplyViewController* list = applications(env);
  env.waitForRequests(QStringLiteral("MeApply"));
  env.waitForAnswers();
  list->tableView->tapRow({0, row});
  env.advance(600);  // the push
  return qobject_cast<T*>(list->navigationController()->topViewController());
}

// The cancellation of Li's booking: its detail, "取消预约" and the dialog's "确定".
QZCancelreasonViewController* cancellation(AppEnvironment& env) {
  auto* detail = applicationDetail<QZAlreadyRecordViewController>(env, kBookedRow);
  env.tap(detail->surebtn);
  env.tap(findButton(detail->myAlertView, QStringLiteral("确定")));
  env.advance(600);
  return qobject_cast<QZCancelreasonViewController*>(detail->navigationController()->topViewController());
}

// The cancellation of Li's booking after a first 确认取消 whose answer was
// lost: the sandbox cancelled, the client gave up. The next 确认取消 is
// refused and asks the application's status.
QZCancelreasonViewController* cancellationLost(AppEnvironment& env) {
  QZCancelreasonViewController* vc = cancellation(env);
  if (!vc) return nullptr;
  const double scale = FormRequest::timeoutScale();
  FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
  env.server().delayAnswer(QStringLiteral("MeApplyCancel"), 3000, 1);
  env.tap(vc->surebtn);
  env.waitUntil([vc] { return vc->cancellation() == QZCancelreasonViewController::Cancellation::Unknown; }, 15000);
  FormRequest::setTimeoutScaleForTests(scale);
  return vc;
}

// The message centre from the home page's bell, with unread messages and
// notices counted.
QZMessageViewController* messageCentre(AppEnvironment& env) {
  NavigationController* nav = homeTab(env, kRegistered);
  env.loginAs(kRegistered);
  env.waitForAnswers();  // the home page's counters
  env.config().msg_person = 7;
  env.config().msg_notice = 5;
  auto* vc = new QZMessageViewController;
  vc->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(vc, false);
  Scheduler::instance().runDue();
  return vc;
}

// The message centre with both lists in.
QZMessageViewController* messageCentreLoaded(AppEnvironment& env) {
  QZMessageViewController* vc = messageCentre(env);
  env.waitUntil([vc] { return !vc->datarry().isEmpty() && !vc->Ggdatarry().isEmpty(); });
  return vc;
}

// A tap on the first row of a list of the message centre.
template <typename T>
T* messageDetail(AppEnvironment& env, bool notice) {
  QZMessageViewController* centre = messageCentreLoaded(env);
  if (notice) env.tap(centre->gonggaobtn);
  (notice ? centre->ggtableView : centre->tableView)->tapRow({0, 0});
  env.advance(600);
  return qobject_cast<T*>(centre->navigationController()->topViewController());
}

// "一键已读" of a list. A list marked read hides its strip; the action is then
// asked of the screen directly, so that the screen shows it can still send.
void markAllRead(AppEnvironment& env, QZMessageViewController* vc, bool notices) {
  Button* b = notices ? vc->oneKey1Button : vc->oneKeyButton;
  if (b && b->isVisible())
    env.tap(b);
  else if (notices)
    vc->oneKey1(b);
  else
    vc->oneKey(b);
}

const char* const kMessages =
    R"({"result":0,"message":"成功","lastPage":3,"items":[{"id":"1008620","status":"0",
        "content":"您的本期账单已出，应还金额1260.50元，最后还款日为本月15日，请按时还款。",
        "create_time":"2026-03-28 09:00"}]})";
const char* const kNotices =
    R"({"result":0,"message":"成功","lastPage":3,"items":[{"id":"1008668","is_read":"0",
        "content":"关于系统升级维护的公告","publish_time":"2026-03-27","content_type":"A1",
        "html_url":"http://127.0.0.1:9/pages/notice.html"}]})";
const char* const kAllRead = R"({"result":0,"message":"全部标记为已读"})";

}  // namespace

std::vector<Row> applicationRows() {
  return {
      {"QZMyapplyViewController", "MeApply",
       [](AppEnvironment& env) -> BaseViewController* { return applications(env); }, nullptr,
       R"({"result":0,"message":"成功","totalPages":2,"items":[
           {"order_id":"ZA2026000020","status":"A5","buz_type":"B001","buz_name":"Zaq金贷","tenor":"6",
            "deal_time":"2026-02-12","amount":"6000.00","repay_day":"12","month_pay":"1080.00",
            "account_status":"1"},
           {"order_id":"ZA2026000021","status":"A1","buz_type":"A001","buz_name":"Vurav",
            "area_name":"上海市徐汇区","order_time":"2026-12-20"}]})"},

      {"QZRepayingViewController", "MeApplyDetail",
       [](AppEnvironment& env) -> BaseViewController* {
         return applicationDetail<QZRepayingViewController>(env, kRepayingRow);
       },
       nullptr,
       R"({"result":0,"message":"成功","apply":{"repay_day":"12","deal_time":"2026-02-12","plans":[
           {"plan_tenor":1,"curr_payment":"1080.00","payment_date":"2026-03-12","status":"A3","is_overdue":"0"},
           {"plan_tenor":2,"curr_payment":"1080.00","payment_date":"2026-04-12","status":"A0","is_overdue":"1"}]}})"},

      {"QZCancelreasonViewController", "MeApplyCancel",
       [](AppEnvironment& env) -> BaseViewController* { return cancellation(env); },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZCancelreasonViewController>(vc)->surebtn); },
       R"({"result":0,"message":"取消成功"})"},

      {"QZCancelreasonViewController", "MeApplyDetail",
       [](AppEnvironment& env) -> BaseViewController* { return cancellationLost(env); },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZCancelreasonViewController>(vc)->surebtn); },
       R"({"result":0,"message":"成功","apply":{"status":"A2","plans":[]}})", nullptr, "lookUp"},

      {"QZMessageViewController", "MessageCenter",
       [](AppEnvironment& env) -> BaseViewController* { return messageCentre(env); }, nullptr, kMessages},

      {"QZMessageViewController", "ActivityNotice",
       [](AppEnvironment& env) -> BaseViewController* { return messageCentre(env); }, nullptr, kNotices},

      {"QZMessageViewController", "MessageSetRead",
       [](AppEnvironment& env) -> BaseViewController* { return messageCentreLoaded(env); },
       [](AppEnvironment& env, BaseViewController* vc) { markAllRead(env, as<QZMessageViewController>(vc), false); },
       kAllRead, [](BaseViewController* vc) { return as<QZMessageViewController>(vc)->isRead(); }},

      {"QZMessageViewController", "ActivityNoticeSetRead",
       [](AppEnvironment& env) -> BaseViewController* {
         QZMessageViewController* vc = messageCentreLoaded(env);
         env.tap(vc->gonggaobtn);
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { markAllRead(env, as<QZMessageViewController>(vc), true); },
       kAllRead, [](BaseViewController* vc) { return as<QZMessageViewController>(vc)->isRead1(); }},

      {"QZMessegedetailViewController", "MessageDetail",
       [](AppEnvironment& env) -> BaseViewController* {
         return messageDetail<QZMessegedetailViewController>(env, false);
       },
       nullptr,
       R"({"result":0,"message":"成功","message_detail":{"create_time":"2026-03-28 09:00",
           "content":"您的本期账单已出，应还金额1260.50元，最后还款日为本月15日，请按时还款。"}})",
       [](BaseViewController* vc) { return as<QZMessegedetailViewController>(vc)->textLabel != nullptr; }},

      {"QZGgdetailViewController", "ActivityNoticeDetail",
       [](AppEnvironment& env) -> BaseViewController* { return messageDetail<QZGgdetailViewController>(env, true); },
       nullptr, R"({"result":0,"message":"成功"})"},
  };
}

}  // namespace lumo::sweep
