// The application details: instalments, the call to the salesperson, the
// booking detail's states and the cancellation back to my applications.
#include <functional>

#include "core/AppDelegate.h"
#include "core/SSWaitView.h"
#include "core/ScreenFactory.h"
#include "loans/applications/QZAlreadyRecordViewController.h"
#include "loans/applications/QZAuditingViewController.h"
#include "loans/applications/QZCancelreasonViewController.h"
#include "loans/applications/QZRepayingViewController.h"
#include "platform/kits/Dialer.h"
#include "platform/network/HttpClient.h"
#include "platform/network/Reachability.h"
#include "platform/views/Screen.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/loans/ApplicationsFixture.h"

using namespace lumo;

namespace {
// Checks the application-details screens against a sandbox server: the repaying detail's
// instalment rows and their layout, how the auditing screen picks its product context, dialling
// the salesperson, which widgets the booking detail shows in each state, the cancel-reason
// screen's placeholder and keyboard, and the cancellation flow, including answers that are
// refused, lost or late. Each test queues canned answers on `server()`, pushes a controller onto a
// navigation stack, waits with `settled` or `waitUntil`, then reads widgets and recorded requests.
// The cancellation tests reuse one fixture across cases by calling `stop()` and `SetUp()` between
// them. `record` dereferences the parse result without checking it, so it expects a well-formed
// JSON literal.
JsonValue record(const char* json) { return *JsonValue::parse(json); }
}  // namespace

// Each plan row covers one formatting branch. The tenor comes as a number, a string or null. The
// payment comes as a string, a number (318.456 is rounded to ￥318.46) or null (empty text). The
// statuses are A0 to A4, plus Z9, which shows no status text. is_overdue turns A0 and A2 into red
// 逾期 but leaves A1 and A3 alone.
TEST_F(ApplicationsTest, RepayingDetailInstalmentsAndButton) {
  loginAs(QString(sandbox::kZhangMobile));
  server().answerJson("MeApplyDetail", R"({"result":0,"apply":{"repay_day":"15","deal_time":"2025-03-10","plans":[
    {"plan_tenor":1,"curr_payment":"318.5","payment_date":"2025-04-15","status":"A0","is_overdue":"0"},
    {"plan_tenor":2,"curr_payment":318.456,"payment_date":"2025-05-15","status":"A0","is_overdue":"1"},
    {"plan_tenor":"3","curr_payment":null,"payment_date":"2025-06-15","status":"A1","is_overdue":"1"},
    {"plan_tenor":null,"curr_payment":"1","payment_date":"d","status":"A2","is_overdue":"0"},
    {"plan_tenor":5,"curr_payment":"1","payment_date":"d","status":"A2","is_overdue":"1"},
    {"plan_tenor":6,"curr_payment":"1","payment_date":"d","status":"A3","is_overdue":"1"},
    {"plan_tenor":7,"curr_payment":"1","payment_date":"d","status":"A4","is_overdue":"0"},
    {"plan_tenor":8,"curr_payment":"1","payment_date":"d","status":"Z9","is_overdue":"0"}]}})");
  auto* vc = new QZRepayingViewController;
  vc->dic = record(R"({"order_id":"ZA1","amount":"3600.00","tenor":"12","pre_termination_date":"2025-11-20"})");
  vc->listType = 0;
  nav = showInStack(new BaseViewController);
  nav->pushViewController(vc, false);
  ASSERT_TRUE(settled(vc));
  // listType 0 makes the detail request carry status A5; the paid-off pushes below use listType 1
  // and send A6.
  EXPECT_EQ(lastField("MeApplyDetail", "status"), "A5");
  EXPECT_EQ(lastField("MeApplyDetail", "order_id"), "ZA1");
  EXPECT_EQ(vc->imageView->imageName(), "xq_tiv");
  // The header is built from `dic`'s amount and tenor, not from the server's answer.
  EXPECT_EQ(vc->label1->text(), "￥3600.00   分12期");
  EXPECT_EQ(vc->datelabel->text(), "月还款日：15日");
  EXPECT_EQ(vc->managedatelabel->text(), "办理日期：2025-03-10");
  // An invalid QColor in a row means that row's colour is not checked.
  struct Row {
    const char *tenor, *amount, *status;
    QColor color;
  } rows[] = {{"第1期", "￥318.50", "待还款", QColor()},
              {"第2期", "￥318.46", "逾期", rgb(255, 0, 0)},
              {"第3期", "", "预约代扣中", QColor()},
              {"", "￥1.00", "未还款", QColor()},
              {"第5期", "￥1.00", "逾期", rgb(255, 0, 0)},
              {"第6期", "￥1.00", "已还清", rgb(170, 170, 170)},
              {"第7期", "￥1.00", "处理中", rgb(170, 170, 170)},
              {"第8期", "￥1.00", "", QColor()}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Each row is brought on screen before its cell is read; the assertion ends this row's checks
    // if no cell comes back.
    vc->tableView->scrollToRow({0, i}, TableView::ScrollPosition::Middle);
    TableViewCell* c = vc->tableView->cellForRow({0, i});
    ASSERT_TRUE(c);
    // Tags 1000, 1001 and 1003 are the tenor, amount and status labels; tag 1002, the due date, is
    // checked in the next test.
    EXPECT_EQ(c->label(1000)->text(), rows[i].tenor);
    EXPECT_EQ(c->label(1001)->text(), rows[i].amount);
    EXPECT_EQ(c->label(1003)->text(), rows[i].status);
    if (rows[i].color.isValid()) {
      EXPECT_EQ(c->label(1003)->textColor(), rows[i].color);
    }
  }
  // `second` of the returned pair is the colour: an overdue A1 keeps the same colour as a
  // not-overdue A0.
  EXPECT_EQ(QZRepayingViewController::instalmentStatus("A0", "0").second,
            QZRepayingViewController::instalmentStatus("A1", "1").second);  // both green
  // The bottom button opens the bills screen, identified by class name only.
  tap(vc->btn);
  EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZNewMybillViewController"));

  // Paid off early, from the booking tab: the list record's date, the e-loan picture.
  struct Case {
    bool isThird;
    const char* title;
  } cases[] = {{true, "已提前还清（还款日期：2025-11-20）"}, {false, "已还清"}};
  // Each case pushes a fresh controller with the first one's record. In both cases the button is
  // disabled, and only the `isThird` case adds `dic`'s pre_termination_date to the title.
  for (const Case& c : cases) {
    auto* done = new QZRepayingViewController;
    done->dic = vc->dic;
    done->listType = 1;
    done->isThird = c.isThird;
    done->isCAR = true;
    nav->pushViewController(done, false);
    ASSERT_TRUE(settled(done));
    EXPECT_EQ(lastField("MeApplyDetail", "status"), "A6");
    EXPECT_EQ(done->btn->currentTitle(), c.title);
    EXPECT_FALSE(done->btn->isEnabled());
    EXPECT_EQ(done->imageView->imageName(), "xq_vanta");
  }
}

// The screen width is asserted first, so that any other profile fails rather than passing on a
// wider layout.
TEST_F(ApplicationsTest, RepayingDetailRowsShowLongAmountsAndTheWholeDateAt320Points) {
  ASSERT_EQ(screen::width(), 320);
  loginAs(QString(sandbox::kZhangMobile));
  server().answerJson("MeApplyDetail", R"({"result":0,"apply":{"repay_day":"15","deal_time":"2025-03-10","plans":[
    {"plan_tenor":36,"curr_payment":"1234567.89","payment_date":"2025-12-15","status":"A1","is_overdue":"0"},
    {"plan_tenor":1,"curr_payment":"9.5","payment_date":"2025-01-05","status":"A4","is_overdue":"0"}]}})");
  auto* vc = new QZRepayingViewController;
  // A seven-digit amount with a two-digit tenor gives the longest header text.
  vc->dic = record(R"({"order_id":"ZA1","amount":"1234567.89","tenor":"36"})");
  vc->listType = 0;
  nav = showInStack(new BaseViewController);
  nav->pushViewController(vc, false);
  ASSERT_TRUE(settled(vc));
  EXPECT_TRUE(showsWhole(vc->label1));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TableViewCell* c = vc->tableView->cellForRow({0, i});
    ASSERT_TRUE(c);
    // For tags 1000 to 1003, each label must show its whole text and must not overlap its left
    // neighbour (tag - 1).
    for (int tag = 1000; tag <= 1003; ++tag) {
      EXPECT_TRUE(showsWhole(c->label(tag))) << tag;
      if (tag > 1000) {
        EXPECT_TRUE(apart(c->label(tag - 1), c->label(tag))) << tag;
      }
    }
  }
  // The date label puts a fixed prefix before the whole payment date, with nothing cut off.
  EXPECT_EQ(vc->tableView->cellForRow({0, 0})->label(1002)->text(), "还款日2025-12-15");
}

// In these cases the product follows isPOS, then isCAR, on tab 0, falling back to CashLoan. On tab
// 1 it is ELoan even with isCAR set.
TEST_F(ApplicationsTest, ProductContextFollowsTheFlagsAndTheBookingTab) {
  // The tab bar has to exist before `setSelectedIndex`; `advance` lets its setup run first.
  delegate().inittabar();
  advance(600);
  struct Case {
    bool pos, car;
    int tab;
    ApplicationDetail::Product product;
  } cases[] = {{true, false, 0, ApplicationDetail::Product::ELoan},
               {false, true, 0, ApplicationDetail::Product::DrivingSchool},
               {false, false, 0, ApplicationDetail::Product::CashLoan},
               {false, true, 1, ApplicationDetail::Product::ELoan},
               {false, false, 1, ApplicationDetail::Product::ELoan}};
  for (const Case& c : cases) {
    delegate().tabbar->setSelectedIndex(c.tab);
    // A stack controller that is never shown: `productContext` is read from the flags and the tab
    // alone.
    QZAuditingViewController vc;
    vc.isPOS = c.pos;
    vc.isCAR = c.car;
    EXPECT_EQ(vc.productContext(), c.product);
  }
}

// `phonebtn` keeps only ASCII digits and a leading plus: "400-820-1234" becomes "4008201234", and
// "1+2+3" becomes "123". It asks with an alert only when enough digits remain: "136" is dialled
// but "12" is not, and full-width digits count for nothing.
TEST_F(ApplicationsTest, CallToTheSalespersonDialsDigitsOnly) {
  struct Case {
    const char* label;
    const char* dialled;  // nullptr: nothing asked
  } cases[] = {{"13611112222", "13611112222"},
               {"400-820-1234", "4008201234"},
               {"+86 136 1111 2222", "+8613611112222"},
               {"12", nullptr},
               {"1a2", nullptr},
               {"", nullptr},
               {"136;rm -rf /", "136"},
               {"1+2+3", "123"},
               {"１２３４", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto* vc = new QZAuditingViewController;
    // This record has no sale_mobile, so the number under test is written straight onto the label.
    vc->dic = record(R"({"area_name":"北京市朝阳区","sale_name":"刘洋"})");
    showInStack(vc);
    vc->phonelabel->setText(QString::fromUtf8(c.label));
    // Clearing the dialler's record makes `dialled()` hold only this case's call.
    Dialer::instance().clearRecord();
    vc->phonebtn();
    if (!c.dialled) {
      EXPECT_FALSE(topAlert());
      continue;
    }
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), c.dialled);
    topAlert()->clickButton(1);  // 呼叫
    EXPECT_EQ(Dialer::instance().dialled(), QStringList{c.dialled});
  }
  // Here the label is filled from `dic`'s sale_mobile, and cancelling the alert must dial nothing.
  auto* vc = new QZAuditingViewController;
  vc->dic = record(R"({"sale_mobile":"13611112222"})");
  showInStack(vc);
  vc->phonebtn();
  topAlert()->clickButton(0);  // 取消
  EXPECT_TRUE(Dialer::instance().dialled().isEmpty());
}

// Rows give, for each listType (and POS on the last), the expected visibility of the title,
// button, refusal labels and second view. listType 0 shows a disabled 预约已取消 button, 1 enables it,
// and 2 hides both, with `refuselabel` for non-POS and `refuselabel0` plus a hidden second view
// for POS.
TEST_F(ApplicationsTest, BookingDetailStates) {
  struct Case {
    int listType;
    bool pos;
    bool titleShown, buttonShown, buttonEnabled, refuse, refuse0, second;
  } cases[] = {{0, false, true, true, false, false, false, true},
               {1, false, true, true, true, false, false, true},
               {2, false, false, false, true, true, false, true},
               {2, true, false, false, true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listType);
    auto* vc = new QZAlreadyRecordViewController;
    vc->listType = c.listType;
    vc->isPOS = c.pos;
    vc->dic = record(R"({"order_id":"1","area_name":"上海","order_time":"2026-12-20"})");
    showInStack(vc);
    EXPECT_EQ(vc->titlelbel->isVisible(), c.titleShown);
    EXPECT_EQ(vc->surebtn->isVisible(), c.buttonShown);
    EXPECT_EQ(vc->surebtn->isEnabled(), c.buttonEnabled);
    EXPECT_EQ(vc->refuselabel->isVisible(), c.refuse);
    EXPECT_EQ(vc->refuselabel0->isVisible(), c.refuse0);
    EXPECT_EQ(vc->secondView->isVisible(), c.second);
    // The region comes from `dic`'s area_name in every state.
    EXPECT_EQ(vc->regionlabel->text(), "上海");
    if (c.listType == 0) {
      EXPECT_EQ(vc->surebtn->currentTitle(), "预约已取消");
    }
  }
}

// The should-change callback always allows the edit. It shows the placeholder only for an empty
// replacement at range 0,0, which is Backspace in an empty view. Inserting text, or deleting
// existing text (including the last character, 0,1), hides it.
TEST_F(ApplicationsTest, PlaceholderRule) {
  auto* vc = new QZCancelreasonViewController;
  showInStack(vc);
  struct Case {
    int start, length;
    const char* replacement;
    bool shown;
  } cases[] = {{0, 0, "", true}, {0, 0, "a", false}, {1, 0, "", false}, {0, 1, "", false}, {3, 2, "xy", false}};
  for (const Case& c : cases) {
    // Each case starts from the opposite visibility, so the check proves the callback set it.
    vc->label->setHidden(c.shown);
    EXPECT_TRUE(vc->textView_shouldChangeTextInRange_replacementText(c.start, c.length, c.replacement));
    EXPECT_EQ(!vc->label->isHidden(), c.shown) << c.start << "," << c.length << "," << c.replacement;
  }
  // As typed: the placeholder stays hidden once the view is emptied by
  // deleting, until Backspace is pressed once more in the empty view.
  vc->label->setHidden(false);
  // Typing through `customerType` needs the text view focused first.
  ASSERT_TRUE(vc->textView->becomeFirstResponder());
  vc->textView->customerType("ab");
  EXPECT_TRUE(vc->label->isHidden());
  vc->textView->customerBackspace();
  vc->textView->customerBackspace();
  EXPECT_EQ(vc->textView->text(), "");
  EXPECT_TRUE(vc->label->isHidden());
  vc->textView->customerBackspace();
  EXPECT_FALSE(vc->label->isHidden());
  // The keyboard moves the form up and back.
  EXPECT_EQ(vc->scrollView->contentSize().height(), 680);
  EXPECT_EQ(vc->scrollView->contentOffset(), QPointF(0, 230));
  // With the text view focused the content is 180 taller (500 to 680) and scrolled down by 230;
  // the background button gives up focus and restores 500.
  vc->bgBtnPressed();
  EXPECT_EQ(vc->scrollView->contentSize().height(), 500);
}

TEST_F(ApplicationsTest, CancellingABookingReturnsToTheList) {
  const QString li = QString(sandbox::kLiMobile);
  openList(li);
  const QString booked = server().applicationIds(li).first();
  ASSERT_EQ(server().applicationStatus(booked), "A1");
  list->tableView->tapRow({0, 0});
  auto* detail = dynamic_cast<QZAlreadyRecordViewController*>(nav->topViewController());
  ASSERT_TRUE(detail);
  // With status 0 the tap only toasts and opens no alert; after forcing 2 the same tap opens the
  // confirm alert.
  Reachability::forceStatus(0);
  tap(detail->surebtn);
  EXPECT_TRUE(toasts().contains("请连接网络"));
  EXPECT_FALSE(detail->myAlertView);
  Reachability::forceStatus(2);
  tap(detail->surebtn);
  ASSERT_TRUE(detail->myAlertView);
  // The alert's right button pushes the reason screen with the detail's record and the first
  // reason already chosen.
  detail->alertRightBtnPressed();
  auto* cancel = dynamic_cast<QZCancelreasonViewController*>(nav->topViewController());
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->dic["order_id"].toText(), booked);
  EXPECT_EQ(cancel->chosenReason, "没什么原因，就是不想买了");
  // The reasons are exclusive: choosing btn3 clears btn1.
  tap(cancel->btn3);
  EXPECT_TRUE(cancel->btn3->isSelected());
  EXPECT_FALSE(cancel->btn1->isSelected());
  // A refusal keeps the screen; then the cancellation pops back to the list.
  server().failWith("MeApplyCancel", 1, "该申请已无法取消", 1);
  tap(cancel->surebtn);
  ASSERT_TRUE(waitForRequests("MeApplyCancel") && settled(cancel));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "该申请已无法取消");
  topAlert()->clickButton(0);
  EXPECT_EQ(nav->topViewController(), cancel);
  // The list request count is taken before the second tap, so the reload after popping shows as
  // exactly one more.
  const int listed = server().countFor("MeApply");
  tap(cancel->surebtn);
  ASSERT_TRUE(waitForRequests("MeApplyCancel", 2));
  ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));
  const auto sent = server().requestsFor("MeApplyCancel").last();
  QStringList names;
  for (const auto& f : sent.fields) names << f.first;
  // The first four fields keep this order, and extra_reason is sent even when it is empty.
  EXPECT_EQ(names.mid(0, 4), QStringList({"status", "order_id", "cancel_reason", "extra_reason"}));
  EXPECT_EQ(sent.value("cancel_reason"), "不是本人申请的");
  EXPECT_TRUE(sent.has("extra_reason"));
  EXPECT_EQ(sent.value("extra_reason"), "");
  EXPECT_EQ(server().applicationStatus(booked), "A2");
  // Popping reloads the list, whose first record now shows A2.
  ASSERT_TRUE(waitForRequests("MeApply", listed + 1) && settled(list));
  EXPECT_EQ(list->fakeData.first()["status"].toText(), "A2");
}

namespace {

using Server = sandbox::SandboxServer;
using Cancellation = QZCancelreasonViewController::Cancellation;

// How the first cancellation ends.
enum class First {
  Refused,          // "该申请已无法取消", told at once
  HeldPastTimeOut,  // the server cancels; the answer comes after the client gave up
  Dropped,          // the connection closes before the answer: the server changed nothing
  Unreadable,       // an HTML error page: the server changed nothing
};

}  // namespace

// A cancellation whose answer was lost may have gone through. When a later
// one is refused, the application's status settles what the customer is
// told: cancelled ("A2") goes back to the list as a success does, with no
// alert; anything else is the refusal as before.
TEST_F(ApplicationsTest, ARefusalAfterALostCancellationAsksTheApplicationsStatus) {
  // Each case makes one first attempt, then a second tap whose answers `then` prepares, and checks
  // where the customer ends up and how many look-ups were made.
  struct Case {
    const char* name;
    First first;
    // The answers of the later tap's requests (the sandbox's own when empty).
    std::function<void(Server&)> then;
    // True ends the second tap on the list with no alert; false keeps the cancel screen with the
    // refusal alert.
    bool backToTheList;
    int lookUps;              // `MeApplyDetail` requests
    const char* atTheServer;  // the application's status in the end
  };
  // In the first case the sandbox itself refuses the second cancel, since the first went through,
  // and its own look-up reports A2.
  const Case cases[] = {
      {"held past the time-out: the refusal is the earlier one's success", First::HeldPastTimeOut, nullptr, true, 1,
       "A2"},
      {"unreadable, then refused, and the look-up finds it cancelled", First::Unreadable,
       [](Server& s) {
         s.failWith("MeApplyCancel", 1, "该申请已无法取消", 1);
         // The canned look-up says A2 while the sandbox's record stays A1, so the client goes back
         // to the list on the look-up alone, and the reloaded list still shows A1.
         s.answerJson("MeApplyDetail", R"({"result":0,"message":"成功","apply":{"status":"A2","plans":[]}})", 1);
       },
       true, 1, "A1"},
      {"lost, then refused, and the look-up finds it still booked", First::Dropped,
       [](Server& s) { s.failWith("MeApplyCancel", 1, "该申请已无法取消", 1); }, false, 1, "A1"},
      {"lost, then refused, and the look-up is refused", First::Dropped,
       [](Server& s) {
         s.failWith("MeApplyCancel", 1, "该申请已无法取消", 1);
         // A refused look-up settles nothing, so the refusal is shown.
         s.failWith("MeApplyDetail", 1, "系统繁忙", 1);
       },
       false, 1, "A1"},
      {"lost, then refused, and the look-up's status is not a text", First::Dropped,
       [](Server& s) {
         s.failWith("MeApplyCancel", 1, "该申请已无法取消", 1);
         // A numeric status is not read as cancelled, so the refusal is shown.
         s.answerJson("MeApplyDetail", R"({"result":0,"message":"成功","apply":{"status":2}})", 1);
       },
       false, 1, "A1"},
      {"lost, and sent again: it cancels without a look-up", First::Dropped, nullptr, true, 0, "A2"},
      {"refused without a lost one: no look-up", First::Refused,
       [](Server& s) { s.failWith("MeApplyCancel", 1, "该申请已无法取消", 1); }, false, 0, "A1"},
  };
  const QString li = QString(sandbox::kLiMobile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens the list afresh; the fixture is reset at the loop's end, so the booking
    // starts at A1.
    openList(li);
    const QString booked = server().applicationIds(li).first();
    ASSERT_EQ(server().applicationStatus(booked), "A1");
    list->tableView->tapRow({0, 0});
    auto* detail = dynamic_cast<QZAlreadyRecordViewController*>(nav->topViewController());
    ASSERT_TRUE(detail);
    tap(detail->surebtn);
    detail->alertRightBtnPressed();
    auto* cancel = dynamic_cast<QZCancelreasonViewController*>(nav->topViewController());
    ASSERT_TRUE(cancel);

    switch (c.first) {
      case First::Refused: server().failWith("MeApplyCancel", 1, "该申请已无法取消", 1); break;
      case First::HeldPastTimeOut:
        FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
        // The answer is held 3000, well past the shortened time-out, while the server still
        // applies the cancel.
        server().delayAnswer("MeApplyCancel", 3000, 1);
        break;
      case First::Dropped: server().dropConnection("MeApplyCancel", 1); break;
      case First::Unreadable: server().answerNonJson("MeApplyCancel", 1); break;
    }
    tap(cancel->surebtn);
    // The state turns to Sending at once, before any answer.
    EXPECT_EQ(cancel->cancellation(), Cancellation::Sending);
    ASSERT_TRUE(waitUntil([&] { return cancel->cancellation() != Cancellation::Sending; }));
    // The time-out scale is restored, so the second tap's requests use the normal time-out.
    FormRequest::setTimeoutScaleForTests(1.0);
    // Only the held request changed the server; dropped and unreadable answers leave A1.
    EXPECT_EQ(server().applicationStatus(booked), c.first == First::HeldPastTimeOut ? "A2" : "A1");
    if (c.first == First::Refused) {
      EXPECT_EQ(cancel->cancellation(), Cancellation::Answered);
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->message(), "该申请已无法取消");
      topAlert()->clickButton(0);
    } else {
      // An answer that never arrived or could not be read leaves the outcome Unknown and shows
      // nothing, keeping the screen.
      EXPECT_EQ(cancel->cancellation(), Cancellation::Unknown);
      EXPECT_FALSE(topAlert());
    }
    EXPECT_EQ(nav->topViewController(), cancel);

    // 确认取消 again.
    if (c.then) c.then(server());
    tap(cancel->surebtn);
    ASSERT_TRUE(waitForRequests("MeApplyCancel", 2));
    // The wait ends on the list, or on an alert once the wait view has left the cancel screen, so
    // an alert shown while still loading does not end it.
    ASSERT_TRUE(waitUntil(
        [&] { return nav->topViewController() == list || (topAlert() && !SSWaitView::findIn(cancel->view())); }));
    EXPECT_EQ(server().countFor("MeApplyCancel"), 2);
    EXPECT_EQ(server().countFor("MeApplyDetail"), c.lookUps);
    EXPECT_EQ(server().applicationStatus(booked), c.atTheServer);
    // The look-up sends the order_id but no status field, unlike the repaying detail's request.
    if (c.lookUps && server().countFor("MeApplyDetail") > 0) {
      const auto asked = server().requestsFor("MeApplyDetail").last();
      EXPECT_EQ(asked.value("order_id"), booked);
      EXPECT_FALSE(asked.has("status"));
    }
    if (c.backToTheList) {
      EXPECT_FALSE(topAlert());
      EXPECT_EQ(nav->topViewController(), list);
      ASSERT_TRUE(settled(list));
      EXPECT_EQ(list->fakeData.first()["status"].toText(), c.atTheServer);
    } else {
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->message(), "该申请已无法取消");
      EXPECT_EQ(nav->topViewController(), cancel);
      topAlert()->clickButton(0);
    }
    // Resetting the fixture gives the next case a fresh sandbox with the booking back at A1; a
    // fatal failure in SetUp ends the loop.
    stop();
    SetUp();
    if (HasFatalFailure()) return;
  }
}

// A look-up whose answer is lost too leaves the cancellation unknown: the
// refusal is told, and the next refusal asks again.
TEST_F(ApplicationsTest, ALostLookUpIsAskedAgainByTheNextRefusal) {
  const QString li = QString(sandbox::kLiMobile);
  openList(li);
  const QString booked = server().applicationIds(li).first();
  list->tableView->tapRow({0, 0});
  auto* detail = dynamic_cast<QZAlreadyRecordViewController*>(nav->topViewController());
  ASSERT_TRUE(detail);
  tap(detail->surebtn);
  detail->alertRightBtnPressed();
  // A QPointer, because the screen may be destroyed once it is popped; it is checked before the
  // last read.
  QPointer<QZCancelreasonViewController> cancel = dynamic_cast<QZCancelreasonViewController*>(nav->topViewController());
  ASSERT_TRUE(cancel);
  FormRequest::setTimeoutScaleForTests(0.05);
  server().delayAnswer("MeApplyCancel", 3000, 1);
  tap(cancel->surebtn);
  // The first cancel goes through at the server, but the client gives up first, leaving it
  // Unknown.
  ASSERT_TRUE(waitUntil([&] { return cancel->cancellation() == Cancellation::Unknown; }));
  FormRequest::setTimeoutScaleForTests(1.0);
  ASSERT_EQ(server().applicationStatus(booked), "A2");

  // The second tap is refused and its look-up is dropped, so nothing is settled: the refusal is
  // shown and the state stays Unknown.
  server().dropConnection("MeApplyDetail", 1);
  tap(cancel->surebtn);
  ASSERT_TRUE(waitForRequests("MeApplyDetail"));
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "该申请已无法取消");
  EXPECT_EQ(cancel->cancellation(), Cancellation::Unknown);
  topAlert()->clickButton(0);
  EXPECT_EQ(nav->topViewController(), cancel);

  // The third refusal asks again; this look-up reports A2, so the screen returns to the list. That
  // makes three cancels and two look-ups.
  tap(cancel->surebtn);
  ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));
  EXPECT_FALSE(topAlert());
  EXPECT_EQ(server().countFor("MeApplyCancel"), 3);
  EXPECT_EQ(server().countFor("MeApplyDetail"), 2);
  // The screen may already be deleted after the pop; when it still lives, its state must be
  // Settled.
  if (cancel) {
    EXPECT_EQ(cancel->cancellation(), Cancellation::Settled);
  }
}

TEST_F(ApplicationsTest, PushedFromTheBookingTabTheBottomControlsClearTheTabBar) {
  // The booking pushes my applications without hiding the tab bar; the list's
  // end row and the details' bottom buttons stay above the bar.
  server().answerJson("MeApply", R"({"result":0,"totalPages":1,"items":[
    {"order_id":"1","status":"A1","buz_type":"A001"},{"order_id":"5","status":"A5","buz_type":"A001"}]})");
  server().answerJson("MeApplyDetail", R"({"result":0,"apply":{"plans":[]}})");
  // Runs on a short 320x480 and a taller 375x667 profile.
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    ASSERT_TRUE(openListOnBookingTab(profile));
    ASSERT_FALSE(delegate().tabbar->isTabBarHidden());
    // The two records plus the end row make three rows, so index 2 is the end row.
    const int endRow = list->tableView->numberOfRows(0) - 1;
    ASSERT_EQ(endRow, 2);
    list->tableView->scrollToRow({0, endRow}, TableView::ScrollPosition::Bottom);
    EXPECT_TRUE(reachable(list->tableView->cellForRow({0, endRow})));

    list->tableView->tapRow({0, 0});
    auto* booked = dynamic_cast<QZAlreadyRecordViewController*>(nav->topViewController());
    ASSERT_TRUE(booked);
    ASSERT_TRUE(settled(booked));
    EXPECT_EQ(booked->surebtn->currentTitle(), "取消预约");
    EXPECT_TRUE(reachable(booked->surebtn));
    // Back to the list before the next row is tapped.
    nav->popViewControllerAnimated(false);

    list->tableView->tapRow({0, 1});
    auto* repaying = dynamic_cast<QZRepayingViewController*>(nav->topViewController());
    ASSERT_TRUE(repaying);
    ASSERT_TRUE(settled(repaying));
    EXPECT_EQ(repaying->btn->currentTitle(), "查看我的账单");
    EXPECT_TRUE(reachable(repaying->btn));
    tap(repaying->btn);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZNewMybillViewController"));
    // The bills screens, laid out for the whole screen, go without the tab bar
    // (their bottom bar, "立即还款" among it, would lie under it).
    EXPECT_TRUE(delegate().tabbar->isTabBarHidden());
  }
}

TEST_F(ApplicationsTest, TheCancellationsConfirmIsReachedByADragFromAnywhereOnThePage) {
  // As the customer comes: my applications pushed on the booking tab (the tab
  // bar shows), the booked row, "取消预约", "确定".
  server().answerJson("MeApply", R"({"result":0,"totalPages":1,"items":[
    {"order_id":"1","status":"A1","buz_type":"A001","buz_name":"Vurav","area_name":"北京","order_time":"2026-12-01"}]})");
  struct Start {
    const char* name;
    // Each start returns the widget where the drag begins: a button, the last button, or a label
    // over the background button.
    std::function<QWidget*(QZCancelreasonViewController*)> view;
  } starts[] = {
      {"a reason row", [](QZCancelreasonViewController* c) { return c->btn2.data(); }},
      {"the last reason row", [](QZCancelreasonViewController* c) { return c->btn5.data(); }},
      {"the caption over the background button",
       [](QZCancelreasonViewController* c) { return findLabel(c->whiteView, "请选择取消预约的原因"); }},
  };
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    ASSERT_TRUE(openListOnBookingTab(profile));
    list->tableView->tapRow({0, 0});
    auto* detail = dynamic_cast<QZAlreadyRecordViewController*>(nav->topViewController());
    ASSERT_TRUE(detail);
    tap(detail->surebtn);
    ASSERT_TRUE(detail->myAlertView);
    tap(findButton(detail->myAlertView, "确定"));
    auto* cancel = dynamic_cast<QZCancelreasonViewController*>(nav->topViewController());
    ASSERT_TRUE(cancel);
    advance(300);  // the content size set after appearing
    ASSERT_FALSE(delegate().tabbar->isTabBarHidden());
    // The page ends above the tab bar.
    EXPECT_LE(windowFrame(cancel->scrollView).bottom(), windowFrame(delegate().tabbar->tabBar()).top());
    // Screens taller than 480 show the confirm button without scrolling.
    const bool tall = screen::height() > 480;
    for (const Start& s : starts) {
      SCOPED_TRACE(s.name);
      // Each start is dragged from the top of the page.
      cancel->scrollView->setContentOffset(QPointF(0, 0));
      // On the short screen the button starts below the page's end.
      EXPECT_EQ(reachable(cancel->surebtn), tall);
      // A 200-point upward drag from the start widget must scroll the page far enough to reach the
      // confirm button.
      drag(s.view(cancel), QPoint(0, -200));
      EXPECT_TRUE(reachable(cancel->surebtn));
      // A drag is no tap: the chosen reason stays.
      EXPECT_TRUE(cancel->btn1->isSelected());
      EXPECT_EQ(cancel->chosenReason, "没什么原因，就是不想买了");
    }
    // A still press on a reason row still chooses it.
    tap(cancel->btn4);
    EXPECT_TRUE(cancel->btn4->isSelected());
  }
}
