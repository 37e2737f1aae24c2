// Launch sequence, guide pages, first-screen choice, tab bar and the notifier.
#include <QApplication>
#include <QMouseEvent>
#include <functional>

#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"
#include "platform/views/FirstFrame.h"
#include "tests/common/EventWait.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

class LaunchTest : public ScreenTest {
 protected:
  TabBarController* tabBarRoot() { return qobject_cast<TabBarController*>(window().rootViewController()); }
};

TEST_F(LaunchTest, FirstLaunchSetsFlagBeforeGuidePagesAndLaterLaunchSkipsThem) {
  launch();
  EXPECT_TRUE(UserDefaults::standard().boolForKey("firstLaunch"));
  ASSERT_TRUE(delegate().scr);
  EXPECT_EQ(delegate().scr->tag(), 7000);
  EXPECT_EQ(tabBarRoot(), nullptr);

  // A second "process" on the same home goes straight to the first-screen choice.
  Window::reset();
  AppDelegate second;
  AppDelegate::setShared(&second);
  second.application_didFinishLaunchingWithOptions();
  EXPECT_NE(qobject_cast<TabBarController*>(Window::instance().rootViewController()), nullptr);
  setDelegate(nullptr);
}

TEST_F(LaunchTest, GuidePictureSetFollowsTheScreen) {
  struct Case {
    const char* profile;
    const char* first;
  } cases[] = {{"320x480@2", "00"}, {"320x568@2", "10"}, {"375x667@2", "20"}, {"414x736@3", "30"}, {"320x480@1", "30"}};
  for (const auto& c : cases) {
    Settings::instance().setScreen(ScreenProfile::parse(c.profile));
    Window::reset();
    UserDefaults::standard().removeObject("firstLaunch");
    AppDelegate d;
    AppDelegate::setShared(&d);
    d.application_didFinishLaunchingWithOptions();
    ASSERT_TRUE(d.scr) << c.profile;
    auto images = d.scr->contentView()->findChildren<ImageView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(images.first()->imageName(), QString::fromLatin1(c.first)) << c.profile;
    EXPECT_FALSE(images.first()->image().isNull()) << c.profile;
  }
  setDelegate(nullptr);
  Settings::instance().reload();
}

// Each guide page is a screen-sized picture: only the first is drawn at
// launch, also once the first frame is on display; another is drawn as soon
// as it comes into view, the neighbour as soon as the customer's finger moves
// toward it, before the frame that shows its edge.
TEST_F(LaunchTest, GuidePagesAreDrawnAsTheyComeIntoView) {
  // As in the program, which waits for its first frame from its start.
  forgetFirstFrameForTests();
  afterFirstFrame([] {});
  ASSERT_TRUE(firstFramePending());
  launch();
  ScrollView* s = delegate().scr;
  ASSERT_TRUE(s);
  const auto pages = s->contentView()->findChildren<ImageView*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(pages.size(), 4);
  const QString set = pages[0]->imageName().left(1);
  // "0---": the pages drawn by number, "-" for one not drawn.
  auto drawn = [&] {
    std::string out;
    for (int i = 0; i < pages.size(); ++i) out += pages[i]->image().isNull() ? '-' : char('0' + i);
    return out;
  };
  EXPECT_EQ(drawn(), "0---");
  window().repaint();
  ASSERT_TRUE(waitUntil([] { return !firstFramePending(); }));
  advance(2000);
  QCoreApplication::processEvents();
  EXPECT_EQ(drawn(), "0---") << "after the first frame";

  // The finger on the page, as the window delivers it.
  const double W = window().width();
  const QPoint at(int(W / 2), int(window().height() / 3));
  auto send = [&](QEvent::Type type, QPoint to, Qt::MouseButtons buttons) {
    QWidget* target = window().childAt(at);
    if (!target) target = &window();
    QMouseEvent e(type, target->mapFrom(&window(), to), window().mapToGlobal(to), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &e);
  };
  auto press = [&] { send(QEvent::MouseButtonPress, at, Qt::LeftButton); };
  auto moveBy = [&](int dx) { send(QEvent::MouseMove, at + QPoint(dx, 0), Qt::LeftButton); };
  auto releaseAt = [&](int dx) {
    send(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
    advance(400);  // the paging settle
  };
  auto swipeBy = [&](int dx) {
    press();
    for (int i = 1; i <= 4; ++i) moveBy(dx * i / 4);
    releaseAt(dx);
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    int page;           // where the offset ends
    const char* drawn;  // the pages drawn then
  } steps[] = {
      {"a press alone", [&] { press(); }, 0, "0---"},
      {"the finger moves toward the second page", [&] { moveBy(-8); }, 0, "01--"},
      {"let go short of the turn: back on the first page", [&] { releaseAt(-8); }, 0, "01--"},
      {"a swipe back toward nothing", [&] { swipeBy(int(W / 2)); }, 0, "01--"},
      {"a swipe to the second page", [&] { swipeBy(-int(W / 2)); }, 1, "01--"},
      {"the finger moves toward the third page",
       [&] {
         press();
         moveBy(-4);
       },
       1, "012-"},
      {"and back", [&] { releaseAt(0); }, 1, "012-"},
      {"the last page set from code", [&] { s->setContentOffset(QPointF(3 * W, 0)); }, 3, "0123"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(drawn(), step.drawn);
    EXPECT_EQ(s->currentPage(), step.page);
  }
  // The same pictures as ever, each on its own page.
  for (int i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i]->imageName(), set + QString::number(i));

  // Past the last page, the pages' pixels go with them: nothing else keeps them.
  std::vector<QPixmap> pictures;
  for (ImageView* page : pages) pictures.push_back(page->image());
  tapAt(&window(), QPoint(int(W / 2), window().height() - 100));
  ASSERT_NE(tabBarRoot(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (size_t i = 0; i < pictures.size(); ++i) EXPECT_TRUE(pictures[i].isDetached()) << "page " << i;
}

TEST_F(LaunchTest, OnlyTheBottomOfTheLastGuidePageLeadsOn) {
  launch();
  ScrollView* s = delegate().scr;
  ASSERT_TRUE(s);
  const double H = window().height(), W = window().width();
  // A tap on the first page and on the top of the last page does nothing.
  tapAt(&window(), QPoint(W / 2, H - 50));
  EXPECT_EQ(tabBarRoot(), nullptr);
  s->setContentOffset(QPointF(3 * W, 0));
  QCoreApplication::processEvents();
  tapAt(&window(), QPoint(W / 2, H - 210));
  EXPECT_EQ(tabBarRoot(), nullptr);
  tapAt(&window(), QPoint(W / 2, H - 190));
  EXPECT_NE(tabBarRoot(), nullptr);
}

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
    QFile::remove(paths::documents() + "/AppConfig.plist");
    if (!c.store.isEmpty()) GloablConfig::shared()->saveConfigDic(c.store);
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
      EXPECT_FALSE(GloablConfig::shared()->isLogin) << c.name;
    } else {
      ASSERT_TRUE(qobject_cast<TabBarController*>(root)) << c.name;
      EXPECT_EQ(GloablConfig::shared()->isLogin, expect == "tab-in") << c.name;
      if (expect == "tab-in") {
        EXPECT_EQ(GloablConfig::shared()->userId, "42");
        EXPECT_DOUBLE_EQ(Window::instance().lastFadeDuration(), 0.1) << c.name;  // replaces the 0.5-s fade
      } else {
        EXPECT_DOUBLE_EQ(Window::instance().lastFadeDuration(), 0.5) << c.name;
      }
    }
  }
  setDelegate(nullptr);
}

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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(delegate().tabbar, first);
  EXPECT_EQ(window().rootViewController(), delegate().tabbar.data());
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(delegate().tabbar->selectedIndex(), 0);
}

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

TEST_F(LaunchTest, NotifierReportsChangesOnly) {
  QList<QVariantMap> seen;
  QObject observer;
  NotificationCenter::defaultCenter().addObserver(&observer, kNetworkStatusNotification,
                                                  [&](const Notification& n) { seen << n.userInfo; });
  delegate().startWatchingNetworkStatus();
  Reachability* r = delegate()._reach;
  auto report = [&](int status) {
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
