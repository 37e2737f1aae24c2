// The home page: the page answer and its caches, the rebuild from the cache,
// the unread counters (null versus missing), the carousel's two geometries
// and its timer, the no-network strip and every button's destination.
#include "app/AppScreens.h"
#include "core/AppDelegate.h"
#include "core/NoNetworkStrip.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "loans/home/QZHomepageViewController.h"
#include "loans/messages/QZMessageViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RepeatingTimer.h"
#include "platform/foundation/Settings.h"
#include "platform/network/Reachability.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxLoans.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

class HomeTest : public ScreenTest {
 protected:
  // Both the stored keys and the config fields are set, so code that reads either one sees the
  // login.
  void loginAs(const QString& mobile) {
    setStore({{"isLogin", "1"}, {"username", mobile}, {"userId", server().userIdOf(mobile)}});
    config().isLogin = true;
    config().userId = server().userIdOf(mobile);
  }
  // The tab bar on its first tab, the page answer and the counters handled.
  QZHomepageViewController* openHome(bool waitForPictures = true) {
    // The home page is the root of the first tab's navigation controller.
    delegate().inittabar();
    auto* nav = qobject_cast<NavigationController*>(delegate().tabbar->viewControllers().value(0));
    home = qobject_cast<QZHomepageViewController*>(nav->rootViewController());
    // Opening the page sends two Launcher requests, the page answer and the counters.
    waitForRequests("Launcher", 2);
    // Offline launches pass false, since no picture will reach the cache then.
    if (waitForPictures) waitUntil([] { return DiskCache::instance().has("3"); });
    return home;
  }
  NavigationController* homeNav() { return home->navigationController(); }
  // With members "a":1 the answer is {"result":0,"message":"成功","a":1}; with none it holds only
  // result and message.
  static QByteArray launcher(const QByteArray& members) {
    return "{\"result\":0,\"message\":\"成功\"" + (members.isEmpty() ? QByteArray() : "," + members) + "}";
  }
  QZHomepageViewController* home = nullptr;
};

TEST_F(HomeTest, ThePageAnswerFillsThePageAndTheCaches) {
  loginAs(sandbox::kZhangMobile);
  openHome();
  EXPECT_EQ(home->titleLabel->text(), "Lumo");
  EXPECT_EQ(home->bannerViews().size(), 3);
  EXPECT_EQ(home->bannerwebArr.size(), 3);
  // A banner without a link keeps the text "null" in the link list.
  EXPECT_EQ(home->bannerwebArr[2], "null");
  EXPECT_TRUE(DiskCache::instance().has("home"));
  // Each of the cache keys 1 to 3 holds bytes that decode as an image.
  for (const char* key : {"1", "2", "3"}) EXPECT_FALSE(QImage::fromData(DiskCache::instance().data(key)).isNull());
  ASSERT_TRUE(waitUntil([&] { return !home->imageView3->image().isNull(); }));
  ASSERT_TRUE(home->timer);

  // Two contents, one with an index that names no picture, more than three in all.
  const QByteArray cachedThree = DiskCache::instance().data("3");
  const QByteArray cachedOne = DiskCache::instance().data("1");
  const QString base = server().baseUrl() + "/pages/";
  // The content indexes are mixed: "2" as a string, 4 as a number, 1 pointing at a missing
  // picture, and 3 placed fourth.
  server().answerJson("Launcher",
                      launcher(QStringLiteral(R"("contents":[{"content_index":"2","content_url":"%1content_3.png"},)"
                                              R"({"content_index":4,"content_url":"%1content_1.png"},)"
                                              R"({"content_index":1,"content_url":"%1missing.png"},)"
                                              R"({"content_index":3,"content_url":"%1content_1.png"}],"banners":[])")
                                   .arg(base)
                                   .toUtf8()),
                      1);
  home->request_Launcher();
  ASSERT_TRUE(waitForRequests("Launcher", 3));
  // A string index still counts: index "2" writes content_3's bytes under key 2.
  ASSERT_TRUE(waitUntil([&] { return DiskCache::instance().data("2") == cachedThree; }));
  settle();  // room for the other fetches, which change nothing
  EXPECT_EQ(DiskCache::instance().data("3"), cachedThree) << "the fourth element is not looked at";
  EXPECT_EQ(DiskCache::instance().data("1"), cachedOne) << "a fetch that yields no picture keeps the entry";
  // No banners: an empty carousel.
  EXPECT_TRUE(home->bannerViews().isEmpty());
}

// A failure result shows its message, keeps the cached page bytes and leaves the three banners.
TEST_F(HomeTest, AFailureResultKeepsThePageAndTheCache) {
  openHome();
  const QByteArray before = DiskCache::instance().data("home");
  server().failWith("Launcher", 1, "系统维护中", 1);
  home->request_Launcher();
  ASSERT_TRUE(waitUntil([&] { return topAlert(); }));
  EXPECT_EQ(topAlert()->message(), "系统维护中");
  EXPECT_EQ(DiskCache::instance().data("home"), before);
  EXPECT_EQ(home->bannerViews().size(), 3);
}

TEST_F(HomeTest, CarouselGeometryDiffersForLiveAndCachedAnswers) {
  openHome();
  const double w = screen::width();
  const double h = home->mscrollview->height();
  struct Expect {
    QRectF page0, page1;
    QSizeF content;
  };
  // Live answers give every page after the first a frame 2 points higher and 4 points taller, with
  // content height 0; the cached rebuild uses exact frames and content height h. With w 320, page
  // 1 is (320, -2, 320, h + 4) live.
  const Expect live{QRectF(0, 0, w, h), QRectF(w, -2, w, h + 4), QSizeF(3 * w, 0)};
  const Expect cached{QRectF(0, 0, w, h), QRectF(w, 0, w, h), QSizeF(3 * w, h)};
  auto check = [&](const Expect& e, const char* name) {
    const auto pages = home->bannerViews();
    ASSERT_EQ(pages.size(), 3) << name;
    EXPECT_EQ(pages[0]->frame(), e.page0) << name;
    EXPECT_EQ(pages[1]->frame(), e.page1) << name;
    // Only the third page's left edge is checked, at 2w.
    EXPECT_EQ(pages[2]->frame().left(), 2 * w) << name;
    EXPECT_EQ(home->mscrollview->contentSize(), e.content) << name;
  };
  check(live, "live");
  // A transport failure rebuilds from the cache, silently.
  server().dropConnection("Launcher", 1);
  home->request_Launcher();
  ASSERT_TRUE(waitForRequests("Launcher", 3));
  settle();
  check(cached, "cached");
  EXPECT_FALSE(topAlert());
  EXPECT_FALSE(home->requestErrorView);
  // Every banner opens its own link; a banner without one does nothing.
  home->tapfree(201);
  auto* web = qobject_cast<QZWebViewController*>(homeNav()->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->Url, server().baseUrl() + "/pages/activity_2.html");
  EXPECT_EQ(web->taitle, "活动");
  homeNav()->popViewControllerAnimated(false);
  // The third banner's link is the text "null", so nothing is pushed and the stack keeps only the
  // home page.
  home->tapfree(202);
  EXPECT_EQ(homeNav()->viewControllers().size(), 1);
}

TEST_F(HomeTest, LaunchOfflineShowsTheStripAndTheCachedPageOrNothing) {
  // First launch without network: the strip only.
  Reachability::forceStatus(0);
  // With no count given, every Launcher request fails until clearOverride further down.
  server().dropConnection("Launcher");
  openHome(false);
  EXPECT_TRUE(NoNetworkStrip::shownIn(home->view()));
  EXPECT_TRUE(home->mview->isHidden());
  EXPECT_TRUE(home->bannerViews().isEmpty());
  EXPECT_FALSE(home->timer);
  // No page answer is held, so there is no data, no timer and no banners.
  EXPECT_FALSE(home->datadic);
  // The message button for a logged-in customer: no `num` is handed over (the
  // message centre keeps its own default).
  loginAs(sandbox::kZhangMobile);
  home->rightBtnPressed(nullptr);
  EXPECT_TRUE(screens::isOfClass(homeNav()->topViewController(), "QZMessageViewController"));
  // The message centre gets num 0 when no answer has set the counters.
  EXPECT_EQ(qobject_cast<QZMessageViewController*>(homeNav()->topViewController())->num, 0);
  homeNav()->popViewControllerAnimated(false);

  // A "1" again keeps one strip; the network's return removes it and loads the page.
  NotificationCenter::defaultCenter().post(kNetworkStatusNotification, nullptr, {{"1", "1"}});
  EXPECT_EQ(home->view()->findChildren<NoNetworkStrip*>().size(), 1);
  server().clearOverride("Launcher");
  Reachability::forceStatus(2);
  const int before = server().countFor("Launcher");
  // Status 2 removes the strip and sends one more page request.
  NotificationCenter::defaultCenter().post(kNetworkStatusNotification, nullptr, {{"1", "2"}});
  EXPECT_FALSE(NoNetworkStrip::shownIn(home->view()));
  ASSERT_TRUE(waitForRequests("Launcher", before + 1));
  ASSERT_TRUE(waitUntil([&] { return home->bannerViews().size() == 3; }));
  ASSERT_TRUE(home->timer);
  // The message button hands over the answer's count: 7 unread messages and 5 unread notices.
  ASSERT_TRUE(waitUntil([] { return DiskCache::instance().has("3"); }));
  home->rightBtnPressed(nullptr);
  ASSERT_TRUE(qobject_cast<QZMessageViewController*>(homeNav()->topViewController()));
  // The count handed over is the sum of both counters, 7 + 5 = 12.
  EXPECT_EQ(qobject_cast<QZMessageViewController*>(homeNav()->topViewController())->num, 12);
}

TEST_F(HomeTest, CountersFollowNullVersusMissing) {
  loginAs(sandbox::kZhangMobile);
  openHome();
  // The sandbox reports 7 personal and 5 notice messages for this customer.
  EXPECT_EQ(config().msg_person, 7);
  EXPECT_EQ(config().msg_notice, 5);
  EXPECT_FALSE(home->mview->isHidden());
  struct Case {
    const char* name;
    QByteArray members;
    bool loggedIn;
    int person, notice;
    bool badge;
  } cases[] = {
      {"values", R"("msg_person_count":5,"msg_notice_count":"4","msg_new":1)", true, 5, 4, true},
      {"nulls leave all as they were", R"("msg_person_count":null,"msg_notice_count":null,"msg_new":null)", true, 5, 4,
       true},
      {"missing reads 0 and hides", "", true, 0, 0, false},
      {"msg_new true again", R"("msg_new":true,"msg_person_count":1)", true, 1, 0, true},
      {"msg_new false", R"("msg_new":0)", true, 0, 0, false},
      {"logged out: badge hidden, counters kept", R"("msg_person_count":9,"msg_new":1)", false, 0, 0, false},
  };
  for (const auto& c : cases) {
    config().isLogin = c.loggedIn;
    // The badge is made visible first, so the logged-out case can show that it gets hidden.
    if (c.name == std::string("logged out: badge hidden, counters kept")) home->mview->show();
    // Each case overrides one answer only; the counters keep the result of the previous case. A
    // null keeps the old value, a missing member reads 0, "4" as a string reads 4, and msg_new of
    // 1 or true shows the badge.
    server().answerJson("Launcher", launcher(c.members), 1);
    const int n = server().countFor("Launcher");
    home->request_Launcher1();
    ASSERT_TRUE(waitForRequests("Launcher", n + 1)) << c.name;
    EXPECT_EQ(config().msg_person, c.person) << c.name;
    EXPECT_EQ(config().msg_notice, c.notice) << c.name;
    EXPECT_EQ(!home->mview->isHidden(), c.badge) << c.name;
  }
  // Failures change nothing.
  config().isLogin = true;
  home->mview->show();
  // A failed counters request shows no alert and leaves both the badge and the counters as they
  // were.
  server().failWith("Launcher", 1, "x", 1);
  home->request_Launcher1();
  ASSERT_TRUE(waitForRequests("Launcher", server().countFor("Launcher")));
  settle();
  EXPECT_FALSE(home->mview->isHidden());
  EXPECT_FALSE(topAlert());
  // Reading messages lowers what the sandbox reports.
  server().markMessagesRead(config().userId);
  home->request_Launcher1();
  ASSERT_TRUE(waitUntil([&] { return home->mview->isHidden(); }));
}

TEST_F(HomeTest, TheCarouselTurnsEveryThreeSecondsRestsOnTheFirstPageAndPausesWhenHidden) {
  openHome();
  const double w = screen::width();
  auto offset = [&] { return home->mscrollview->contentOffset().x(); };
  // The timer starts with the first banners: one page after 3 s, in 0.8 s.
  advance(3000);
  // At 3 s nothing has moved yet, since the turn starts then and takes 0.8 s.
  EXPECT_EQ(offset(), 0);
  advance(800);
  EXPECT_EQ(offset(), w);
  advance(3000);
  EXPECT_EQ(offset(), 2 * w);
  advance(3000);
  // From the last page the carousel goes back to offset 0 instead of scrolling past it.
  EXPECT_EQ(offset(), 0) << "after the last page it rests on the first";
  advance(3000);
  EXPECT_EQ(offset(), w);
  // Covered by a push: paused, back on the first page.
  homeNav()->pushViewController(new NamedScreen("QZOtherViewController", QString()), false);
  EXPECT_TRUE(home->timer->isPaused());
  EXPECT_EQ(offset(), 0);
  advance(9000);
  EXPECT_EQ(offset(), 0);
  const int asked = server().countFor("Launcher");
  homeNav()->popViewControllerAnimated(false);
  // 0.8 s after the pop the carousel has moved one page.
  advance(800);
  EXPECT_EQ(offset(), w);
  ASSERT_TRUE(waitForRequests("Launcher", asked + 1));  // the appearance's counters
  // One banner does not slide.
  server().answerJson(
      "Launcher",
      launcher(
          QStringLiteral(R"("banners":[{"banner_url":"%1/pages/banner_1.png"}])").arg(server().baseUrl()).toUtf8()),
      1);
  home->request_Launcher();
  // With a single banner the timer does not slide the page, even over 9 s.
  ASSERT_TRUE(waitUntil([&] { return home->bannerViews().size() == 1; }));
  advance(9000);
  EXPECT_EQ(offset(), 0);
}

TEST_F(HomeTest, TheBillsButtonOpensNothingWhenNobodyFilledItsRoute) {
  loginAs("13800138000");
  openHome();
  QList<routes::Route> reported;
  // The handler collects each unfilled route, and the previous handler is kept so it can be put
  // back.
  routes::UnfilledRouteHandler previous = routes::setUnfilledRouteHandler([&](routes::Route r) { reported << r; });
  routes::clear(routes::Route::BillsList);
  home->btn3();
  // Registering the app screens fills the routes again, then the handler is put back.
  registerAppScreens();
  routes::setUnfilledRouteHandler(previous);
  EXPECT_EQ(reported, QList<routes::Route>{routes::Route::BillsList});
  // With the route empty, nothing is pushed and the home page stays on top.
  EXPECT_EQ(homeNav()->topViewController(), home);
}

// Reads one input of a screen of class T (nothing for a screen of another class).
template <typename T>
std::function<QVariant(ViewController*)> inputOf(std::function<QVariant(const T&)> read) {
  // For a screen of another class qobject_cast returns null and the reader gives an invalid
  // QVariant, which matches no value a case expects.
  return [read](ViewController* vc) {
    const T* screen = qobject_cast<T*>(vc);
    return screen ? read(*screen) : QVariant();
  };
}

TEST_F(HomeTest, EveryButtonOpensItsScreenAndTheGatedOnesNeedALogin) {
  loginAs(sandbox::kZhangMobile);  // the booking pushed by btn6 needs one too
  openHome();
  // A null input checks only the class of the screen pushed.
  struct Case {
    const char* name;
    std::function<void()> press;
    const char* screen;
    std::function<QVariant(ViewController*)> input;
    QVariant value;
  } cases[] = {
      {"btn1", [&] { home->btn1(); }, "QZHcargoViewController", nullptr, {}},
      {"btn2", [&] { home->btn2(); }, "QZDiscoveryViewController", nullptr, {}},
      {"btn4", [&] { home->btn4(); }, "QZWebViewController",
       inputOf<QZWebViewController>([](const auto& s) { return s.UUrl; }), "ZP_INDEX_HTML_SYSM"},
      {"btn5", [&] { home->btn5(); }, "QZPosfenqiViewController", nullptr, {}},
      {"btn6", [&] { home->btn6(); }, "QZZaqorderViewController",
       inputOf<QZZaqorderViewController>([](const auto& s) { return s.isCAR; }), true},
      {"banner 0", [&] { home->tapfree(200); }, "QZWebViewController",
       inputOf<QZWebViewController>([](const auto& s) { return s.taitle; }), "活动"},
  };
  for (const auto& c : cases) {
    c.press();
    ViewController* top = homeNav()->topViewController();
    EXPECT_TRUE(screens::isOfClass(top, c.screen)) << c.name;
    // Every screen pushed from the home page hides the tab bar.
    EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << c.name;
    if (c.input) {
      EXPECT_EQ(c.input(top), c.value) << c.name;
    }
    homeNav()->popToRootViewControllerAnimated(false);
  }
  // Picture 1 selects the booking tab.
  tap(home->imageView1);
  EXPECT_EQ(delegate().tabbar->selectedIndex(), 1);
  delegate().tabbar->setSelectedIndex(0);
  // Bills and messages without a login: the phone-number entry, fading 0.1 s.
  config().isLogin = false;
  for (auto press :
       {std::function<void()>([&] { home->btn3(); }), std::function<void()>([&] { home->rightBtnPressed(nullptr); })}) {
    // The login screen replaces the window root, so the tab bar is put back before each press.
    window().setRootViewController(delegate().tabbar);
    press();
    EXPECT_TRUE(screens::isOfClass(visibleScreen(), "QZRegisterAndloginViewController"));
    EXPECT_EQ(window().lastFadeDuration(), 0.1);
  }
  loginAs(sandbox::kZhangMobile);
  window().setRootViewController(delegate().tabbar);
  home->btn3();
  // Logged in, the bills button pushes the bills screen.
  EXPECT_TRUE(screens::isOfClass(homeNav()->topViewController(), "QZNewMybillViewController"));
}

TEST_F(HomeTest, InstructionsAndABannerOpenTheWebPageWithItsTitleAndItsPage) {
  openHome();
  const QString pages = server().baseUrl() + "/pages/";
  struct Case {
    const char* name;
    std::function<void()> press;
    const char* title;
    QString page;
  } cases[] = {
      {"使用说明", [&] { tap(home->fourbtn); }, "使用说明", pages + "instructions.html"},
      {"banner 0", [&] { tap(home->bannerViews().value(0)); }, "活动", pages + "activity_1.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.press();
    auto* web = qobject_cast<QZWebViewController*>(homeNav()->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->titleLabel->text(), c.title);
    ASSERT_TRUE(waitUntil([&] { return !web->webView->loadedUrls().isEmpty(); }));
    // Exactly one URL is loaded, the page the case names.
    EXPECT_EQ(web->webView->loadedUrls(), QList<QUrl>{QUrl(c.page)});
    homeNav()->popToRootViewControllerAnimated(false);
  }
  // The instructions button's page comes from a StaticResource request with this resource type,
  // the same value btn4 hands to the web screen.
  EXPECT_EQ(lastField("StaticResource", "resource_type"), "ZP_INDEX_HTML_SYSM");
}

TEST_F(HomeTest, OnA480PointScreenTheOuterContentHeightBecomes480AfterEachAppearance) {
  useScreen(QStringLiteral("320x480@2"));
  openHome(false);
  // The root view at load, which ends above the tab bar, + 200.
  EXPECT_EQ(home->scrollview->contentSize().height(), 480 - 49 + 200);
  advance(199);
  // The content size is not yet 320 × 480 after 199 ms; it becomes so at 200 ms.
  EXPECT_NE(home->scrollview->contentSize().height(), 480);
  advance(1);
  EXPECT_EQ(home->scrollview->contentSize(), QSizeF(320, 480));
  // Again after the next appearance.
  home->scrollview->setContentSize(QSizeF(320, 900));
  homeNav()->pushViewController(new NamedScreen("QZOtherViewController", QString()), false);
  homeNav()->popViewControllerAnimated(false);
  advance(200);
  EXPECT_EQ(home->scrollview->contentSize(), QSizeF(320, 480));
}
