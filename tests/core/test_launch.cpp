// Launch sequence, guide pages, first-screen choice, tab bar and the notifier.
#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"
#include "platform/views/FirstFrame.h"
#include "tests/common/EventWait.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

// Adds only one helper to ScreenTest. It answers the window's root as a TabBarController, or null
// while the root is anything else, such as the guide pages' screen or a navigation stack. Each
// test can then tell which phase of the launch the window has reached.
class LaunchTest : public ScreenTest {
 protected:
  TabBarController* tabBarRoot() { return qobject_cast<TabBarController*>(window().rootViewController()); }
};

// The first launch shows the guide pages, found by the scroll view's tag 7000. The flag is already
// stored in UserDefaults while the guide is up, so a second delegate on the same home reads it and
// skips the guide.
TEST_F(LaunchTest, FirstLaunchSetsFlagBeforeGuidePagesAndLaterLaunchSkipsThem) {
  launch();
  // Already true while the guide is still on screen, before any tap has led on.
  EXPECT_TRUE(UserDefaults::standard().boolForKey("firstLaunch"));
  ASSERT_TRUE(delegate().scr);
  EXPECT_EQ(delegate().scr->tag(), 7000);
  EXPECT_EQ(tabBarRoot(), nullptr);

  // A second "process" on the same home goes straight to the first-screen choice.
  Window::reset();
  // A fresh delegate on the same home stands in for the next process. It only sees what the first
  // one stored, here the firstLaunch flag.
  AppDelegate second;
  AppDelegate::setShared(&second);
  second.application_didFinishLaunchingWithOptions();
  EXPECT_NE(qobject_cast<TabBarController*>(Window::instance().rootViewController()), nullptr);
  setDelegate(nullptr);
}

// Each screen profile picks a guide picture set, named by the first image's two characters. The
// profile 320x480@1, which matches none of the @2 sizes, gets the same set as 414x736@3, "30".
TEST_F(LaunchTest, GuidePictureSetFollowsTheScreen) {
  struct Case {
    const char* profile;
    const char* first;
  } cases[] = {{"320x480@2", "00"}, {"320x568@2", "10"}, {"375x667@2", "20"}, {"414x736@3", "30"}, {"320x480@1", "30"}};
  for (const auto& c : cases) {
    Settings::instance().setScreen(ScreenProfile::parse(c.profile));
    Window::reset();
    // Without the flag, every pass runs the first-launch path again and builds the four guide
    // pages.
    UserDefaults::standard().removeObject("firstLaunch");
    AppDelegate d;
    AppDelegate::setShared(&d);
    d.application_didFinishLaunchingWithOptions();
    ASSERT_TRUE(d.scr) << c.profile;
    // Only direct children count: the four page images, not images nested deeper in the content.
    auto images = d.scr->contentView()->findChildren<ImageView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(images.first()->imageName(), QString::fromLatin1(c.first)) << c.profile;
    EXPECT_FALSE(images.first()->image().isNull()) << c.profile;
  }
  setDelegate(nullptr);
  Settings::instance().reload();
}

// Only page 0 is drawn at launch. Pages 1 to 3 get their pictures only once the first frame has
// been reported.
TEST_F(LaunchTest, GuidePagesAfterTheFirstAreDrawnOnceTheFirstFrameIsShown) {
  // As in the program, which waits for its first frame from its start (the
  // window's own first paint here is over before anyone waits).
  settle();
  // The window's own first paint is already over after settle(). Forgetting it and queueing an
  // empty callback makes the first frame pending again, as it is at the program's real start.
  forgetFirstFrameForTests();
  afterFirstFrame([] {});
  ASSERT_TRUE(firstFramePending());
  launch();
  ASSERT_TRUE(delegate().scr);
  const auto pages = delegate().scr->contentView()->findChildren<ImageView*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(pages.size(), 4);
  EXPECT_FALSE(pages[0]->image().isNull());
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(pages[i]->image().isNull()) << "page " << i;
  // This paint is what ends the pending first frame and lets the deferred pages load.
  window().repaint();
  ASSERT_TRUE(waitUntil([&] { return !firstFramePending() && !pages[3]->image().isNull(); }));
  // Later pages share the first page's set character with their index appended. For example, a
  // first page "20" gives "21", "22" and "23".
  for (int i = 1; i < 4; ++i) EXPECT_EQ(pages[i]->imageName(), pages[0]->imageName().left(1) + QString::number(i));
}

// Taps anywhere on the first page, and high on the last page, are ignored. Only a tap near the
// bottom of the fourth page opens the tab bar, so the active area's top lies between 190 and 210
// points above the bottom.
TEST_F(LaunchTest, OnlyTheBottomOfTheLastGuidePageLeadsOn) {
  launch();
  ScrollView* s = delegate().scr;
  ASSERT_TRUE(s);
  const double H = window().height(), W = window().width();
  // A tap on the first page and on the top of the last page does nothing.
  tapAt(&window(), QPoint(W / 2, H - 50));
  EXPECT_EQ(tabBarRoot(), nullptr);
  s->setContentOffset(QPointF(3 * W, 0));
  // Lets the new offset take effect before the taps are routed to the fourth page.
  QCoreApplication::processEvents();
  tapAt(&window(), QPoint(W / 2, H - 210));
  EXPECT_EQ(tabBarRoot(), nullptr);
  tapAt(&window(), QPoint(W / 2, H - 190));
  EXPECT_NE(tabBarRoot(), nullptr);
}

// With firstLaunch already set, the guide is skipped and the stored config alone chooses the first
// screen. A login with a pattern for the same number gives the gesture screen. Any other login
// gives the tab bar logged in. No login gives the tab bar logged out.
TEST_F(LaunchTest, FirstScreenChoice) {
  struct Case {
    const char* name;
    QVariantMap store;
    const char* expect;  // "gesture", "tab-in", "tab-out"
  } cases[] = {
      {"no store", {}, "tab-out"},
      {"logged out",
       {{"isLogin", "0"}, {"GESTUREPWD", "14789"}, {"GESTUREPHONE", "13800138000"}, {"username", "13800138000"}},
       "tab-out"},
      {"login with own gesture",
       {{"isLogin", "1"},
        {"userId", "42"},
        {"GESTUREPWD", "14789"},
        {"GESTUREPHONE", "13800138000"},
        {"username", "13800138000"}},
       "gesture"},
      {"gesture of another number",
       {{"isLogin", "1"},
        {"userId", "42"},
        {"GESTUREPWD", "14789"},
        {"GESTUREPHONE", "13900139000"},
        {"username", "13800138000"}},
       "tab-in"},
      {"no pattern",
       {{"isLogin", "1"}, {"userId", "42"}, {"GESTUREPHONE", "13800138000"}, {"username", "13800138000"}},
       "tab-in"},
  };
  UserDefaults::standard().setBool("firstLaunch", true);
  for (const auto& c : cases) {
    Window::reset();
    GloablConfig::resetShared();
    // Each case starts with no store on disk, so "no store" really reads nothing.
    QFile::remove(paths::documents() + "/AppConfig.plist");
    if (!c.store.isEmpty()) GloablConfig::shared()->saveConfigDic(c.store);
    // Drops the in-memory config after saving, so the launch below reads the store back from the
    // file.
    GloablConfig::resetShared();
    AppDelegate d;
    AppDelegate::setShared(&d);
    d.application_didFinishLaunchingWithOptions();
    auto* root = Window::instance().rootViewController();
    const QString expect = QString::fromLatin1(c.expect);
    if (expect == "gesture") {
      auto* nav = qobject_cast<NavigationController*>(root);
      ASSERT_TRUE(nav) << c.name;
      EXPECT_TRUE(screens::isOfClass(nav->rootViewController(), "QZGesturePWViewController")) << c.name;
      // While the gesture screen is shown, the shared config still reads as logged out.
      EXPECT_FALSE(GloablConfig::shared()->isLogin) << c.name;
    } else {
      ASSERT_TRUE(qobject_cast<TabBarController*>(root)) << c.name;
      EXPECT_EQ(GloablConfig::shared()->isLogin, expect == "tab-in") << c.name;
      if (expect == "tab-in") {
        EXPECT_EQ(GloablConfig::shared()->userId, "42");
        // A logged-in launch fades in over 0.1 s, against the 0.5 s of the logged-out case.
        EXPECT_DOUBLE_EQ(Window::instance().lastFadeDuration(), 0.1) << c.name;  // replaces the 0.5-s fade
      } else {
        EXPECT_DOUBLE_EQ(Window::instance().lastFadeDuration(), 0.5) << c.name;
      }
    }
  }
  setDelegate(nullptr);
}

// inittabar builds three navigation tabs. Only the first tab's root loads its view, and a tap on a
// tab loads that tab's root. A second call replaces the whole tab bar. The old one is gone only
// once deferred deletions have run, and the new one starts on tab 0.
TEST_F(LaunchTest, TabBarIsBuiltAfreshAndItsRootsLoadLazily) {
  delegate().inittabar();
  QPointer<TabBarController> first = delegate().tabbar;
  ASSERT_TRUE(first);
  ASSERT_EQ(first->viewControllers().size(), 3);
  const QStringList titles = {"首页", "发现", "我的账户"};
  for (int i = 0; i < 3; ++i) {
    auto* nav = qobject_cast<NavigationController*>(first->viewControllers()[i]);
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->tabBarItem().title, titles[i]);
    EXPECT_EQ(nav->tabBarItem().selectedTitleColor, themeRed());
    // Only the first tab's root has loaded its view.
    EXPECT_EQ(nav->rootViewController()->isViewLoaded(), i == 0) << i;
  }
  first->tapItem(2);
  EXPECT_TRUE(qobject_cast<NavigationController*>(first->viewControllers()[2])->rootViewController()->isViewLoaded());

  delegate().inittabar();
  // The old tab bar is deleted through the deferred-delete queue. The QPointer below turns null
  // only after this flush.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(delegate().tabbar, first);
  EXPECT_EQ(window().rootViewController(), delegate().tabbar.data());
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(delegate().tabbar->selectedIndex(), 0);
}

// Showing another screen in a stack does not destroy the kept tab bar, even after deferred
// deletions run. returnToTabBar puts that same object back as root, reset to tab 0, with the short
// 0.1 s fade.
TEST_F(LaunchTest, ReturnToTabBarKeepsTheKeptTabBar) {
  delegate().inittabar();
  TabBarController* kept = delegate().tabbar;
  kept->setSelectedIndex(2);
  showInStack(new NamedScreen("QZRegisterAndloginViewController", "登录/注册"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(delegate().tabbar);
  delegate().returnToTabBar();
  EXPECT_EQ(window().rootViewController(), kept);
  EXPECT_EQ(kept->selectedIndex(), 0);
  EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
}

// The delegate remembers the last status and posts only when a forced status differs from it.
// Traced: 2 (same as the start) posts nothing, 1 posts, the repeated 1 does not, 0 posts and 2
// posts, three posts in all. The value under key "1" is "3" for status 1, "1" for 0 and "2" for 2.
TEST_F(LaunchTest, NotifierReportsChangesOnly) {
  QList<QVariantMap> seen;
  QObject observer;
  NotificationCenter::defaultCenter().addObserver(&observer, kNetworkStatusNotification,
                                                  [&](const Notification& n) { seen << n.userInfo; });
  delegate().startWatchingNetworkStatus();
  Reachability* r = delegate()._reach;
  auto report = [&](int status) {
    // The forced status is what the following reachabilityChanged call reads from the watcher.
    Reachability::forceStatus(status);
    delegate().reachabilityChanged(r);
  };
  report(2);  // the remembered status starts at Wi-Fi: nothing
  EXPECT_TRUE(seen.isEmpty());
  report(1);
  report(1);  // the same status twice posts once
  report(0);
  report(2);
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[0].value("1").toString(), "3");
  EXPECT_EQ(seen[1].value("1").toString(), "1");
  EXPECT_EQ(seen[2].value("1").toString(), "2");
}
