// The web-page screen and the web view.
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/ScreenFactory.h"
#include "core/StaticResources.h"
#include "platform/foundation/Log.h"
#include "platform/network/Reachability.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

// WebScreenTest keeps one navigation stack per test, so every open() pushes onto the same root and
// the tests can count screens or pop back to it.
class WebScreenTest : public ScreenTest {
 protected:
  // Pushes a web-page screen configured by property names over a root screen.
  QZWebViewController* open(const QZWebViewController::Inputs& inputs) {
    if (!nav) nav = showInStack(new NamedScreen("Root", "根"));
    auto* vc = new QZWebViewController;
    vc->setInputs(inputs);
    nav->pushViewController(vc, true);
    return vc;
  }
  // These are the pages the sandbox server hosts. Static-resource answers point here, so the
  // loaded addresses can be compared against these.
  QString pageOf(const QString& name) { return server().baseUrl() + "/pages/" + name; }
  // Returns every address the view was asked to load, in order, as strings. Two equal entries mean
  // the same page was loaded twice.
  static QStringList loaded(QZWebViewController* vc) {
    QStringList l;
    for (const QUrl& u : vc->webView->loadedUrls()) l << u.toString();
    return l;
  }
  // The waiting overlay is searched for in the screen's view tree, so true means the screen is
  // still waiting on a request.
  static bool hasOverlay(QZWebViewController* vc) { return SSWaitView::findIn(vc->view()) != nullptr; }
  // Returns false when the error view was never made as well as when it is hidden.
  static bool panelShown(QZWebViewController* vc) { return vc->requestErrorView && vc->requestErrorView->isVisible(); }
  NavigationController* nav = nullptr;
};

// A direct page address needs no server request. The page loads inside open(), before any event
// loop runs, and the web view fills the screen under the 64-point bar.
TEST_F(WebScreenTest, PageAddressLoadsAtOnceUnderTheBar) {
  auto* vc = open({.taitle = "Corvel介绍", .Url = "https://example.com/about"});
  ASSERT_TRUE(vc->webView);
  EXPECT_EQ(vc->titleLabel->text(), "Corvel介绍");
  // For example, on a 320x568 screen the frame is (0, 64, 320, 504).
  EXPECT_EQ(vc->webView->frame(), QRectF(0, 64, vc->view()->width(), vc->view()->height() - 64));
  EXPECT_EQ(loaded(vc), QStringList{"https://example.com/about"});
  EXPECT_EQ(vc->webView->currentUrl(), QUrl("https://example.com/about"));
  EXPECT_FALSE(hasOverlay(vc));
  settle();
  // settle() drains pending work, so an empty request log shows that a plain address sends
  // nothing.
  EXPECT_TRUE(server().requests().isEmpty());
  tap(vc->leftButton);
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

// With a resource key instead of an address, the screen asks the server first, and the overlay
// covers it until the answer arrives.
TEST_F(WebScreenTest, StaticResourceKeyAsksTheServerAndLoadsTheFirstAddress) {
  auto* vc = open({.taitle = "帮助中心", .UUrl = StaticResourceKey::HelpCentre});
  EXPECT_TRUE(hasOverlay(vc));
  ASSERT_TRUE(waitForRequests("StaticResource"));
  EXPECT_EQ(lastField("StaticResource", "resource_type"), "ZP_ME_HTML_HELP");
  EXPECT_EQ(lastField("StaticResource", "pi"), "1");  // a static-resource request
  // The first address in the answer's resource list is the one that loads.
  ASSERT_TRUE(waitUntil([&] { return !vc->webView->loadedUrls().isEmpty(); }));
  EXPECT_EQ(loaded(vc), QStringList{pageOf("help.html")});
  EXPECT_FALSE(hasOverlay(vc));
  // Without a msgId, no notice is reported.
  EXPECT_EQ(server().countFor("ActivityNoticeDetail"), 0);
}

// With msgId the page loads at once and the notice is reported as well. The overlay waits only for
// that report, and its failing answer produces neither an alert nor a second load.
TEST_F(WebScreenTest, NoticeIsReportedAsOpenedAndTheReplyIsNotUsed) {
  server().answerJson("ActivityNoticeDetail", R"({"result":1,"message":"失败"})");
  auto* vc = open({.taitle = "详情", .Url = "https://example.com/n/7", .msgId = "7"});
  EXPECT_EQ(loaded(vc), QStringList{"https://example.com/n/7"});
  EXPECT_TRUE(hasOverlay(vc));
  ASSERT_TRUE(waitForRequests("ActivityNoticeDetail"));
  ASSERT_TRUE(waitUntil([&] { return !hasOverlay(vc); }));
  EXPECT_EQ(lastField("ActivityNoticeDetail", "msg_id"), "7");
  EXPECT_EQ(topAlert(), nullptr);
  EXPECT_EQ(loaded(vc).size(), 1);
}

TEST_F(WebScreenTest, OfflinePageShowsTheErrorPanelWhoseTapTriesThePageAgain) {
  Reachability::forceStatus(0);
  // A notice opened offline is not reported, now or later.
  auto* vc = open({.taitle = "详情", .Url = "https://example.com/n/9", .msgId = "9"});
  // Offline, the panel replaces both the load and the overlay: nothing is loaded and nothing is
  // waited on.
  EXPECT_TRUE(panelShown(vc));
  EXPECT_TRUE(loaded(vc).isEmpty());
  EXPECT_FALSE(hasOverlay(vc));

  // Still offline: the page is tried behind the panel, which stays.
  tap(vc->requestErrorView);
  advance(100);
  EXPECT_TRUE(panelShown(vc));
  EXPECT_EQ(loaded(vc).size(), 1);

  // Once reachable, the next tap loads again and hides the panel, so the same address appears
  // twice in the log.
  Reachability::forceStatus(2);
  tap(vc->requestErrorView);
  advance(100);
  EXPECT_FALSE(panelShown(vc));
  EXPECT_EQ(loaded(vc), (QStringList{"https://example.com/n/9", "https://example.com/n/9"}));
  settle();
  // The msgId given while offline is never reported, even after the network returns.
  EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(WebScreenTest, TransportFailureShowsThePanelAndItsTapAsksAgain) {
  // Only the first StaticResource request fails at transport level, so the retry gets a normal
  // answer.
  server().dropConnection("StaticResource", 1);
  auto* vc = open({.taitle = "还款说明", .UUrl = StaticResourceKey::RepaymentNotes});
  // A transport failure shows the panel and removes the overlay without loading anything.
  ASSERT_TRUE(waitUntil([&] { return panelShown(vc); }));
  EXPECT_FALSE(hasOverlay(vc));
  EXPECT_TRUE(loaded(vc).isEmpty());
  // The panel's tap sends the request again, two in total, and the overlay shows until the answer
  // arrives.
  tap(vc->requestErrorView);
  advance(100);
  EXPECT_TRUE(hasOverlay(vc));
  ASSERT_TRUE(waitUntil([&] { return !vc->webView->loadedUrls().isEmpty(); }));
  EXPECT_EQ(server().countFor("StaticResource"), 2);
  EXPECT_FALSE(panelShown(vc));
  EXPECT_EQ(loaded(vc), QStringList{pageOf("repayment_notes.html")});
}

// Each case answers only the next StaticResource request. Every case must end with the overlay
// gone, nothing loaded and no panel; the cases differ only in whether the server's message is
// alerted.
TEST_F(WebScreenTest, AnswersThatLoadNothing) {
  struct Case {
    const char* name;
    QByteArray body;
    QString alert;  // the server's message shown, or none
  } cases[] = {
      {"empty list", R"({"result":0,"message":"成功","resources":[]})", QString()},
      {"no list", R"({"result":0,"message":"成功"})", QString()},
      {"server failure", R"({"result":1,"message":"资源不存在"})", "资源不存在"},
      {"not a web address", R"js({"result":0,"resources":[{"resource_url":"javascript:alert(1)"}]})js", QString()},
  };
  for (const auto& c : cases) {
    server().answerJson("StaticResource", c.body, 1);
    auto* vc = open({.taitle = "使用说明", .UUrl = StaticResourceKey::Instructions});
    // The overlay going away shows the answer was handled. settle() then lets any late load or
    // alert appear before the checks.
    ASSERT_TRUE(waitUntil([&] { return !hasOverlay(vc); })) << c.name;
    settle();
    EXPECT_TRUE(loaded(vc).isEmpty()) << c.name;
    EXPECT_FALSE(panelShown(vc)) << c.name;
    // Only the failing result shows its message. An empty list, a missing list and a non-web
    // address all stay silent.
    if (c.alert.isEmpty()) {
      EXPECT_EQ(topAlert(), nullptr) << c.name;
    } else {
      ASSERT_TRUE(topAlert()) << c.name;
      EXPECT_EQ(topAlert()->title(), "提示");
      EXPECT_EQ(topAlert()->message(), c.alert);
      EXPECT_EQ(topAlert()->buttonTitles(), QStringList{"确定"});
      // Dismissing the alert means the next case starts with no alert on top.
      topAlert()->clickButton(0);
    }
    // Popping without animation lets the next open() push straight onto the root.
    nav->popViewControllerAnimated(false);
  }
}

TEST_F(WebScreenTest, LeavingCancelsTheRequestAndANewScreenAsksAgain) {
  // The first answer is held 400 ms, so the screen can be left while its request is still in
  // flight.
  server().delayAnswer("StaticResource", 400, 1);
  QPointer<QZWebViewController> vc = open({.taitle = "注册协议", .UUrl = StaticResourceKey::RegistrationAgreement});
  ASSERT_TRUE(waitForRequests("StaticResource"));
  // arrayRequest holds the screen's outstanding requests, and exactly one is expected here.
  ASSERT_EQ(vc->arrayRequest.size(), 1);
  // The QPointer shows whether the request object still exists, so its cancelled flag can be read
  // safely after the pop.
  QPointer<MyRequest> r = vc->arrayRequest.first();
  nav->popViewControllerAnimated(true);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->isCancelled());
  // The held answer reaches a cancelled request, and no alert appears after the screen is gone.
  settleHeldAnswers();  // the delayed answer has come by now
  EXPECT_EQ(topAlert(), nullptr);

  // A fresh screen sends its own request, the second in total, and loads the page.
  auto* again = open({.taitle = "注册协议", .UUrl = StaticResourceKey::RegistrationAgreement});
  ASSERT_TRUE(waitUntil([&] { return !again->webView->loadedUrls().isEmpty(); }));
  EXPECT_EQ(server().countFor("StaticResource"), 2);
  EXPECT_EQ(loaded(again), QStringList{pageOf("reg_agreement.html")});
}

// loadUrl returns whether it loaded the page. Scheme case does not matter, and any other scheme,
// an empty or bare text, or http without a host is refused with a log line.
TEST_F(WebScreenTest, OnlyWebAddressesLoad) {
  struct Case {
    const char* address;
    bool loads;
  } cases[] = {
      {"http://127.0.0.1:9/a.html", true},
      {"https://example.com/b?c=1", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"ftp://example.com/f", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"tel:10086", false},
      {"about:blank", false},
      {"", false},
      {"null", false},
      {"http://", false},
  };
  WebView view;
  for (const auto& c : cases) {
    // Clearing the log first ties each "only http and https" line to its own case.
    clearSystemLog();
    // Counting from the size before the call keeps each case independent of earlier accepted loads
    // on the same view.
    const int before = view.loadedUrls().size();
    EXPECT_EQ(view.loadUrl(QUrl(c.address)), c.loads) << c.address;
    EXPECT_EQ(view.loadedUrls().size(), before + (c.loads ? 1 : 0)) << c.address;
    if (!c.loads) {
      EXPECT_TRUE(systemLogLines().join('\n').contains("only http and https")) << c.address;
    }
  }
  // Through the screen: a page address that is not a web address opens nothing.
  auto* vc = open({.taitle = "活动", .Url = "file:///etc/passwd"});
  EXPECT_TRUE(loaded(vc).isEmpty());
}

// Plain http is allowed only to the loopback hosts (IPv4 loopback, localhost with or without a
// trailing dot, IPv6 loopback); https is allowed anywhere; every other scheme is refused. Host
// names that merely begin with a loopback name are refused too.
TEST_F(WebScreenTest, CleartextOnlyFromThisMachineAndNoOtherSchemeInsidePages) {
  // What the page engine asks for each navigation and request inside a page.
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {
      {"https://example.com/a", true},
      {"http://127.0.0.1:8723/pages/a.html", true},
      {"http://127.8.9.10/", true},
      {"http://localhost./x", true},
      {"http://[::1]:80/x", true},
      {"http://example.com/a", false},
      {"http://192.168.1.10/a", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://localhost.example.com/", false},
      {"mailto:a@example.com", false},
      {"tel:10086", false},
      {"data:text/html,<p>x</p>", false},
      {"about:blank", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ws://example.com/", false},
  };
  for (const auto& c : cases) {
    clearSystemLog();
    EXPECT_EQ(WebView::mayNavigate(QUrl(c.address)), c.opens) << c.address;
    // A refusal always logs "web view: not opened", and an allowed address never does.
    EXPECT_EQ(systemLogLines().join('\n').contains("web view: not opened"), !c.opens) << c.address;
  }
  // A page given to the view by address follows the same rule.
  WebView view;
  // loadUrl applies the same rule, so only the local page is recorded.
  EXPECT_FALSE(view.loadUrl(QUrl("http://example.com/agreement.html")));
  EXPECT_TRUE(view.loadUrl(QUrl("http://localhost:8723/agreement.html")));
  EXPECT_EQ(view.loadedUrls(), QList<QUrl>{QUrl("http://localhost:8723/agreement.html")});
}

TEST_F(WebScreenTest, LogNamesAPageWithoutItsQuery) {
  WebView view;
  clearSystemLog();
  // The logged address keeps the scheme, host and path but drops the user info, query and
  // fragment.
  ASSERT_TRUE(view.loadUrl(QUrl("https://user:pw@example.com/notice.html?token=s3cret&uid=77#top")));
  const QString log = systemLogLines().join('\n');
  EXPECT_TRUE(log.contains("https://example.com/notice.html")) << log.toStdString();
  // Each value checked here comes from one of the dropped parts and must not appear in the log.
  for (const char* hidden : {"s3cret", "77", "user", "pw", "top"}) EXPECT_FALSE(log.contains(hidden)) << hidden;
}

namespace {
// FakeEngine records each load into a list owned by the test instead of rendering. Its widget is a
// plain child of the given parent, so its geometry can be checked.
struct FakeEngine : WebView::Engine {
  explicit FakeEngine(QWidget* parent, QList<QUrl>* log) : w(new QWidget(parent)), log(log) {}
  QWidget* widget() override { return w; }
  void load(const QUrl& url) override { log->append(url); }
  QWidget* w;
  QList<QUrl>* log;
};
}  // namespace

TEST_F(WebScreenTest, EngineStartsWithTheFirstPageOnDisplay) {
  int made = 0;
  QList<QUrl> engineLoads;
  WebView::setEngineFactory([&](QWidget* parent) {
    ++made;
    return std::make_unique<FakeEngine>(parent, &engineLoads);
  });
  {
    View host(QRectF(0, 0, 320, 480), nullptr);
    // The engine is made lazily: a load before display is kept and handed to the engine once it
    // exists.
    auto* view = new WebView(QRectF(0, 64, 320, 416), &host);
    EXPECT_FALSE(view->hasEngine());
    view->loadUrl(QUrl("https://example.com/1"));  // not on display yet
    EXPECT_EQ(made, 0);
    // Showing the host makes exactly one engine, which then receives the kept load first.
    host.show();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(view->hasEngine());
    view->loadUrl(QUrl("https://example.com/2"));
    // The ftp address is refused before it reaches the engine, so the engine sees only the two
    // https pages.
    view->loadUrl(QUrl("ftp://example.com/3"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engineLoads, (QList<QUrl>{QUrl("https://example.com/1"), QUrl("https://example.com/2")}));
    // The engine widget fills the view from its local origin, so resizing the view gives it (0, 0,
    // 320, 300).
    view->setFrame(QRectF(0, 64, 320, 300));
    EXPECT_EQ(view->findChild<QWidget*>()->geometry(), QRect(0, 0, 320, 300));
    // A view that never shows a page never makes an engine.
    auto* idle = new WebView(QRectF(0, 0, 10, 10), &host);
    idle->show();
    EXPECT_FALSE(idle->hasEngine());
  }
  WebView::setEngineFactory({});
  EXPECT_FALSE(WebView::hasEngineFactory());
}
