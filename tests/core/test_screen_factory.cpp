// Screens made by name: a name nobody registered opens nothing and is
// reported; "which screen is this" is read from the meta-object only.
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Log.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

// The fixture adds nothing of its own; it only gives these tests the shared screen helpers such as
// showInStack, window and the system-log calls.
class ScreenFactoryTest : public ScreenTest {};

// Each row pushes the same unregistered name. With a handler installed, the name must reach the
// handler and the log must stay silent. With the handler cleared to nullptr, exactly one log line
// must name the class instead.
TEST_F(ScreenFactoryTest, AnUnknownNameIsReportedAndPushesNothing) {
  struct Case {
    const char* name;
    bool withHandler;  // tests install one; the program logs a line
  } cases[] = {{"handler", true}, {"log", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList reported;
    // The replaced handler is put back right after the push, before the checks, so the lambda
    // never outlives the loop iteration. That matters because it holds the local list by
    // reference.
    screens::UnknownClassHandler previous = screens::setUnknownClassHandler(
        c.withHandler ? screens::UnknownClassHandler([&](const QString& n) { reported << n; }) : nullptr);
    // The log is emptied just before the push, so the filter below counts only lines that this
    // push wrote.
    clearSystemLog();
    auto* nav = showInStack(new NamedScreen("Root", "根"));
    nav->pushViewController(screens::create("QZNoSuchViewController"), false);
    screens::setUnknownClassHandler(previous);
    // Only the root is left, so nothing was pushed for the unknown name.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(reported, c.withHandler ? QStringList{"QZNoSuchViewController"} : QStringList{});
    EXPECT_EQ(systemLogLines().filter("QZNoSuchViewController").size(), c.withHandler ? 0 : 1);
  }
}

// Only the meta-object and its base classes decide the result. An object named after the class, or
// a plain BaseViewController renamed to it, does not match. A prefix of the real name does not
// match, and null gives false.
TEST_F(ScreenFactoryTest, TheClassCheckReadsTheRealClass) {
  QZWebViewController web;
  NamedScreen standIn("QZWebViewController", "活动");
  BaseViewController renamed;
  renamed.setObjectName("QZWebViewController");
  struct Case {
    const QObject* screen;
    const char* className;
    bool is;
  } cases[] = {
      {&web, "QZWebViewController", true},      {&web, "BaseViewController", true},  // a base class counts
      {&standIn, "QZWebViewController", false}, {&renamed, "QZWebViewController", false}, {&web, "QZWebView", false},
      {nullptr, "QZWebViewController", false},
  };
  // The failure message prints the real class name, guarding against null, so a failing row can be
  // told apart.
  for (const auto& c : cases)
    EXPECT_EQ(screens::isOfClass(c.screen, c.className), c.is)
        << (c.screen ? c.screen->metaObject()->className() : "null") << " as " << c.className;
}
