// The message centre and the message and notice details.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWheelEvent>
#include <functional>

#include "core/NoneRecord.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/ScreenFactory.h"
#include "loans/messages/QZGgdetailViewController.h"
#include "loans/messages/QZMessageViewController.h"
#include "loans/messages/QZMessegedetailViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/network/Reachability.h"
#include "platform/views/ScrollView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"
#include "tests/common/TextCounting.h"

using namespace lumo;

namespace {
// The seeded customer 张伟: 20 messages (7 unread), 18 notices (5 unread), 8 a page.
const QString kUser = QString::number(sandbox::kZhangId);
constexpr int kPage = 8;
}  // namespace

class MessagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    config().isLogin = true;
    config().userId = kUser;
    config().msg_person = 7;
    config().msg_notice = 5;
  }

  // Pushes the message centre the way the home page does and waits for both lists.
  QZMessageViewController* open(bool waitForRows = true) {
    nav = showInStack(new NamedScreen("Root", "首页"));
    auto* vc = qobject_cast<QZMessageViewController*>(screens::create("QZMessageViewController"));
    vc->num = 12;
    nav->pushViewController(vc, true);
    if (waitForRows) {
      EXPECT_TRUE(waitUntil([&] { return !vc->datarry().isEmpty() && !vc->Ggdatarry().isEmpty(); }));
    }
    return vc;
  }
  int requestsOf(const QString& iface) { return server().countFor(iface); }
  // Pulls a control and waits for the request it sends (when it sends one).
  void pull(PullToRefresh* control, const QString& iface, bool expectRequest = true) {
    const int before = requestsOf(iface);
    control->customerPull();
    if (expectRequest) {
      ASSERT_TRUE(waitForRequests(iface, before + 1));
      settle();
    } else {
      settle();
      EXPECT_EQ(requestsOf(iface), before);
    }
  }
  static bool dotShown(QZMessageViewController::MessageList& list, int row) {
    TableViewCell* c = list.table->cellForRow({0, row});
    return c && c->subview(2006) && !c->subview(2006)->isHidden();
  }
  static bool emptyShown(const QZMessageViewController::MessageList& list) {
    return list.empty && list.empty->isVisible() && list.empty->captionLabel()->text() == "暂无内容";
  }
  int rowOfFlag(const QList<MessageRecord>& rows, const QString& flag, const QString& type = {}) {
    for (int i = 0; i < rows.size(); ++i)
      if (rows[i].readFlag == flag && (type.isEmpty() || rows[i].record["content_type"].toText() == type)) return i;
    return -1;
  }
  NavigationController* nav = nullptr;
};

TEST_F(MessagesTest, TwoListsPageIndependently) {
  auto* vc = open();
  EXPECT_EQ(vc->titleLabel->text(), "通知");
  EXPECT_EQ(lastField("MessageCenter", "msg_type"), "");
  EXPECT_TRUE(server().requestsFor("MessageCenter").last().has("msg_type"));  // sent, empty
  EXPECT_EQ(lastField("MessageCenter", "page"), "1");
  EXPECT_EQ(lastField("ActivityNotice", "page"), "1");
  EXPECT_EQ(vc->maxpage(), 3);
  EXPECT_EQ(vc->ggmaxpage(), 3);
  EXPECT_EQ(vc->tiaolabel->text(), "7");
  EXPECT_EQ(vc->tiaolabel1->text(), "5");

  // The notice list's pull-up asks for the notice list's own pages.
  vc->huodong(vc->gonggaobtn);
  pull(vc->notices.footer, "ActivityNotice");
  EXPECT_EQ(lastField("ActivityNotice", "page"), "2");
  pull(vc->notices.footer, "ActivityNotice");
  EXPECT_EQ(lastField("ActivityNotice", "page"), "3");
  EXPECT_EQ(vc->Ggdatarry().size(), 18);
  EXPECT_EQ(vc->pagenow(), 1);
  EXPECT_EQ(vc->datarry().size(), kPage);

  // On the last page a pull-up asks nothing and ends that list only.
  pull(vc->notices.footer, "ActivityNotice", false);
  EXPECT_TRUE(vc->notices.footer->isHidden());
  EXPECT_EQ(vc->ggtableView->numberOfRows(0), 19);
  EXPECT_EQ(vc->ggtableView->rectForRow({0, 18}).height(), 49);
  EXPECT_FALSE(vc->personal.footer->isHidden());
  EXPECT_EQ(vc->tableView->numberOfRows(0), kPage);

  // The personal list pages on its own from page 1.
  vc->gerenbtn_(vc->gerenbtn);
  pull(vc->personal.footer, "MessageCenter");
  EXPECT_EQ(lastField("MessageCenter", "page"), "2");
  EXPECT_EQ(vc->datarry().size(), 2 * kPage);

  // A pull-down starts the notices again at page 1 with the footer back.
  vc->huodong(vc->gonggaobtn);
  pull(vc->notices.header, "ActivityNotice");
  EXPECT_EQ(lastField("ActivityNotice", "page"), "1");
  EXPECT_EQ(vc->Ggdatarry().size(), kPage);
  EXPECT_FALSE(vc->notices.footer->isHidden());
  EXPECT_EQ(vc->ggtableView->numberOfRows(0), kPage);
  EXPECT_EQ(vc->datarry().size(), 2 * kPage);
}

TEST_F(MessagesTest, PageThatDidNotComeIsAskedForAgain) {
  struct Case {
    const char* iface;
    bool notices;
    bool html;  // else a refusal
  } cases[] = {{"MessageCenter", false, false},
               {"MessageCenter", false, true},
               {"ActivityNotice", true, false},
               {"ActivityNotice", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.iface) + (c.html ? " HTML error page" : " refusal"));
    auto* vc = open();
    auto& list = c.notices ? vc->notices : vc->personal;
    if (c.notices) vc->huodong(vc->gonggaobtn);
    if (c.html)
      server().answerNonJson(c.iface, 1);
    else
      server().failWith(c.iface, 1, "系统繁忙", 1);
    pull(list.footer, c.iface);
    if (topAlert()) topAlert()->clickButton(0);
    EXPECT_FALSE(list.footer->isRefreshing());
    EXPECT_EQ(list.rows.size(), kPage);
    pull(list.footer, c.iface);
    EXPECT_EQ(lastField(c.iface, "page"), "2");
    EXPECT_EQ(list.rows.size(), 2 * kPage);
    stop();
    SetUp();  // a fresh environment for the next case
    if (HasFatalFailure()) return;
  }
}

TEST_F(MessagesTest, FilterStartsAgainAtPageOneAndReplacesTheRows) {
  auto* vc = open();
  pull(vc->personal.footer, "MessageCenter");
  ASSERT_EQ(vc->datarry().size(), 2 * kPage);

  tap(vc->zhankaiButton);
  ASSERT_TRUE(vc->tishiView->isVisible());
  EXPECT_EQ(vc->tishiView->frame(), QRectF(0, 64, screen::width(), screen::height() - 64));
  auto* unread = qobject_cast<Button*>(View::viewWithTag(vc->tishiView, 2003));
  ASSERT_TRUE(unread);
  const int before = requestsOf("MessageCenter");
  tap(unread);
  ASSERT_TRUE(waitForRequests("MessageCenter", before + 1));
  settle();
  EXPECT_FALSE(vc->tishiView->isVisible());
  EXPECT_EQ(vc->typeNum, 4);
  EXPECT_EQ(lastField("MessageCenter", "msg_type"), "A000");
  EXPECT_EQ(lastField("MessageCenter", "page"), "1");
  EXPECT_EQ(vc->alllabel->text(), "未读消息");
  EXPECT_EQ(vc->allmessage->text(), "未读消息");
  EXPECT_EQ(vc->datarry().size(), 7);  // only the unread, not appended to the old rows
  for (const MessageRecord& r : vc->datarry()) EXPECT_EQ(r.readFlag, "0");

  // The panel opens again, as often as asked, and its close control closes it.
  for (int round = 0; round < 2; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tap(vc->zhankaiButton);
    ASSERT_TRUE(vc->tishiView && vc->tishiView->isVisible()) << round;
    tap(vc->xButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(vc->tishiView);
    EXPECT_FALSE(vc->tishiView->isVisible());
  }
}

// A list shows the answer to its latest question: an answer for a filter or
// page that is no longer the list's current one, coming after the answer to
// the current one, is dropped.
TEST_F(MessagesTest, ALateAnswerForAnEarlierFilterOrPageIsDropped) {
  using Action = std::function<void(QZMessageViewController*)>;
  auto filter = [this](int tag) -> Action {
    return [this, tag](QZMessageViewController* vc) {
      tap(vc->zhankaiButton);
      tap(qobject_cast<Button*>(View::viewWithTag(vc->tishiView, tag)));
    };
  };
  auto pullUp = [](bool notices) -> Action {
    return [notices](QZMessageViewController* vc) { (notices ? vc->notices : vc->personal).footer->customerPull(); };
  };
  auto pullDown = [](bool notices) -> Action {
    return [notices](QZMessageViewController* vc) { (notices ? vc->notices : vc->personal).header->customerPull(); };
  };
  struct Case {
    const char* name;
    bool notices;
    Action held;     // asks the question whose answer comes late
    Action current;  // then asks the list's current one
    int rows;
    std::function<bool(const MessageRecord&)> belongs;  // every row shown answers the current question
    const char* filterName;
  };
  auto unread = [](const MessageRecord& r) { return r.readFlag == "0"; };
  auto ofType = [](const char* type) {
    return [type](const MessageRecord& r) { return r.record["msg_type"].toText() == type; };
  };
  // The first page: the newest eight (ids count down from the newest).
  auto firstPage = [](int newest) {
    return [newest](const MessageRecord& r) { return r.record["id"].toText().toInt() > newest - kPage; };
  };
  const int base = sandbox::kZhangId * 100;
  const Case cases[] = {
      {"page 2 late, then 未读消息", false, pullUp(false), filter(2003), 7, unread, "未读消息"},
      {"活动消息 late, then 系统消息", false, filter(2001), filter(2002), kPage, ofType("A001"), "系统消息"},
      {"page 2 late, then a pull-down", false, pullUp(false), pullDown(false), kPage, firstPage(base + 20), "全部消息"},
      {"notices: page 2 late, then a pull-down", true, pullUp(true), pullDown(true), kPage, firstPage(base + 68),
       "全部消息"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* vc = open();
    if (c.notices) vc->huodong(vc->gonggaobtn);
    auto& list = c.notices ? vc->notices : vc->personal;
    const QString iface = c.notices ? "ActivityNotice" : "MessageCenter";
    const int before = requestsOf(iface);
    server().delayAnswer(iface, 1500, 1);
    c.held(vc);
    ASSERT_TRUE(waitForRequests(iface, before + 1));
    c.current(vc);
    ASSERT_TRUE(waitForRequests(iface, before + 2));
    // The late answer has left the sandbox and been handled, if it is handled at all.
    ASSERT_TRUE(waitUntil([&] { return server().heldAnswers() == 0; }));
    ASSERT_TRUE(waitForAnswers());
    settle();
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(list.rows.size(), c.rows);
    for (const MessageRecord& r : list.rows) EXPECT_TRUE(c.belongs(r)) << r.record["id"].toText().toStdString();
    EXPECT_EQ(list.pager->page, 1);
    EXPECT_FALSE(list.header->isRefreshing());
    EXPECT_FALSE(list.footer->isRefreshing());
    EXPECT_EQ(vc->alllabel->text(), c.filterName);
    stop();
    SetUp();
    if (HasFatalFailure()) return;
  }
}

TEST_F(MessagesTest, TapMarksReadLocallyLowersTheCounterAndRoutes) {
  auto* vc = open();
  // Personal: an unread row lowers the counter and opens the message.
  const int unread = rowOfFlag(vc->datarry(), "0");
  ASSERT_GE(unread, 0);
  ASSERT_TRUE(dotShown(vc->personal, unread));
  const QString id = vc->datarry()[unread].record["id"].toText();
  vc->tableView->tapRow({0, unread});
  EXPECT_EQ(config().msg_person, 6);
  EXPECT_EQ(vc->tiaolabel->text(), "6");
  EXPECT_EQ(vc->datarry()[unread].readFlag, "1");
  auto* detail = dynamic_cast<QZMessegedetailViewController*>(nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->msgId, id);
  nav->popViewControllerAnimated(false);
  EXPECT_FALSE(dotShown(vc->personal, unread));

  // A read row changes no counter and still opens; a counter at 0 stays 0.
  const int read = rowOfFlag(vc->datarry(), "1");
  config().msg_person = 0;
  vc->tableView->tapRow({0, read});
  EXPECT_EQ(config().msg_person, 0);
  nav->popViewControllerAnimated(false);
  vc->tableView->tapRow({0, rowOfFlag(vc->datarry(), "0")});
  EXPECT_EQ(config().msg_person, 0);
  nav->popViewControllerAnimated(false);

  // Notices by content type.
  struct Case {
    QString type;
    QString opens;
  };
  const QList<Case> cases = {{"A0", "QZGgdetailViewController"}, {"A1", "QZWebViewController"}, {"A2", ""}};
  int counter = config().msg_notice;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    const int row = rowOfFlag(vc->Ggdatarry(), "0", c.type);
    ASSERT_GE(row, 0);
    const JsonValue record = vc->Ggdatarry()[row].record;
    const int depth = nav->viewControllers().size();
    vc->ggtableView->tapRow({0, row});
    EXPECT_EQ(config().msg_notice, --counter);
    EXPECT_EQ(vc->tiaolabel1->text(), QString::number(counter));
    if (c.opens.isEmpty()) {
      EXPECT_EQ(nav->viewControllers().size(), depth);
      continue;
    }
    ViewController* top = nav->topViewController();
    EXPECT_EQ(QString(top->metaObject()->className()), c.opens);
    if (auto* gg = dynamic_cast<QZGgdetailViewController*>(top)) {
      EXPECT_EQ(gg->msgId, record["id"].toText());
      EXPECT_EQ(gg->date, record["publish_time"].toText());
      EXPECT_EQ(gg->content, record["content"].toText());
    }
    if (auto* web = dynamic_cast<QZWebViewController*>(top)) {
      EXPECT_EQ(web->taitle, "详情");
      EXPECT_EQ(web->Url, record["html_url"].toText());
      EXPECT_EQ(web->msgId, record["id"].toText());
    }
    nav->popViewControllerAnimated(false);
  }
  // Back on the centre the labels show the session's counters again.
  config().msg_person = 3;
  nav->pushViewController(new NamedScreen("X", "x"), false);
  nav->popViewControllerAnimated(false);
  EXPECT_EQ(vc->tiaolabel->text(), "3");
}

TEST_F(MessagesTest, WithoutNetworkAndWithoutCacheBothPagesShowTheEmptyPanel) {
  server().dropConnection("MessageCenter");
  server().dropConnection("ActivityNotice");
  auto* vc = open(false);
  ASSERT_TRUE(waitUntil([&] { return emptyShown(vc->personal) && emptyShown(vc->notices); }));
  EXPECT_TRUE(vc->datarry().isEmpty());
  EXPECT_EQ(AlertView::topAlert(), nullptr);
  EXPECT_FALSE(vc->personal.header->isRefreshing());
  // The panel goes when rows arrive; the other page keeps its own.
  ASSERT_TRUE(waitForRequests("MessageCenter") && waitForRequests("ActivityNotice"));
  settle();
  server().clearOverrides();
  vc->headerRereshing();
  ASSERT_TRUE(waitUntil([&] { return !vc->datarry().isEmpty(); }));
  EXPECT_FALSE(vc->personal.empty);
  EXPECT_TRUE(emptyShown(vc->notices));
  EXPECT_EQ(vc->view1->findChildren<NoneRecord*>().size(), 0);
}

TEST_F(MessagesTest, CacheFallbackKeepsOnlyGoodAnswersAndReplacesRows) {
  // A refused notice answer is not kept; the good personal answer is.
  server().failWith("ActivityNotice", 1, "系统繁忙");
  auto* first = open(false);
  ASSERT_TRUE(waitUntil([&] { return !first->datarry().isEmpty() && topAlert(); }));
  EXPECT_EQ(topAlert()->message(), "系统繁忙");
  EXPECT_TRUE(DiskCache::instance().has("message"));
  EXPECT_FALSE(DiskCache::instance().has("ggmessage"));
  server().clearOverrides();
  topAlert()->clickButton(0);
  first->ggheaderRereshing();
  ASSERT_TRUE(waitUntil([&] { return !first->Ggdatarry().isEmpty(); }));
  EXPECT_TRUE(DiskCache::instance().has("ggmessage"));
  // Page 2 of the notices is on screen when the network goes.
  pull(first->notices.footer, "ActivityNotice");
  ASSERT_EQ(first->Ggdatarry().size(), 2 * kPage);

  server().dropConnection("ActivityNotice");
  first->notices.footer->customerPull();  // page 3 fails: both lists come from the cache
  ASSERT_TRUE(waitUntil([&] { return first->ggmaxpage() == 1; }));
  EXPECT_EQ(first->maxpage(), 1);
  EXPECT_EQ(first->Ggdatarry().size(), kPage);  // replaced, not appended
  EXPECT_EQ(first->datarry().size(), kPage);
  EXPECT_FALSE(first->notices.footer->isRefreshing());
  EXPECT_EQ(AlertView::topAlert(), nullptr);
  // With one page a pull-up ends the list and asks nothing.
  pull(first->personal.footer, "MessageCenter", false);
  EXPECT_TRUE(first->personal.footer->isHidden());

  // A cached unread row opened without network is marked read locally.
  const int row = rowOfFlag(first->datarry(), "0");
  ASSERT_GE(row, 0);
  first->tableView->tapRow({0, row});
  EXPECT_EQ(first->datarry()[row].readFlag, "1");
  EXPECT_EQ(config().msg_person, 6);
  EXPECT_TRUE(dynamic_cast<QZMessegedetailViewController*>(nav->topViewController()));
}

TEST_F(MessagesTest, MarkAllReadHidesEveryDotAndTheStripOnce) {
  auto* vc = open();
  const QRectF table = vc->tableView->frame();
  ASSERT_TRUE(dotShown(vc->personal, rowOfFlag(vc->datarry(), "0")));

  // Without network: only the toast.
  Reachability::forceStatus(Reachability::NotReachable);
  tap(vc->oneKeyButton);
  EXPECT_TRUE(toasts().contains("请连接网络"));
  Reachability::forceStatus(Reachability::ReachableViaWiFi);
  EXPECT_EQ(requestsOf("MessageSetRead"), 0);

  tap(vc->oneKeyButton);
  ASSERT_TRUE(waitForRequests("MessageSetRead"));
  ASSERT_TRUE(waitUntil([&] { return vc->isRead(); }));
  EXPECT_EQ(server().unreadMessagesOf(kUser), 0);
  EXPECT_EQ(config().msg_person, 7);  // the session's counter is not changed
  EXPECT_TRUE(vc->grayView->isHidden());
  EXPECT_EQ(vc->tableView->frame(), table.adjusted(0, -40, 0, 0));
  for (int row = 0; row < vc->datarry().size(); ++row) EXPECT_FALSE(dotShown(vc->personal, row));
  EXPECT_FALSE(vc->isRead1());
  EXPECT_FALSE(vc->grayView1->isHidden());

  // Rows loaded later show no dot even when the server calls them unread;
  // a flag that is neither read nor unread shows none either.
  server().answerJson(
      "MessageCenter",
      R"({"result":0,"message":"","lastPage":3,"items":[{"id":"9","status":"0","content":"新消息","create_time":"2026-03-30"}]})");
  pull(vc->personal.footer, "MessageCenter");
  EXPECT_EQ(vc->datarry().last().readFlag, "0");
  EXPECT_FALSE(dotShown(vc->personal, vc->datarry().size() - 1));
  server().answerJson(
      "ActivityNotice",
      R"({"result":0,"message":"","lastPage":1,"items":[{"id":"1","is_read":"0","content":"a"},{"id":"2","is_read":"2","content":"b"},{"id":"3","content":"c"}]})");
  vc->huodong(vc->gonggaobtn);
  pull(vc->notices.header, "ActivityNotice");
  EXPECT_TRUE(dotShown(vc->notices, 0));
  EXPECT_FALSE(dotShown(vc->notices, 1));
  EXPECT_FALSE(dotShown(vc->notices, 2));
  server().clearOverride("ActivityNotice");
  vc->gerenbtn_(vc->gerenbtn);
  // An answer with the counter at 0 moves nothing again.
  config().msg_person = 0;
  pull(vc->personal.header, "MessageCenter");
  EXPECT_EQ(vc->tableView->frame(), table.adjusted(0, -40, 0, 0));

  // The notices' failure shows the server's message and changes nothing.
  server().failWith("ActivityNoticeSetRead", 1, "操作失败");
  vc->huodong(vc->gonggaobtn);
  tap(vc->oneKey1Button);
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "操作失败");
  EXPECT_FALSE(vc->isRead1());
  EXPECT_FALSE(vc->grayView1->isHidden());
}

TEST_F(MessagesTest, StripHidesWhenTheCounterIsZeroAndMovesTheTableOnce) {
  config().msg_notice = 0;
  auto* vc = open();
  const double noticeTop = vc->ggtableView->frame().top();
  EXPECT_TRUE(vc->grayView1->isHidden());
  EXPECT_EQ(noticeTop, 0);  // 39 points up from under the strip
  EXPECT_FALSE(vc->grayView->isHidden());
  pull(vc->notices.header, "ActivityNotice");
  EXPECT_EQ(vc->ggtableView->frame().top(), noticeTop);
  // The close control hides a strip whatever the count.
  const QRectF table = vc->tableView->frame();
  tap(vc->guanbiButton);
  EXPECT_TRUE(vc->grayView->isHidden());
  EXPECT_EQ(vc->tableView->frame(), table.adjusted(0, -39, 0, 0));
}

class MessageDetailTest : public ScreenTest {
 protected:
  // A `MessageDetail` answer with this content.
  static QByteArray messageDetail(const QString& content) {
    return QJsonDocument(
               QJsonObject{{"result", 0},
                           {"message", ""},
                           {"message_detail", QJsonObject{{"create_time", "2026-03-26 11:14"}, {"content", content}}}})
        .toJson();
  }
  // The view that scrolls the widget, if any.
  static ScrollView* scrollerOf(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
      if (auto* s = qobject_cast<ScrollView*>(p)) return s;
    return nullptr;
  }
  // The page and the label of a message's or a notice's details pushed with
  // this text (the message's through its `MessageDetail` answer); nulls when
  // the message's text did not come.
  enum class Detail { Message, Notice };
  QPair<ScrollView*, Label*> openDetail(Detail kind, const QString& text) {
    if (kind == Detail::Message) {
      server().answerJson("MessageDetail", messageDetail(text));
      auto* vc = new QZMessegedetailViewController;
      vc->msgId = "1008620";
      nav->pushViewController(vc, false);
      if (!waitUntil([&] { return vc->textLabel != nullptr; })) return {};
      return {scrollerOf(vc->textLabel), vc->textLabel};
    }
    auto* vc = new QZGgdetailViewController;
    vc->date = "2026-03-27";
    vc->content = text;
    nav->pushViewController(vc, false);
    return {scrollerOf(vc->textLabel), vc->textLabel};
  }
  static constexpr std::pair<const char*, Detail> kDetails[] = {{"message", Detail::Message},
                                                                {"notice", Detail::Notice}};
  // A turn of the mouse wheel by notches (up is positive) over the centre of a view.
  static void turnWheel(QWidget* w, int notches) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, {}, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    QCoreApplication::processEvents();
  }
  void SetUp() override {
    ScreenTest::SetUp();
    config().isLogin = true;
    config().userId = kUser;
    nav = showInStack(new NamedScreen("Root", "通知"));
  }
  NavigationController* nav = nullptr;
};

TEST_F(MessageDetailTest, TextGrowsDownwardMeasuredInItsOwnFont) {
  const double width = screen::width() - 36;
  const QStringList contents = {"短消息", QString("很长的消息内容，").repeated(20),
                                QString("很长的消息内容，").repeated(400)};
  for (const QString& content : contents) {
    SCOPED_TRACE(content.size());
    server().answerJson("MessageDetail", messageDetail(content));
    auto* vc = new QZMessegedetailViewController;
    vc->msgId = "1008620";
    nav->pushViewController(vc, false);
    ASSERT_TRUE(waitUntil([&] { return vc->textLabel != nullptr; }));
    EXPECT_EQ(lastField("MessageDetail", "msg_id"), "1008620");
    EXPECT_EQ(vc->datelabel->text(), "2026-03-26 11:14");
    EXPECT_EQ(vc->textLabel->mapTo(vc->view(), QPoint(0, 0)), QPoint(18, 106));
    EXPECT_EQ(vc->textLabel->frame().width(), width);
    EXPECT_EQ(vc->textLabel->font().family(), fonts::named("Arial", 12).family());
    // The whole text, however long.
    EXPECT_EQ(vc->textLabel->frame().height(), Label::heightForText(content, vc->textLabel->font(), width));
    nav->popViewControllerAnimated(false);
  }
}

TEST_F(MessageDetailTest, LongTextScrollsToItsLastLine) {
  const QString text = QString("本协议条款依法订立，借贷双方均应遵守约定。").repeated(100).left(1994) + "全文到此结束";
  ASSERT_EQ(text.size(), 2000);
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    useScreen(profile);
    nav = showInStack(new NamedScreen("Root", "通知"));
    for (const auto& [name, kind] : kDetails) {
      SCOPED_TRACE(std::string(profile) + " " + name);
      const auto [page, label] = openDetail(kind, text);
      ASSERT_TRUE(page && label);
      // The page lies below the bar, inside the window, and holds the whole text.
      const QRectF pageFrame = windowFrame(page);
      EXPECT_EQ(pageFrame.top(), 64);
      EXPECT_TRUE(QRectF(page->window()->rect()).contains(pageFrame));
      EXPECT_TRUE(label->showsWholeText());
      const double textBottom = label->mapTo(page->contentView(), QPoint(0, label->height())).y();
      EXPECT_GE(page->contentSize().height(), textBottom);
      EXPECT_GT(textBottom, pageFrame.height());  // longer than the screen

      // Swiped up to its end: the last line shows above the bottom edge.
      for (int i = 0; i < 20 && windowFrame(label).bottom() > pageFrame.bottom(); ++i) drag(page, QPoint(0, -200));
      EXPECT_LE(windowFrame(label).bottom(), pageFrame.bottom());
      EXPECT_GT(windowFrame(label).bottom(), pageFrame.bottom() - 60);
      // The wheel brings the start back.
      for (int i = 0; i < 40 && page->contentOffset().y() > 0; ++i) turnWheel(page, 1);
      EXPECT_EQ(page->contentOffset().y(), 0);
      EXPECT_EQ(label->mapTo(page->window(), QPoint(0, 0)).y(), 106);
      nav->popViewControllerAnimated(false);
    }
  }
}

TEST_F(MessageDetailTest, AMessagesLineBreaksAndThoseOfTheServersAlertStay) {
  // Three paragraphs and a list: a line each, the empty line between the
  // first two included.
  const QString content = QStringLiteral("尊敬的客户：\n\n您的申请已受理，谢谢。\n- 列表一\n- 列表二");
  server().answerJson("MessageDetail", messageDetail(content));
  auto* vc = new QZMessegedetailViewController;
  vc->msgId = "1008620";
  nav->pushViewController(vc, false);
  ASSERT_TRUE(waitUntil([&] { return vc->textLabel != nullptr; }));
  Label* text = vc->textLabel;
  const double pitch = Label::heightForText(QStringLiteral("一"), text->font(), text->width());
  EXPECT_EQ(text->shownLineCount(), 5);
  EXPECT_EQ(text->frame().height(), 5 * pitch);
  EXPECT_TRUE(text->showsWholeText());
  nav->popViewControllerAnimated(false);

  // The alert of a refusal shows its message's lines too.
  const QString refusal = QStringLiteral("系统维护中。\n请稍后再试。");
  server().failWith("MessageDetail", 1, refusal, 1);
  auto* refused = new QZMessegedetailViewController;
  refused->msgId = "1";
  nav->pushViewController(refused, false);
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->title(), "提示");
  Label* message = findLabel(topAlert(), refusal);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->shownLineCount(), 2);
  EXPECT_TRUE(message->showsWholeText());
}

// A long message scrolls at the cost of a short one: each frame of the
// page draws the lines on display, not the whole text, for a message of
// 100,000 characters as for one of 3,000, in both details.
TEST_F(MessageDetailTest, AScrollFrameDrawsOnlyTheLinesOnDisplay) {
  auto textOf = [](int length) {
    return QString("第1条 借款人应按照合同约定的还款日及还款金额按时足额还款，还款日遇法定节假日不顺延。")
        .repeated(length / 40 + 1)
        .left(length);
  };
  for (const auto& [name, kind] : kDetails) {
    // The runs of text each of ten frames draws, scrolled 20 points a frame
    // from the top, for a text of that length.
    int onDisplay = 0;  // the lines a page shows, and the date
    auto framesOf = [&](int length) {
      std::vector<int> texts;
      const auto [page, label] = openDetail(kind, textOf(length));
      if (!page || !label) return texts;
      onDisplay = page->height() / 15 + 2;
      for (int frame = 1; frame <= 10; ++frame) {
        page->setContentOffset(QPointF(0, 20 * frame));
        testpaint::TextCountingDevice device(page->size());
        page->render(&device);
        texts.push_back(device.texts());
      }
      nav->popViewControllerAnimated(false);
      return texts;
    };
    SCOPED_TRACE(name);
    const std::vector<int> shortOne = framesOf(3'000), longOne = framesOf(100'000);
    ASSERT_EQ(longOne.size(), 10u);
    ASSERT_EQ(shortOne.size(), 10u);
    // A line or two beside those on display may be drawn too.
    for (int texts : longOne) EXPECT_LE(texts, onDisplay + 4);
    EXPECT_EQ(longOne, shortOne);
  }
}

TEST_F(MessageDetailTest, FailuresAlertOrOfferARetry) {
  server().failWith("MessageDetail", 1, "消息不存在", 1);
  auto* vc = new QZMessegedetailViewController;
  vc->msgId = "1";
  nav->pushViewController(vc, false);
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "消息不存在");
  EXPECT_EQ(vc->datelabel->text(), "");
  EXPECT_FALSE(vc->textLabel);
  topAlert()->clickButton(0);
  nav->popViewControllerAnimated(false);

  server().dropConnection("MessageDetail", 1);
  auto* again = new QZMessegedetailViewController;
  again->msgId = "1008618";  // a message of the seeded customer
  nav->pushViewController(again, false);
  ASSERT_TRUE(waitUntil([&] { return again->requestErrorView && again->requestErrorView->isVisible(); }));
  again->requestRetry();
  advance(100);
  ASSERT_TRUE(waitUntil([&] { return again->textLabel != nullptr; }));
  EXPECT_FALSE(again->datelabel->text().isEmpty());
}

TEST_F(MessageDetailTest, NoticeShowsItsTextAtOnceAndReportsOnlyWithAnId) {
  for (const QString& id : {QString(), QString("1008668")}) {
    SCOPED_TRACE(id.toStdString());
    server().clearRequests();
    auto* vc = new QZGgdetailViewController;
    vc->msgId = id;
    vc->date = "2026-03-27";
    vc->content = "关于系统升级维护的公告";
    nav->pushViewController(vc, false);
    EXPECT_EQ(vc->titleLabel->text(), "详情");
    EXPECT_EQ(vc->dateLabel->text(), "2026-03-27");
    EXPECT_EQ(vc->textLabel->text(), "关于系统升级维护的公告");
    if (id.isEmpty()) {
      settle();
      EXPECT_EQ(server().countFor("ActivityNoticeDetail"), 0);
    } else {
      ASSERT_TRUE(waitForRequests("ActivityNoticeDetail"));
      EXPECT_EQ(server().countFor("ActivityNoticeDetail"), 1);
      EXPECT_EQ(lastField("ActivityNoticeDetail", "msg_id"), id);
      ASSERT_TRUE(waitUntil([&] { return !SSWaitView::findIn(vc->view()); }));
    }
    nav->popViewControllerAnimated(false);
  }
}

TEST_F(MessagesTest, AnEmptyListLeavesTheFilterAndThePullInReach) {
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    auto* vc = open();
    // "一键已读", then the unread messages: none are left.
    int before = requestsOf("MessageSetRead");
    tap(vc->oneKeyButton);
    ASSERT_TRUE(waitForRequests("MessageSetRead", before + 1));
    settle();
    tap(vc->zhankaiButton);
    before = requestsOf("MessageCenter");
    tap(qobject_cast<Button*>(View::viewWithTag(vc->tishiView, 2003)));
    ASSERT_TRUE(waitForRequests("MessageCenter", before + 1));
    ASSERT_TRUE(waitUntil([&] { return emptyShown(vc->personal); }));
    ASSERT_TRUE(vc->datarry().isEmpty());
    // The filter opens again over the empty list.
    EXPECT_TRUE(reachable(vc->zhankaiButton));
    tap(vc->zhankaiButton);
    EXPECT_TRUE(vc->tishiView->isVisible());
    tap(vc->xButton);
    // A pull on the empty list asks for its first page again.
    before = requestsOf("MessageCenter");
    drag(vc->tableView, QPoint(0, 150));
    ASSERT_TRUE(waitForRequests("MessageCenter", before + 1));
    EXPECT_EQ(lastField("MessageCenter", "page"), "1");
    EXPECT_EQ(lastField("MessageCenter", "msg_type"), "A000");
  }
}
