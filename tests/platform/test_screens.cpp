// Screens, navigation stacks, the tab bar and the window.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "platform/foundation/Scheduler.h"
#include "platform/views/AlertView.h"
#include "platform/views/Screen.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"

using namespace lumo;

namespace {
QStringList& journal() {
  static QStringList j;
  return j;
}

class Probe : public ViewController {
 public:
  explicit Probe(QString n) : name(std::move(n)) {}
  QString name;
  int loads = 0;

 protected:
  void viewDidLoad() override {
    ++loads;
    journal() << name + ":load";
  }
  void viewWillAppear(bool) override { journal() << name + ":willAppear"; }
  void viewDidAppear(bool) override { journal() << name + ":didAppear"; }
  void viewWillDisappear(bool) override { journal() << name + ":willDisappear"; }
  void viewDidDisappear(bool) override { journal() << name + ":didDisappear"; }
};

class Flagged : public Probe {
 public:
  using Probe::Probe;
};
}  // namespace

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal().clear();
    Window::reset();
    Window::instance().makeKeyAndVisible();
  }
  void TearDown() override {
    Window::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(ScreensTest, PushAndPopDriveTheAppearanceCallbacksInOrder) {
  auto* a = new Probe("a");
  auto* nav = new NavigationController(a);
  Window::instance().setRootViewController(nav);
  EXPECT_EQ(journal(), (QStringList{"a:load", "a:willAppear", "a:didAppear"}));
  journal().clear();
  QPointer<Probe> b = new Probe("b");
  nav->pushViewController(b);
  EXPECT_EQ(journal(), (QStringList{"a:willDisappear", "b:load", "b:willAppear", "a:didDisappear", "b:didAppear"}));
  journal().clear();
  nav->popViewControllerAnimated(true);
  EXPECT_EQ(journal(), (QStringList{"b:willDisappear", "a:willAppear", "b:didDisappear", "a:didAppear"}));
  EXPECT_EQ(a->loads, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(b.isNull());
}

TEST_F(ScreensTest, PopToFirstOfClassCountsFromTheRootAndStaysWhenNone) {
  auto* root = new Probe("root");
  auto* nav = new NavigationController(root);
  Window::instance().setRootViewController(nav);
  auto* f1 = new Flagged("f1");
  nav->pushViewController(f1);
  nav->pushViewController(new Flagged("f2"));
  nav->pushViewController(new Probe("top"));
  EXPECT_TRUE(nav->popToFirstOfClass<Flagged>());
  EXPECT_EQ(nav->topViewController(), f1);
  EXPECT_EQ(nav->viewControllers().size(), 2);
  nav->pushViewController(new Probe("x"));
  struct Absent : ViewController {};
  EXPECT_FALSE(nav->popToFirstOfClass<Absent>());
  EXPECT_EQ(nav->viewControllers().size(), 3);
}

TEST_F(ScreensTest, TabRootsLoadLazilyAndTheBarHidesWhileAFlaggedScreenIsPushed) {
  auto* tab = new TabBarController;
  auto* first = new Probe("first");
  auto* second = new Probe("second");
  auto* nav1 = new NavigationController(first);
  auto* nav2 = new NavigationController(second);
  Window::instance().setRootViewController(tab);
  tab->setViewControllers({nav1, nav2});
  EXPECT_TRUE(first->isViewLoaded());
  EXPECT_FALSE(second->isViewLoaded());
  // A tab root's view ends above the bar.
  EXPECT_EQ(first->view()->height(), Window::instance().height() - TabBarController::kBarHeight);
  tab->tapItem(1);
  EXPECT_TRUE(second->isViewLoaded());
  EXPECT_TRUE(journal().contains("first:willDisappear"));
  auto* pushed = new Probe("pushed");
  pushed->setHidesBottomBarWhenPushed(true);
  nav2->pushViewController(pushed);
  EXPECT_TRUE(tab->isTabBarHidden());
  nav2->pushViewController(new Probe("plain"));
  EXPECT_TRUE(tab->isTabBarHidden());  // holds while any flagged screen is on the stack
  nav2->popToRootViewControllerAnimated(false);
  EXPECT_FALSE(tab->isTabBarHidden());
}

TEST_F(ScreensTest, AViewLoadsAtTheSizeItsContainerGivesIt) {
  // Screens lay out in viewDidLoad from their view's size: it is already the
  // room they get, above a tab bar that shows or over the whole screen.
  class SizeProbe : public ViewController {
   public:
    QSizeF atLoad;

   protected:
    void viewDidLoad() override { atLoad = view()->size(); }
  };
  const QSizeF all = screen::bounds();
  const QSizeF aboveBar(all.width(), all.height() - TabBarController::kBarHeight);
  auto* tab = new TabBarController;
  auto* tabRoot = new SizeProbe;
  auto* nav = new NavigationController(tabRoot);
  Window::instance().setRootViewController(tab);
  tab->setViewControllers({nav});
  auto* plain = new SizeProbe;
  nav->pushViewController(plain, false);
  auto* flagged = new SizeProbe;
  flagged->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(flagged, false);
  auto* overFlagged = new SizeProbe;
  nav->pushViewController(overFlagged, false);
  auto* stackRoot = new SizeProbe;
  Window::instance().setRootViewController(new NavigationController(stackRoot));
  const struct {
    const char* what;
    SizeProbe* screen;
    QSizeF size;
  } cases[] = {
      {"tab root", tabRoot, aboveBar},
      {"plain push over a tab root", plain, aboveBar},
      {"push that hides the bar", flagged, all},
      {"push while the bar is hidden", overFlagged, all},
      {"root of a stack that is the window's root", stackRoot, all},
  };
  for (const auto& c : cases) EXPECT_EQ(c.screen->atLoad, c.size) << c.what;
}

TEST_F(ScreensTest, FadesShareOneSlotPerTurnAndOverlaysStayOnTop) {
  auto& w = Window::instance();
  w.setRootViewController(new Probe("one"));
  auto* overlay = new View(QRectF(0, 0, 40, 40), nullptr);
  w.addOverlay(overlay);
  const int before = w.fadeCount();
  w.setRootViewController(new Probe("two"));
  w.addFadeTransition(0.5);
  w.addFadeTransition(0.1);  // the same turn: replaces the 0.5-s fade
  QCoreApplication::processEvents();
  EXPECT_EQ(w.fadeCount(), before + 1);
  EXPECT_DOUBLE_EQ(w.lastFadeDuration(), 0.1);
  // The overlay added before the root switch is still the topmost child.
  EXPECT_EQ(w.childAt(QPoint(10, 10)), overlay);
}

TEST_F(ScreensTest, AlertsStackAnswerOnceAndNeverBlock) {
  int answered = -1, calls = 0;
  AlertView::show("提示", "one", {"确定"});
  auto* second = AlertView::show("提示", "two", {"取消", "确定"}, [&](int i) {
    answered = i;
    ++calls;
  });
  ASSERT_EQ(AlertView::visibleAlerts().size(), 2);
  EXPECT_EQ(AlertView::topAlert(), second);
  QTest::mouseClick(second->button(1), Qt::LeftButton);
  second->clickButton(0);  // a second answer does nothing
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(AlertView::topAlert()->message(), "one");
}

TEST_F(ScreensTest, TextFieldFilterSeesEveryCustomerChangeAndCodeChangesCallNothing) {
  auto* host = new Probe("host");
  Window::instance().setRootViewController(host);
  auto* f = new TextField(QRectF(10, 100, 200, 30), host->view());
  QList<std::tuple<int, int, QString>> seen;
  int changed = 0;
  f->setShouldChange([&](int s, int l, const QString& r) {
    seen << std::make_tuple(s, l, r);
    return r != "-";
  });
  f->setOnEditingChanged([&] { ++changed; });
  ASSERT_TRUE(f->becomeFirstResponder());
  QTest::keyClicks(f, "ab-c");
  EXPECT_EQ(f->text(), "abc");
  QTest::keyClick(f, Qt::Key_Backspace);
  EXPECT_EQ(f->text(), "ab");
  f->customerPaste(" 12 ");
  EXPECT_EQ(f->text(), "ab 12 ");  // as typed, never trimmed
  ASSERT_EQ(seen.size(), 6);
  EXPECT_EQ(seen[2], std::make_tuple(2, 0, QString("-")));
  EXPECT_EQ(seen[4], std::make_tuple(2, 1, QString()));
  EXPECT_EQ(seen[5], std::make_tuple(2, 0, QString(" 12 ")));
  EXPECT_EQ(changed, 5);  // the refused "-" changed nothing
  f->setText("from code");
  EXPECT_EQ(changed, 5);
  f->setSecureTextEntry(true);
  EXPECT_EQ(f->text(), "from code");
  // A field that is not on display cannot take the keyboard.
  auto* hidden = new TextField(QRectF(0, 0, 10, 10), host->view());
  hidden->hide();
  EXPECT_FALSE(hidden->becomeFirstResponder());
  EXPECT_TRUE(f->isFirstResponder());
}

TEST_F(ScreensTest, TextFieldEditsOfTheLineEditsOwnGoThroughTheFilterToo) {
  auto* host = new Probe("host");
  Window::instance().setRootViewController(host);
  auto* f = new TextField(QRectF(10, 100, 200, 30), host->view());
  bool accept = false;
  QList<std::tuple<int, int, QString>> seen;
  int changed = 0;
  f->setShouldChange([&](int s, int l, const QString& r) {
    seen << std::make_tuple(s, l, r);
    return accept;
  });
  f->setOnEditingChanged([&] { ++changed; });
  ASSERT_TRUE(f->becomeFirstResponder());
  // A character typed with Alt or AltGr, and the desktop's editing bindings
  // (delete to the end, the whole line, the next character).
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {{Qt::Key_A, Qt::AltModifier},
              {Qt::Key_A, Qt::AltModifier | Qt::ControlModifier},
              {Qt::Key_K, Qt::ControlModifier},
              {Qt::Key_U, Qt::ControlModifier},
              {Qt::Key_D, Qt::ControlModifier}};
  for (const auto& k : keys) {
    f->setText("hello world");
    f->setCursorPosition(5);
    QTest::keyClick(f, k.key, k.mods);
    EXPECT_EQ(f->text(), "hello world") << int(k.key) << " " << int(k.mods);
  }
  EXPECT_EQ(changed, 0);
  ASSERT_FALSE(seen.isEmpty());  // refused by the filter, not merely ignored
  accept = true;
  f->setText("hello world");
  f->setCursorPosition(5);
  QTest::keyClick(f, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(f->text(), "helloa world");
  EXPECT_EQ(seen.last(), std::make_tuple(5, 0, QString("a")));
  EXPECT_EQ(changed, 1);
}

TEST_F(ScreensTest, AFadeStartsFromWhatWasOnDisplayWhenItsTurnBegan) {
  auto& w = Window::instance();
  auto screenIn = [](const char* name, const QColor& colour) {
    auto* p = new Probe(name);
    p->view()->setBackgroundColor(colour);
    return p;
  };
  auto fadePictures = [&] { return w.findChildren<ImageView*>(QString(), Qt::FindDirectChildrenOnly); };
  w.setRootViewController(screenIn("one", Qt::green));
  QCoreApplication::processEvents();
  w.setRootViewController(screenIn("two", Qt::red));  // no fade in this turn
  QCoreApplication::processEvents();
  // A fade in a later turn without a switch has nothing to fade from.
  w.addFadeTransition(0.3);
  QCoreApplication::processEvents();
  EXPECT_TRUE(fadePictures().isEmpty());
  // Two switches in one turn fade from the screen that was on display.
  w.setRootViewController(screenIn("three", Qt::blue));
  w.setRootViewController(screenIn("four", Qt::white));
  w.addFadeTransition(0.3);
  QCoreApplication::processEvents();
  const auto pictures = fadePictures();
  ASSERT_EQ(pictures.size(), 1);
  const QImage shot = pictures.first()->image().toImage();
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
  // The fade follows the one clock and then goes.
  Scheduler::instance().setManual(true);
  Scheduler::instance().advance(400);
  Scheduler::instance().setManual(false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fadePictures().isEmpty());
}

TEST_F(ScreensTest, ATapOnATabItemSelectsItsTabAndTheItemOutlivesItsOwnTap) {
  auto* tab = new TabBarController;
  Window::instance().setRootViewController(tab);
  tab->setViewControllers(
      {new NavigationController(new Probe("first")), new NavigationController(new Probe("second"))});
  QPointer<QWidget> item = tab->tabBar()->childAt(QPoint(int(screen::width() * 3 / 4), 25));
  ASSERT_TRUE(item);
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(tab->selectedIndex(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The bar was updated from inside the item's own handler: the item is still there.
  EXPECT_TRUE(item);
  EXPECT_EQ(tab->tabBar()->childAt(QPoint(int(screen::width() * 3 / 4), 25)), item.data());
}

// A stack whose view is destroyed under it (its host goes first) must not
// take the events of the destruction for its own: a layout then would build
// the top screen's view again inside the dying one.
TEST_F(ScreensTest, AStackWhoseViewIsDestroyedBuildsNoNewView) {
  // A child that, when it goes, tells its parent it changed size.
  struct Noisy : QWidget {
    using QWidget::QWidget;
    ~Noisy() override {
      QResizeEvent e(QSize(1, 1), QSize(2, 2));
      if (parentWidget()) QCoreApplication::sendEvent(parentWidget(), &e);
    }
  };
  auto* root = new Probe("root");
  NavigationController nav(root);
  auto* host = new QWidget;
  nav.view()->setParent(host);
  new Noisy(nav.view());  // after the root's view, so it goes after it
  ASSERT_EQ(root->loads, 1);
  delete host;
  EXPECT_FALSE(nav.isViewLoaded());
  EXPECT_FALSE(root->isViewLoaded());
  EXPECT_EQ(root->loads, 1);
}
