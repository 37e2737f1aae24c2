// Tour scenes of the message centre and the message and notice details.
#include <QJsonDocument>
#include <QJsonObject>

#include "core/NoneRecord.h"
#include "core/ScreenFactory.h"
#include "loans/messages/QZGgdetailViewController.h"
#include "loans/messages/QZMessageViewController.h"
#include "loans/messages/QZMessegedetailViewController.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Writes the login state and the two counts into the Stage's config, where the centre scenes set
// them up.
void logIn(tour::Stage& st, int person, int notice) {
  st.config().isLogin = true;
  st.config().userId = QString::number(sandbox::kZhangId);
  st.config().msg_person = person;
  st.config().msg_notice = notice;
}

// A named root screen sits under the centre, so the centre is always a pushed screen; navOut is
// optional.
QZMessageViewController* centre(tour::Stage& st, NavigationController** navOut = nullptr) {
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("首页")));
  auto* vc = new QZMessageViewController;
  nav->pushViewController(vc, false);
  if (navOut) *navOut = nav;
  return vc;
}

// No profiles, so the scene runs once at the default profile with no suffix; state names must
// differ from those of the other QZMessageViewController scenes, because shot deletes any existing
// file at the same path.
const tour::Scene messages(QStringLiteral("QZMessageViewController"), {}, [](tour::Stage& st) {
  logIn(st, 7, 5);
  NavigationController* nav = nullptr;
  auto* vc = centre(st, &nav);
  // Both lists must have items before the settle and the first shot.
  st.waitUntil([&] { return !vc->datarry().isEmpty() && !vc->Ggdatarry().isEmpty(); });
  st.settle();
  st.shot(QStringLiteral("personal-strips"));
  // Handlers are called directly with their buttons rather than tapped.
  vc->zhankaibtn(vc->zhankaiButton);
  st.shot(QStringLiteral("filter-open"));
  vc->xbtn(vc->xButton);
  vc->huodong(vc->gonggaobtn);
  st.advance(300);
  st.shot(QStringLiteral("notices-strips"));
  vc->oneKey1(vc->oneKey1Button);
  st.waitUntil([&] { return vc->isRead1(); });
  st.settle();
  st.shot(QStringLiteral("notices-read"));
  // The end of the notice list.
  for (int i = 0; i < 3; ++i) {
    vc->ggfooterRereshing();
    st.settle();
  }
  // After the three footer refreshes, scrolls the last row of section 0 to the bottom.
  vc->ggtableView->scrollToRow({0, vc->ggtableView->numberOfRows(0) - 1}, TableView::ScrollPosition::Bottom);
  st.settle();
  st.shot(QStringLiteral("notices-end"));
  vc->gerenbtn_(vc->gerenbtn);
  vc->guanbibtn(vc->guanbiButton);
  st.advance(300);
  st.shot(QStringLiteral("personal-strip-closed"));
});

const tour::Scene empty(QStringLiteral("QZMessageViewController"), {}, [](tour::Stage& st) {
  logIn(st, 0, 0);
  // Both empty answers are in place before the centre exists, so its first requests get them.
  st.server().answerJson(QStringLiteral("MessageCenter"), R"({"result":0,"message":"","lastPage":0,"items":[]})");
  st.server().answerJson(QStringLiteral("ActivityNotice"), R"({"result":0,"message":"","lastPage":0,"items":[]})");
  auto* vc = centre(st);
  st.waitUntil([&] { return vc->personal.empty && vc->notices.empty; });
  st.settle();
  st.shot(QStringLiteral("empty"));
  // The filter over the empty list, opened as the customer opens it.
  st.tap(vc->zhankaiButton);
  st.advance(300);
  st.shot(QStringLiteral("empty-filter-open"));
});

const tour::Scene cached(QStringLiteral("QZMessageViewController"), {}, [](tour::Stage& st) {
  logIn(st, 7, 5);
  auto* first = centre(st);
  st.waitUntil([&] { return !first->datarry().isEmpty() && !first->Ggdatarry().isEmpty(); });
  st.settle();
  // Another visit without the server: both lists come from the cache.
  st.server().dropConnection(QStringLiteral("MessageCenter"));
  st.server().dropConnection(QStringLiteral("ActivityNotice"));
  auto* vc = centre(st);
  st.waitUntil([&] { return vc->maxpage() == 1 && vc->ggmaxpage() == 1; });
  st.settle();
  st.shot(QStringLiteral("from-cache"));
});

const tour::Scene messageDetail(QStringLiteral("QZMessegedetailViewController"), {}, [](tour::Stage& st) {
  logIn(st, 7, 5);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("通知")));
  auto* vc = new QZMessegedetailViewController;
  vc->msgId = QStringLiteral("1008618");  // the long one
  nav->pushViewController(vc, false);
  // textLabel appearing is the sign the detail answer was handled.
  st.waitUntil([&] { return vc->textLabel != nullptr; });
  st.settle();
  st.shot(QStringLiteral("long-text"));
});

// A message of paragraphs and a list, a line each; then a refusal whose
// alert has two lines.
const tour::Scene messageLines(QStringLiteral("QZMessegedetailViewController"), {}, [](tour::Stage& st) {
  logIn(st, 7, 5);
  // The content holds blank-line paragraphs and "- " list lines, giving one line each.
  st.server().answerJson(
      QStringLiteral("MessageDetail"),
      QJsonDocument(
          QJsonObject{{QStringLiteral("result"), 0},
                      {QStringLiteral("message"), QString()},
                      {QStringLiteral("message_detail"),
                       QJsonObject{{QStringLiteral("create_time"), QStringLiteral("2026-03-26 11:14")},
                                   {QStringLiteral("content"),
                                    QStringLiteral("尊敬的客户：\n\n您的Zaq金贷申请已受理，请保持手机通畅。谢谢。\n\n"
                                                   "所需材料：\n- 身份证\n- 银行卡\n- 收入证明")}}}})
          .toJson());
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("通知")));
  auto* vc = new QZMessegedetailViewController;
  vc->msgId = QStringLiteral("1008618");
  nav->pushViewController(vc, false);
  st.waitUntil([&] { return vc->textLabel != nullptr; });
  st.advance(300);
  st.shot(QStringLiteral("line-breaks"));
  // The first detail is popped and the failure is armed before the second is pushed, so only the
  // second request is refused; the shot then waits for the alert.
  nav->popViewControllerAnimated(false);
  st.server().failWith(QStringLiteral("MessageDetail"), 1, QStringLiteral("系统维护中。\n请稍后再试。"), 1);
  auto* refused = new QZMessegedetailViewController;
  refused->msgId = QStringLiteral("1");
  nav->pushViewController(refused, false);
  st.waitUntil([&] { return st.topAlert() != nullptr; });
  st.advance(300);
  st.shot(QStringLiteral("refusal-alert-lines"));
});

// A text longer than two screens, of a message and of a notice, swiped to its end.
QString longText() {
  static const QStringList clauses = {
      QStringLiteral("借款人应按照合同约定的还款日及还款金额按时足额还款，还款日遇法定节假日不顺延。"),
      QStringLiteral("借款人可通过银行代扣、App在线还款等方式还款，代扣失败的，请于当日内通过其他方式完成还款。"),
      QStringLiteral("逾期未还的，本公司将按合同约定收取逾期费用，并可能将逾期信息报送至相关信用信息数据库。"),
      QStringLiteral("借款人的手机号码、联系地址、工作单位等信息发生变更的，应在变更后五个工作日内通知本公司。"),
  };
  QString text;
  // Appends a numbered prefix plus the clauses in turn (i % 4 cycles 0, 1, 2, 3, 0 …) until the
  // text reaches 1980 characters, then ends with a marker so the end picture shows the true end.
  for (int i = 0; text.size() < 1980; ++i)
    text += QStringLiteral("第%1条 ").arg(i + 1) + clauses.at(i % clauses.size());
  return text + QStringLiteral("（全文完）");
}

// A null page returns without settling.
void swipeToEnd(tour::Stage& st, ScrollView* page) {
  if (!page) return;
  // Drags up by 300 at most 20 times and stops early once a drag leaves the offset unchanged, that
  // is, at the end.
  for (int i = 0; i < 20; ++i) {
    const QPointF before = page->contentOffset();
    st.drag(page, QPoint(0, -300));
    if (page->contentOffset() == before) break;
  }
  st.settle();
}

// Different point sizes, so the pictures get the suffixes "@320x480" and "@375x667".
const QStringList kLongProfiles = {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")};

const tour::Scene messageEnd(QStringLiteral("QZMessegedetailViewController"), kLongProfiles, [](tour::Stage& st) {
  logIn(st, 7, 5);
  st.server().answerJson(
      QStringLiteral("MessageDetail"),
      QJsonDocument(QJsonObject{{QStringLiteral("result"), 0},
                                {QStringLiteral("message"), QString()},
                                {QStringLiteral("message_detail"),
                                 QJsonObject{{QStringLiteral("create_time"), QStringLiteral("2026-03-26 11:14")},
                                             {QStringLiteral("content"), longText()}}}})
          .toJson());
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("通知")));
  auto* vc = new QZMessegedetailViewController;
  vc->msgId = QStringLiteral("1008618");
  nav->pushViewController(vc, false);
  st.waitUntil([&] { return vc->textLabel != nullptr; });
  st.settle();
  swipeToEnd(st, vc->page);
  st.shot(QStringLiteral("long-text-end"));
});

const tour::Scene noticeEnd(QStringLiteral("QZGgdetailViewController"), kLongProfiles, [](tour::Stage& st) {
  logIn(st, 7, 5);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("通知")));
  auto* vc = new QZGgdetailViewController;
  vc->date = QStringLiteral("2026-03-27");
  // The notice text is set on the screen directly; no server answer is arranged for it.
  vc->content = longText();
  nav->pushViewController(vc, false);
  st.settle();
  swipeToEnd(st, vc->page);
  st.shot(QStringLiteral("long-text-end"));
});

const tour::Scene noticeDetail(QStringLiteral("QZGgdetailViewController"), {}, [](tour::Stage& st) {
  logIn(st, 7, 5);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("通知")));
  auto* vc = new QZGgdetailViewController;
  vc->msgId = QStringLiteral("1008668");
  vc->date = QStringLiteral("2026-03-27");
  // The paragraph is repeated three times to make the text long.
  vc->content = QStringLiteral(
                    "尊敬的客户：为进一步保障您的资金安全，本公司将于本月25日凌晨0:00至6:00进行系统升级维护。"
                    "维护期间，App内的还款、预约、银行卡绑定及更换等功能将暂停使用，其余功能不受影响。")
                    .repeated(3);
  nav->pushViewController(vc, false);
  st.settle();
  st.advance(400);
  st.shot(QStringLiteral("long-text"));
});

}  // namespace
