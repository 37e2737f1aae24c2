// The base screen: the answer envelope as a screen reads it, cancelling on
// disappearance, failures and the network-error panel, the two dialogs, the
// background button and image loading.
#include <QPlainTextEdit>

#include "core/BaseViewController.h"
#include "core/SSWaitView.h"
#include "platform/network/HttpClient.h"
#include "platform/network/ImageLoader.h"
#include "platform/views/Screen.h"
#include "platform/views/ScrollView.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {

// The error panel's label text. panelsIn counts labels whose text equals it exactly, so it must
// match the panel's text character for character.
const QString kErrText = QStringLiteral("网络出问题了，请您查看网络设置,点击屏幕，重新加载");
// A server message of a million characters without a space.
const std::string kLongMessage(1'000'000, 'x');
// Result 7 with the million-character message. It is built once at namespace scope, so the case
// table can point at its c_str() for the whole test.
const std::string kLongBody = R"({"result":7,"message":")" + kLongMessage + R"("})";

// A screen with one request trio, written as every screen writes it.
class ProbeScreen : public BaseViewController {
 public:
  // Under None only the base viewWillDisappear runs. OwnBehaviour runs the base and also counts
  // its own run. ForgetsBase counts its run but never calls the base, yet the cancel test expects
  // the request cancelled in all three.
  enum class Hook { None, OwnBehaviour, ForgetsBase };
  explicit ProbeScreen(Hook hook = Hook::None) : m_hook(hook) {}

  // completed and failed count each callback. successes counts only completed answers whose
  // envelope reads ok. ownHookRuns counts viewWillDisappear runs under a hook other than None.
  int completed = 0, failed = 0, successes = 0, ownHookRuns = 0;

  // The wait view goes up first. The request is then made through newRequest with both callbacks,
  // which puts it in the screen's arrayRequest. It sends page=1 and starts without blocking.
  void request_Probe() {
    SSWaitView::addWaitViewTo(view());
    auto* r = newRequest("Probe", &ProbeScreen::request_Probe_Completed, &ProbeScreen::request_Probe_Error);
    r->addPostValue_forKey(QStringLiteral("1"), "page");
    r->startAsynchronous();
  }
  // The wait view and any error panel are removed before the envelope is read, so both go on every
  // completion, even one whose envelope is unreadable (a silent return) or not ok (the server
  // message as an alert).
  void request_Probe_Completed(MyRequest* r) {
    ++completed;
    SSWaitView::removeWaitViewFrom(view());
    removeErrView(view());
    auto env = Envelope::read(r);
    if (!env) return;
    if (!env->ok()) {
      showServerMessage(env->message);
      return;
    }
    ++successes;
  }
  // A transport failure removes the wait view and shows the error panel. The panel's retry calls
  // request_Probe again, repeating the whole trio.
  void request_Probe_Error(MyRequest*) {
    ++failed;
    SSWaitView::removeWaitViewFrom(view());
    showRequestErrIn_retry(view(), [this] { request_Probe(); });
  }

 protected:
  void viewWillDisappear(bool animated) override {
    // With ForgetsBase the base method is skipped here, so any cancelling the base does on
    // disappearance cannot come from this call.
    if (m_hook != Hook::ForgetsBase) BaseViewController::viewWillDisappear(animated);
    if (m_hook != Hook::None) ++ownHookRuns;
  }

 private:
  Hook m_hook;
};

}  // namespace

class BaseScreenTest : public ScreenTest {
 protected:
  // Pushes a fresh screen into a navigation stack and keeps the controller in nav for later pushes
  // and pops. Settling lets the view load and show before the test calls into it.
  ProbeScreen* show(ProbeScreen::Hook hook = ProbeScreen::Hook::None) {
    auto* s = new ProbeScreen(hook);
    nav = showInStack(s);
    settle();
    return s;
  }
  // Starts one request and waits for its callback.
  void roundTrip(ProbeScreen* s) {
    // Waiting for the sum to grow means either callback ends the wait. For example, with 3 before,
    // the wait returns once completed plus failed reaches 4.
    const int before = s->completed + s->failed;
    s->request_Probe();
    ASSERT_TRUE(waitUntil([&] { return s->completed + s->failed > before; }));
  }
  // Searches every depth below root, so two stacked panels count as 2.
  int panelsIn(QWidget* root) {
    int n = 0;
    for (auto* l : root->findChildren<Label*>())
      if (l->text() == kErrText) ++n;
    return n;
  }
  NavigationController* nav = nullptr;
};

TEST_F(BaseScreenTest, EnvelopeDecidesBetweenSuccessAlertAndNothing) {
  enum Outcome { Success, Alert, Nothing };
  struct Case {
    const char* body;  // nullptr: an HTML error page (HTTP 502)
    Outcome outcome;
    const char* message;
  } cases[] = {
      {R"({"result":0,"data":1})", Success, ""},
      {R"({"result":"0"})", Success, ""},
      {R"({"result":"abc"})", Success, ""},
      {R"({"message":"ignored"})", Success, ""},
      {R"({"result":null,"message":"ignored"})", Success, ""},
      {R"({"result":-25,"message":"交易密码错误"})", Alert, "交易密码错误"},
      {R"({"result":3,"message":"服务繁忙，请稍后再试"})", Alert, "服务繁忙，请稍后再试"},
      {R"({"result":" 7 apples","message":"seven"})", Alert, "seven"},
      {R"({"result":4294967296,"message":"large"})", Alert, "large"},
      {R"({"result":1})", Alert, ""},
      // A very long message shows (the alert draws what its height holds).
      {kLongBody.c_str(), Alert, kLongMessage.c_str()},
      // A `result` that is no number is a failure, never a success.
      {R"({"result":[],"message":"array"})", Alert, "array"},
      {R"({"result":{"code":0},"message":"object"})", Alert, "object"},
      {R"({"result":1e999,"message":"infinite"})", Alert, "infinite"},
      {R"({"result":-1e999,"message":"minus infinite"})", Alert, "minus infinite"},
      // A key that starts with U+FEFF is another key: it does not replace `result`.
      {"{\"result\":5,\"message\":\"bom\",\"\xEF\xBB\xBFresult\":0}", Alert, "bom"},
      // Bytes that are not UTF-8 are not JSON.
      {"{\"result\":0,\"message\":\"\xFF\"}", Nothing, ""},
      {"{\"result\":0,\"message\":\"\xC3\"}", Nothing, ""},
      {nullptr, Nothing, ""},
      {R"("x")", Nothing, ""},
      {"5", Nothing, ""},
      {R"([{"result":0}])", Nothing, ""},
      {R"({"result":0)", Nothing, ""},
  };
  // One screen serves every case, so counters are compared with their values before each round
  // trip rather than with zero.
  auto* s = show();
  for (const auto& c : cases) {
    // Only the first 80 characters go into the trace, so the million-character body does not flood
    // the failure output.
    SCOPED_TRACE(c.body ? std::string(c.body).substr(0, 80) : "HTML page");
    if (c.body)
      server().answerJson("Probe", c.body, 1);
    else
      server().answerNonJson("Probe", 1);
    const int successes = s->successes, completed = s->completed;
    roundTrip(s);
    EXPECT_EQ(s->completed, completed + 1);
    EXPECT_EQ(s->failed, 0);
    // Only Success adds one. For example, result "abc" counts as a success while result [] shows
    // an alert and adds nothing.
    EXPECT_EQ(s->successes, successes + (c.outcome == Success ? 1 : 0));
    auto alerts = AlertView::visibleAlerts();
    // An alert left over from the previous case would fail this count, which is why each alert is
    // dismissed before the next case.
    ASSERT_EQ(alerts.size(), c.outcome == Alert ? 1 : 0);
    if (c.outcome == Alert) {
      EXPECT_EQ(alerts[0]->title(), "提示");
      EXPECT_EQ(alerts[0]->message(), QString::fromUtf8(c.message));
      EXPECT_EQ(alerts[0]->buttonTitles(), QStringList{"确定"});
      EXPECT_FALSE(window().grab().isNull());  // drawn on the screen
      // Tapping the only button and settling clears the alert before the next case counts visible
      // alerts.
      alerts[0]->clickButton(0);
      settle();
    }
    // No envelope outcome, not even a body that is not JSON, brings up the network-error panel.
    // Only the error method shows it.
    EXPECT_EQ(panelsIn(s->view()), 0);
  }
}

TEST_F(BaseScreenTest, RequestInFlightIsCancelledWhenTheScreenIsCovered) {
  // The same scenario runs under each hook on a fresh screen, with the server's request log
  // cleared first.
  for (auto hook : {ProbeScreen::Hook::None, ProbeScreen::Hook::OwnBehaviour, ProbeScreen::Hook::ForgetsBase}) {
    SCOPED_TRACE(int(hook));
    server().clearRequests();
    // Had it arrived, the answer would have shown an alert.
    server().failWith("Probe", 3, "late");
    // Held for 250 ms, so the request is still in flight when the screen is covered.
    server().delayAnswer("Probe", 250);
    auto* s = show(hook);
    s->request_Probe();
    ASSERT_TRUE(waitForRequests("Probe"));
    ASSERT_EQ(s->arrayRequest.size(), 1);
    // A QPointer tells a deleted request apart from one that is kept and marked cancelled.
    QPointer<MyRequest> r = s->arrayRequest.first();

    // Pushing another screen over s makes it disappear, and that is the point where its tracked
    // request gets cancelled.
    nav->pushViewController(new BaseViewController, true);
    settleHeldAnswers();  // past the answer
    EXPECT_EQ(s->completed + s->failed, 0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isCancelled());
    // One own-hook run under both OwnBehaviour and ForgetsBase shows the cancel happened whether
    // or not the override called the base.
    EXPECT_EQ(s->ownHookRuns, hook == ProbeScreen::Hook::None ? 0 : 1);

    // Coming back does not resume it.
    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(s->completed + s->failed, 0);
    // The pop sends nothing new: the server still saw a single Probe.
    EXPECT_EQ(server().countFor("Probe"), 1);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // Clearing the failure and delay lets the next hook start from the plain server.
    server().clearOverrides();
  }
}

TEST_F(BaseScreenTest, RequestMadeBeforeTheViewLoadsIsCancelledToo) {
  server().failWith("Probe", 3, "late");
  server().delayAnswer("Probe", 200);
  auto* s = new ProbeScreen;
  int calls = 0;
  s->makeRequest(
       MyRequest::interfaceUrl("Probe"), [&](MyRequest*) { ++calls; }, [&](MyRequest*) { ++calls; })
      ->startAsynchronous();
  // The view is not loaded yet, so the request was made before loading, and it is still cancelled
  // once the screen is covered.
  ASSERT_FALSE(s->isViewLoaded());
  nav = showInStack(s);
  ASSERT_TRUE(waitForRequests("Probe"));
  nav->pushViewController(new BaseViewController, true);
  settleHeldAnswers();
  // calls counts both callbacks, so 0 means neither the answer nor an error reached the screen.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(BaseScreenTest, TimeOutAndDroppedConnectionReachTheErrorMethod) {
  // Scaling by 0.02 makes the 10 s time-out 200 ms, far below the 3000 ms delay of the time-out
  // case.
  FormRequest::setTimeoutScaleForTests(0.02);  // 10 s -> 200 ms
  struct Case {
    const char* name;
    std::function<void(sandbox::SandboxServer&)> arrange;
  } cases[] = {
      {"time-out", [](sandbox::SandboxServer& s) { s.delayAnswer("Probe", 3000, 1); }},
      {"dropped", [](sandbox::SandboxServer& s) { s.dropConnection("Probe", 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = show();
    c.arrange(server());
    roundTrip(s);
    EXPECT_EQ(s->failed, 1);
    EXPECT_EQ(s->completed, 0);
    // The panel shown by the error method is the only one, and requestErrorView points at it. No
    // alert appears because a failure never reaches the envelope.
    EXPECT_EQ(panelsIn(s->view()), 1);
    EXPECT_TRUE(s->requestErrorView);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
  }
  FormRequest::setTimeoutScaleForTests(1.0);
}

TEST_F(BaseScreenTest, ErrorPanelRetriesAfterATenthOfASecondOnTheClock) {
  auto* s = show();
  // The first Probe is dropped so the panel appears. A good answer is armed only afterwards, for
  // the retry.
  server().dropConnection("Probe", 1);
  roundTrip(s);
  server().answerJson("Probe", R"({"result":0})");
  ASSERT_TRUE(s->requestErrorView);
  const QRectF panel = s->requestErrorView->frame();
  // The panel fills the screen below the top 64 points. For example, a 375 by 667 screen gives (0,
  // 64, 375, 603).
  EXPECT_EQ(panel, QRectF(0, 64, screen::width(), screen::height() - 64));
  auto* picture = s->requestErrorView->findChild<ImageView*>();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->imageName(), "wwl");
  // The 150-point square sits centred horizontally, with its top 250 above the panel's centre.
  // With that panel, the centre is (187.5, 365.5), giving (112.5, 115.5).
  EXPECT_EQ(picture->frame(), QRectF(panel.center().x() - 75, panel.center().y() - 250, 150, 150));

  tap(s->requestErrorView);
  // The retry runs on the test clock. After 99 ms nothing has been sent, and the 100th ms sends
  // the second Probe.
  advance(99);
  settle();
  EXPECT_EQ(server().countFor("Probe"), 1);
  advance(1);
  // completed reaches 1, not 2, because the first round trip went to the error method.
  ASSERT_TRUE(waitUntil([&] { return s->completed == 1; }));
  EXPECT_EQ(server().countFor("Probe"), 2);
  EXPECT_EQ(s->successes, 1);
  // The answer's completion removes the panel.
  EXPECT_FALSE(s->requestErrorView);
  EXPECT_EQ(panelsIn(s->view()), 0);
}

TEST_F(BaseScreenTest, ErrorPanelWithoutOperationTwiceAndRemovedFromAnotherView) {
  auto* s = show();
  s->showRequestErrIn_retry(s->view(), {});
  // A second call while a panel is shown leaves a single panel.
  s->showRequestErrIn_retry(s->view(), {});
  EXPECT_EQ(panelsIn(s->view()), 1);
  // A tap on a panel without an operation schedules nothing, and half a second later no Probe has
  // been sent.
  const int pending = Scheduler::instance().pendingCount();
  tap(s->requestErrorView);
  EXPECT_EQ(Scheduler::instance().pendingCount(), pending);
  advance(500);
  settle();
  EXPECT_EQ(server().countFor("Probe"), 0);

  // removeErrView removes the panel only when given the view it was shown in. navigationView and
  // nullptr leave it in place.
  s->removeErrView(s->navigationView);
  s->removeErrView(nullptr);
  EXPECT_TRUE(s->requestErrorView);
  EXPECT_EQ(panelsIn(s->view()), 1);
  s->removeErrView(s->view());
  EXPECT_FALSE(s->requestErrorView);
  EXPECT_EQ(panelsIn(s->view()), 0);
}

TEST_F(BaseScreenTest, BlockDialogGrowsWithItsMessageAndEitherButtonRunsItsBlockAfterRemoval) {
  auto* s = show();
  struct Seen {
    // runs counts calls of the block. dimGone records whether the dim view was already deleted or
    // detached when the block ran.
    int runs = 0;
    bool dimGone = false;
  };
  // Carried from the short message to the long one, so the long message's first pass can require a
  // panel more than 20 taller.
  double previousHeight = 0;
  for (const QString& message :
       {QStringLiteral("确定退出？"), QString(QStringLiteral("您的借款申请正在审核中，")).repeated(6)}) {
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(testing::Message() << message.size() << " chars, button " << which);
      Seen top, bottom;
      QPointer<View> dim;
      auto record = [&](Seen& seen) {
        // dim is captured by reference and assigned right after the dialog is built, before any
        // tap can run the block.
        return [&seen, &dim] {
          ++seen.runs;
          seen.dimGone = !dim || !dim->parentWidget();
        };
      };
      s->leftNSthring_rightNSthring_title_View_topblock_bottomblock("确定", "取消", message, s->view(), record(top),
                                                                    record(bottom));
      dim = s->backview;
      ASSERT_TRUE(dim);
      EXPECT_EQ(dim->frame(), QRectF(0, 0, s->view()->width(), s->view()->height()));
      // The panel is the first View found directly under the dim view.
      auto* panel = dim->findChild<View*>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_TRUE(panel);
      auto* label = findLabel(panel, message);
      auto* first = findButton(panel, "确定");
      auto* second = findButton(panel, "取消");
      ASSERT_TRUE(label && first && second);
      // 254 wide and centred with its top at 148. On a 375-wide screen its left edge is 60.5.
      EXPECT_EQ(panel->frame().topLeft(), QPointF(screen::width() / 2 - 127, 148));
      EXPECT_EQ(panel->width(), 254);
      // The layout chain is: the first button 20 below the label, the second 41 plus 8 below it,
      // the panel ending 20 below the second. A label at 20 with height 40 gives buttons at 80 and
      // 129 and a panel 190 high.
      EXPECT_EQ(first->frame().top(), label->frame().top() + label->frame().height() + 20);
      EXPECT_EQ(second->frame().top(), first->frame().top() + 41 + 8);
      EXPECT_EQ(panel->height(), second->frame().top() + 41 + 20);
      if (which == 0 && previousHeight > 0) {
        EXPECT_GT(panel->height(), previousHeight + 20);
      }
      previousHeight = panel->height();

      tap(which == 0 ? first : second);
      EXPECT_EQ(top.runs, which == 0 ? 1 : 0);
      EXPECT_EQ(bottom.runs, which == 1 ? 1 : 0);
      // The block ran only after the dim view had left the tree, and backview is cleared
      // afterwards.
      EXPECT_TRUE((which == 0 ? top : bottom).dimGone);
      EXPECT_FALSE(s->backview);
    }
  }
}

TEST_F(BaseScreenTest, BlockActionMayOpenTheNextBlockDialog) {
  struct Step {
    ProbeScreen* screen;
    int runs;
  };
  // Both steps refer to the same screen, and each counter starts at 0.
  Step first{show(), 0}, second{first.screen, 0};
  auto* s = first.screen;
  // Small actions, kept inside the function objects themselves: the first
  // one's state would be overwritten if it ran from the replaced storage.
  s->leftNSthring_rightNSthring_title_View_topblock_bottomblock(
      "下一步", "取消", "第一步", s->view(),
      [&first, &second] {
        first.screen->leftNSthring_rightNSthring_title_View_topblock_bottomblock(
            "完成", "取消", "第二步", first.screen->view(), [&second] { ++second.runs; }, {});
        ++first.runs;  // after the actions have been replaced
      },
      {});
  // The tap runs the first block, which leaves the second dialog up in place of the first.
  tap(findButton(s->backview, "下一步"));
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 0);
  ASSERT_TRUE(s->backview);
  EXPECT_TRUE(findLabel(s->backview, "第二步"));
  // The second dialog's top button runs only its own block and removes the dim view.
  tap(findButton(s->backview, "完成"));
  EXPECT_EQ(second.runs, 1);
  EXPECT_FALSE(s->backview);
}

TEST_F(BaseScreenTest, QuestionDialogShowsAtMostThreeLinesAndEitherAnswerRemovesIt) {
  auto* s = show();
  const QString longText = QString(QStringLiteral("请确认您的还款信息无误后再提交。")).repeated(8);
  for (int which = 0; which < 2; ++which) {
    s->showAlertView_left_right("first", "取消", "确定");
    // The second call replaces the first overlay rather than stacking on it.
    s->showAlertView_left_right(longText, "取消", "确定");
    int overlays = 0;
    // Each bool adds 0 or 1, so the sum counts labels showing either text.
    for (auto* l : s->view()->findChildren<Label*>()) overlays += l->text() == "first" || l->text() == longText;
    EXPECT_EQ(overlays, 1);
    ASSERT_TRUE(s->myAlertView);
    auto* label = findLabel(s->myAlertView, longText);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->numberOfLines(), 3);
    EXPECT_LE(label->shownLineCount(), 3);
    // The label is 220 by 40 at (20, 20), inside a 260 by 140 box centred horizontally at y 220.
    EXPECT_EQ(label->frame(), QRectF(20, 20, 220, 40));
    EXPECT_EQ(label->textColor(), rgb(85, 85, 85));  // dark grey
    EXPECT_EQ(label->parentWidget()->geometry(), QRect(screen::width() / 2 - 130, 220, 260, 140));
    // The text needs more than three label heights, so the three-line limit cuts it.
    EXPECT_GT(Label::heightForText(longText, label->font(), label->width()), 3 * label->height());
    // The first pass taps the left button and the second the right one. Either removes myAlertView
    // together with its label.
    tap(findButton(s->myAlertView, which == 0 ? "取消" : "确定"));
    EXPECT_FALSE(s->myAlertView);
    EXPECT_EQ(findLabel(s->view(), longText), nullptr);
  }
}

TEST_F(BaseScreenTest, BackgroundButtonClosesTheKeyboardDownToTheThirdLevel) {
  auto* s = show();
  QWidget* root = s->view();
  // Nested boxes along the left edge, clear of the screen's middle where the
  // background button is tapped; one field per level, the first in the root.
  QList<TextField*> fields{new TextField(QRectF(70, 80, 40, 20), root)};
  QWidget* box = root;
  for (int level = 2; level <= 4; ++level) {
    // Level 2 is a box at (0, 80) sized 60 by 120. Levels 3 and 4 each start 24 below their
    // parent's top and are 24 shorter, so 96 and then 72 high.
    box = new View(level == 2 ? QRectF(0, 80, 60, 120) : QRectF(0, 24, 60, box->height() - 24), box);
    fields << new TextField(QRectF(0, 0, 40, 20), box);
  }
  // A Qt text edit rather than a TextField, so it loses focus through Qt focus, not
  // first-responder state.
  auto* text = new QPlainTextEdit(fields[1]->parentWidget());  // a text view at level 2
  text->setGeometry(40, 0, 20, 20);
  // The widgets were created after the screen was shown, so they are shown explicitly.
  for (QWidget* w : std::initializer_list<QWidget*>{fields[0], fields[1], fields[2], fields[3], text}) w->show();
  s->addBgBtnTo(root);
  Button* bg = nullptr;
  // The background button is the direct child that fills root and has no title.
  for (auto* b : root->findChildren<Button*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->frame() == QRectF(QPointF(0, 0), root->size()) && b->currentTitle().isEmpty()) bg = b;
  ASSERT_TRUE(bg);
  // First among root's direct children, so it lies beneath the fields added before it.
  EXPECT_EQ(root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).indexOf(bg), 0);

  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE(level);
    TextField* f = fields[level - 1];
    ASSERT_TRUE(f->becomeFirstResponder());
    tap(bg);
    // Fields at levels 1 to 3 resign on the tap. The level 4 field keeps first responder.
    EXPECT_EQ(f->isFirstResponder(), level == 4);
  }
  fields[3]->resignFirstResponder();
  text->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(text->hasFocus());
  tap(bg);
  // The text edit at level 2 also loses focus on a tap.
  EXPECT_FALSE(text->hasFocus());
}

// A scroll view's subviews are one level below it, as in any view: the
// content view that carries them is no level of its own.
TEST_F(BaseScreenTest, LevelsInsideAScrollViewAreCountedAsItsSubviews) {
  auto* s = show();
  QWidget* root = s->view();
  auto* box = new View(QRectF(0, 80, 60, 200), root);                           // level 1
  auto* scroll = new ScrollView(QRectF(0, 0, 60, 200), box);                    // level 2
  auto* third = new TextField(QRectF(0, 0, 40, 20), scroll->contentView());     // level 3
  auto* inner = new ScrollView(QRectF(0, 30, 60, 100), scroll->contentView());  // level 3
  auto* fourth = new TextField(QRectF(0, 0, 40, 20), inner->contentView());     // level 4
  for (QWidget* w : std::initializer_list<QWidget*>{box, scroll, third, inner, fourth}) w->show();
  ASSERT_TRUE(third->becomeFirstResponder());
  // Called directly: the level 3 field inside the scroll view's content view resigns.
  s->bgBtnPressed();
  EXPECT_FALSE(third->isFirstResponder());
  ASSERT_TRUE(fourth->becomeFirstResponder());
  s->bgBtnPressed();
  // The level 4 field, two scroll views deep, keeps first responder.
  EXPECT_TRUE(fourth->isFirstResponder());
}

TEST_F(BaseScreenTest, DownloadIntoAnImageViewNeedsAnAddressAndAView) {
  auto* s = show();
  auto* iv = new ImageView(QRectF(0, 100, 50, 50), s->view());
  // An empty address with a view, and an address with a null view, each start no load.
  s->downloadImg_toImgView(QString(), iv);
  s->downloadImg_toImgView(server().baseUrl() + "/pages/avatar.png", nullptr);
  EXPECT_FALSE(ImageLoader::instance().isLoading(iv));
  settle();
  EXPECT_TRUE(iv->image().isNull());
  // The same call with both given loads the picture.
  s->downloadImg_toImgView(server().baseUrl() + "/pages/avatar.png", iv);
  // The image fills asynchronously, hence the wait.
  EXPECT_TRUE(waitUntil([&] { return !iv->image().isNull(); }));
}
