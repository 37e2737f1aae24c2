// Screens one feature opens in another, by typed route: every route is filled
// at start-up, and a route nobody filled opens nothing and is reported.
#include "app/AppScreens.h"
#include "core/LoginGate.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "platform/foundation/Log.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

// The fixture only supplies the shared screen helpers.
class ScreenRoutesTest : public ScreenTest {};

// Each failing route is reported by its name, so a route listed in kRoutes that start-up never
// fills shows up by name.
TEST_F(ScreenRoutesTest, EveryRouteIsFilledAtStartUp) {
  for (routes::Route route : routes::kRoutes) EXPECT_TRUE(routes::isFilled(route)) << qPrintable(routes::nameOf(route));
}

// This mirrors the unknown-class test with typed routes: a handler gets the route, and without one
// a single log line names it.
TEST_F(ScreenRoutesTest, AnUnfilledRouteIsReportedAndPushesNothing) {
  struct Case {
    const char* name;
    bool withHandler;  // tests install one; the program logs a line
  } cases[] = {{"handler", true}, {"log", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<routes::Route> reported;
    routes::UnfilledRouteHandler previous = routes::setUnfilledRouteHandler(
        c.withHandler ? routes::UnfilledRouteHandler([&](routes::Route r) { reported << r; }) : nullptr);
    // Emptying BankCards makes the make call below take the unfilled path.
    routes::clear(routes::Route::BankCards);
    clearSystemLog();
    auto* nav = showInStack(new NamedScreen("Root", "根"));
    nav->pushViewController(routes::make(routes::BankCards{true}), false);
    // Start-up registration fills the route again before the next row and before the final check
    // after the loop. It runs while the test handler is still installed.
    registerAppScreens();
    routes::setUnfilledRouteHandler(previous);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(reported, c.withHandler ? QList<routes::Route>{routes::Route::BankCards} : QList<routes::Route>{});
    // The log line must contain the route's name, BankCards.
    EXPECT_EQ(systemLogLines().filter("BankCards").size(), c.withHandler ? 0 : 1);
  }
  // After the loop the route is filled again, so tests that run later still find it.
  EXPECT_TRUE(routes::isFilled(routes::Route::BankCards));
}

// First the route is emptied: the gate must return nullptr, leave the window's root as it was and
// report LoginEntry exactly once. After the routes are registered again, it must show the entry.
TEST_F(ScreenRoutesTest, TheLoginGateShowsTheFilledEntryAndNothingWithoutOne) {
  auto* nav = showInStack(new NamedScreen("Root", "根"));
  QList<routes::Route> reported;
  routes::UnfilledRouteHandler previous = routes::setUnfilledRouteHandler([&](routes::Route r) { reported << r; });
  routes::clear(routes::Route::LoginEntry);
  EXPECT_EQ(login::showLoginEntry(0.1), nullptr);
  EXPECT_EQ(window().rootViewController(), nav);
  EXPECT_EQ(reported, QList<routes::Route>{routes::Route::LoginEntry});
  // The route is refilled before the test handler is restored, so the second call takes the filled
  // path.
  registerAppScreens();
  routes::setUnfilledRouteHandler(previous);
  BaseViewController* entry = login::showLoginEntry(0.3);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(screens::isOfClass(entry, "QZRegisterAndloginViewController"));
  // The entry is shown as the root screen of a navigation controller that becomes the window's
  // root.
  auto* root = qobject_cast<NavigationController*>(window().rootViewController());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->rootViewController(), entry);
}
