// The phone-number entry, the password login, the login result, login gating
// and the whole road against the sandbox.
#include "account/gesture/QZGesturePWViewController.h"
#include "account/login/QZLoginViewController.h"
#include "account/login/QZRegiserViewController.h"
#include "account/login/QZRegisterAndloginViewController.h"
#include "account/login/VeryfyViewController.h"
#include "account/passwords/QZRestLogpasswdViewController.h"
#include "core/LoginGate.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/DiskCache.h"
#include "platform/network/Reachability.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/account/CustomerPages.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// Held as QStrings so the expectations compare against field text and request fields with no
// conversion at each use.
const QString kZhang = QString(sandbox::kZhangMobile);  // registered, familiar device
const QString kLi = QString(sandbox::kLiMobile);        // unfamiliar device
}  // namespace

// Each helper builds its screens through the same gate the app uses, so every test starts from a
// fresh entry that is the window's root.
class LoginTest : public ScreenTest {
 protected:
  // The entry is shown with a 0.1 fade; isGuesture is set afterwards and reaches the next screen
  // as isfromforget (see EntryFromTheGestureScreenHandsItOn).
  QZRegisterAndloginViewController* openEntry(bool fromGesture = false) {
    auto* entry = qobject_cast<QZRegisterAndloginViewController*>(login::showLoginEntry(0.1));
    entry->isGuesture = fromGesture;
    return entry;
  }
  // The password screen is pushed without animation onto the entry's own stack, so the entry sits
  // below it; isback true makes its back button pop to that entry, and isfromforget copies
  // fromGesture as the entry would hand it on.
  QZLoginViewController* openLogin(const QString& phone, bool fromGesture = false) {
    auto* entry = openEntry(fromGesture);
    auto* vc = new QZLoginViewController;
    vc->phoneNum = phone;
    vc->isback = true;
    vc->isfromforget = fromGesture;
    entry->navigationController()->pushViewController(vc, false);
    return vc;
  }
  // Lets the appearance settle (the my-account tab asks for a login then).
  void settleAppearance() { Scheduler::instance().runDue(); }
  // Null whenever the window's root is not a tab bar, so ASSERT_TRUE(tabRoot()) checks what kind
  // of root is shown.
  TabBarController* tabRoot() { return qobject_cast<TabBarController*>(window().rootViewController()); }
  // Compares by class name, which lets the tables name the expected next screen as a string.
  bool showing(const char* className) { return screens::isOfClass(visibleScreen(), QString::fromLatin1(className)); }
  // The customer's road from the my-account tab's gate to a sent Login: the
  // number on the entry, then the password.
  void logInFromMyAccountTab(const QString& number) {
    // Index 2 is the my-account tab; its appearance raises the gate only once settleAppearance
    // runs. The ASSERTs below leave only this helper, so callers must check HasFatalFailure
    // themselves.
    delegate().tabbar->tapItem(2);
    settleAppearance();
    auto* entry = dynamic_cast<QZRegisterAndloginViewController*>(visibleScreen());
    ASSERT_TRUE(entry);
    type(entry->phoneFeild, number);
    tap(entry->nextbtn);
    ASSERT_TRUE(waitForRequests("AccessIn"));
    auto* vc = visible<QZLoginViewController>();
    ASSERT_TRUE(vc);
    type(vc->passwdField, sandbox::kPassword);
    tap(vc->loginbtn);
    ASSERT_TRUE(waitForRequests("Login"));
  }
};

// ---------------------------------------------------------------- phone-number entry

TEST_F(LoginTest, GatingMakesANewEntryTheRootWithItsFade) {
  struct Case {
    double fade;
  } cases[] = {{0.1}, {0.3}};
  for (const auto& c : cases) {
    auto* entry = qobject_cast<QZRegisterAndloginViewController*>(login::showLoginEntry(c.fade));
    ASSERT_TRUE(entry);
    auto* nav = qobject_cast<NavigationController*>(window().rootViewController());
    ASSERT_TRUE(nav);
    // The entry becomes the root of a new navigation controller that replaces the window's root;
    // it is not pushed onto an existing stack.
    EXPECT_EQ(nav->rootViewController(), entry);
    EXPECT_FALSE(entry->isGuesture);
    EXPECT_DOUBLE_EQ(window().lastFadeDuration(), c.fade);
    EXPECT_EQ(visibleScreen(), entry);
  }
}

// The button follows the length alone. Ten digits leave it disabled and grey, the eleventh enables
// it and turns it theme red, a twelfth is refused, and one backspace back to ten disables it
// again.
TEST_F(LoginTest, EntryNextButtonFollowsTheLength) {
  auto* entry = openEntry();
  EXPECT_FALSE(entry->nextbtn->isEnabled());
  type(entry->phoneFeild, "1380013800");
  EXPECT_FALSE(entry->nextbtn->isEnabled());
  EXPECT_EQ(entry->nextbtn->backgroundColor(), rgb(204, 204, 204));
  type(entry->phoneFeild, "0");
  EXPECT_TRUE(entry->nextbtn->isEnabled());
  EXPECT_EQ(entry->nextbtn->backgroundColor(), themeRed());
  type(entry->phoneFeild, "1");  // a twelfth digit is refused
  // "1380013800" plus "0" gives eleven digits, the same as kZhang, so the refused "1" left the
  // text unchanged.
  EXPECT_EQ(entry->phoneFeild->text(), kZhang);
  entry->phoneFeild->customerBackspace();
  EXPECT_FALSE(entry->nextbtn->isEnabled());
  EXPECT_EQ(entry->nextbtn->backgroundColor(), rgb(204, 204, 204));
}

// A paste is taken only if the whole result fits in eleven characters; otherwise the text stays as
// it was and is not cut short. For example "138" + "00138000" gives 3 + 8 = 11 and is accepted,
// while "138" + "001380001" gives 12 and leaves "138".
TEST_F(LoginTest, EntryPasteMayNotPassElevenCharacters) {
  struct Case {
    const char* before;
    const char* paste;
    const char* after;
  } cases[] = {
      {"138", "00138000", "13800138000"},  // exactly eleven
      {"138", "001380001", "138"},         // twelve: refused whole
      {"", "138001380001", ""},
      {"13800138000", "1", "13800138000"},
  };
  auto* entry = openEntry();
  for (const auto& c : cases) {
    entry->phoneFeild->setText(QString::fromLatin1(c.before));
    // The cursor goes to the end so each paste appends.
    entry->phoneFeild->setCursorPosition(entry->phoneFeild->text().size());
    entry->phoneFeild->customerPaste(QString::fromLatin1(c.paste));
    EXPECT_EQ(entry->phoneFeild->text(), QString::fromLatin1(c.after)) << c.before << " + " << c.paste;
  }
  // A paste that replaces a selection is judged by its result.
  entry->phoneFeild->setText(kZhang);
  // Replacing three selected characters with three keeps the length at 11 - 3 + 3 = 11, so the
  // paste is accepted and gives "139" followed by the remaining "00138000".
  entry->phoneFeild->setSelection(0, 3);
  EXPECT_TRUE(entry->phoneFeild->customerPaste("139"));
  EXPECT_EQ(entry->phoneFeild->text(), "13900138000");
}

// Eleven digits enable the button, so the refusal comes from the number check made on tap.
// settle() lets anything queued go out before the AccessIn count is read as zero.
TEST_F(LoginTest, NotAMobileNumberSendsNothing) {
  auto* entry = openEntry();
  type(entry->phoneFeild, "12800138000");
  tap(entry->nextbtn);
  EXPECT_TRUE(toasts().contains("请输入正确的手机号"));
  settle();
  EXPECT_EQ(server().countFor("AccessIn"), 0);
}

// Only 0 or 1, given as a number or a string, pick a screen, and a missing action counts as 0.
// null, 2, an object, an array or an overflowing number keep the entry on screen.
TEST_F(LoginTest, AccessInActionTable) {
  struct Case {
    const char* body;
    const char* next;  // class of the screen shown afterwards
  } cases[] = {
      {R"({"result":0,"message":"成功"})", "QZRegiserViewController"},
      {R"({"result":0,"action":0})", "QZRegiserViewController"},
      {R"({"result":0,"action":"0"})", "QZRegiserViewController"},
      {R"({"result":0,"action":1})", "QZLoginViewController"},
      {R"({"result":0,"action":"1"})", "QZLoginViewController"},
      {R"({"result":0,"action":null})", "QZRegisterAndloginViewController"},
      {R"({"result":0,"action":2})", "QZRegisterAndloginViewController"},
      {R"({"result":0,"action":{}})", "QZRegisterAndloginViewController"},
      {R"({"result":0,"action":[0]})", "QZRegisterAndloginViewController"},
      {R"({"result":0,"action":-1e999})", "QZRegisterAndloginViewController"},
  };
  for (const auto& c : cases) {
    // Clearing the log keeps waitForRequests and lastField to this case's request only.
    server().clearRequests();
    server().answerJson("AccessIn", c.body, 1);
    auto* entry = openEntry();
    type(entry->phoneFeild, kZhang);
    tap(entry->nextbtn);
    ASSERT_TRUE(waitForRequests("AccessIn"));
    EXPECT_EQ(lastField("AccessIn", "mobile"), kZhang);
    EXPECT_TRUE(showing(c.next)) << c.body;
    if (QLatin1String(c.next) == QLatin1String("QZRegiserViewController")) {
      EXPECT_EQ(visible<QZRegiserViewController>()->phoneNum, kZhang) << c.body;
    }
    // visible<> is null unless a password screen is on top, so these checks run only for the
    // action-1 cases.
    if (auto* login = visible<QZLoginViewController>()) {
      EXPECT_EQ(login->phoneNum, kZhang);
      EXPECT_TRUE(login->isback);
      EXPECT_FALSE(login->isfromforget);
    }
  }
}

TEST_F(LoginTest, EntryFromTheGestureScreenHandsItOn) {
  auto* entry = openEntry(true);
  type(entry->phoneFeild, kZhang);
  tap(entry->nextbtn);
  ASSERT_TRUE(waitForRequests("AccessIn"));
  auto* login = visible<QZLoginViewController>();
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->isfromforget);
}

// A result error shows the server's message in an alert and keeps the entry. A dropped connection
// shows requestErrorView instead, and tapping it sends the request again.
TEST_F(LoginTest, AccessInRefusalAndTransportFailure) {
  auto* entry = openEntry();
  type(entry->phoneFeild, kZhang);
  server().failWith("AccessIn", 1, "系统繁忙", 1);
  tap(entry->nextbtn);
  ASSERT_TRUE(waitForRequests("AccessIn"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "系统繁忙");
  topAlert()->clickButton(0);
  EXPECT_EQ(visibleScreen(), entry);

  server().dropConnection("AccessIn", 1);
  tap(entry->nextbtn);
  ASSERT_TRUE(waitUntil([&] { return bool(entry->requestErrorView); }));
  tap(entry->requestErrorView);
  advance(100);
  // Three AccessIn requests: the refused one, the dropped one and the retry. The retry gets the
  // sandbox's own answer for the registered number, which leads to the password screen.
  ASSERT_TRUE(waitForRequests("AccessIn", 3));
  EXPECT_TRUE(showing("QZLoginViewController"));
}

// Back from the entry always ends on a tab bar at index 0, still logged out. A kept tab bar is
// reused only when it was on tab 1 or 2, even after the window was made anew; otherwise a new one
// is built and the delegate points at it.
TEST_F(LoginTest, EntryBackTable) {
  struct Case {
    const char* name;
    int keptTab;  // -1: no tab bar yet
    bool keeps;
    bool newWindow = false;  // the window was made anew after the tab bar was built
  } cases[] = {{"no tab bar", -1, false},
               {"home tab", 0, false},
               {"booking tab", 1, true},
               {"my-account tab", 2, true},
               {"my-account tab, new window", 2, true, true}};
  for (const auto& c : cases) {
    // Both steps are needed so each case starts with no tab bar; kept is a QPointer and becomes
    // null rather than dangling if its tab bar is deleted.
    if (delegate().tabbar) delegate().tabbar->deleteLater();
    delegate().tabbar = nullptr;
    QPointer<TabBarController> kept;
    if (c.keptTab >= 0) {
      delegate().inittabar();
      kept = delegate().tabbar;
      kept->setSelectedIndex(c.keptTab);
    }
    if (c.newWindow) {
      Window::reset();
      window().makeKeyAndVisible();
    }
    auto* entry = openEntry();
    tap(entry->leftButton);
    ASSERT_TRUE(tabRoot()) << c.name;
    EXPECT_EQ(tabRoot()->selectedIndex(), 0) << c.name;
    // With no kept tab bar, kept.data() is null, so any root compares unequal, which matches keeps
    // == false.
    EXPECT_EQ(tabRoot() == kept.data(), c.keeps) << c.name;
    EXPECT_EQ(delegate().tabbar.data(), tabRoot()) << c.name;
    EXPECT_FALSE(GloablConfig::shared()->isLogin);
  }
}

// Without a login, the my-account tab is gated on every appearance, not only the first, and each
// time it shows an entry with a 0.1 fade.
TEST_F(LoginTest, MyAccountTabGatesEveryAppearanceWithoutALogin) {
  delegate().inittabar();
  TabBarController* kept = delegate().tabbar;
  kept->tapItem(2);
  settleAppearance();
  auto* entry = dynamic_cast<QZRegisterAndloginViewController*>(visibleScreen());
  ASSERT_TRUE(entry);
  EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
  // Back: the kept tab bar on its first tab; the gate shows again on the next visit.
  tap(entry->leftButton);
  EXPECT_EQ(tabRoot(), kept);
  EXPECT_EQ(kept->selectedIndex(), 0);
  kept->tapItem(2);
  settleAppearance();
  EXPECT_TRUE(showing("QZRegisterAndloginViewController"));

  // A tab bar made the root on this tab and switched to its first tab in the
  // same turn (as logout does) does not ask.
  showInStack(new BaseViewController);
  kept->setSelectedIndex(2);
  window().setRootViewController(kept);
  kept->setSelectedIndex(0);
  // The scheduled work runs only after the switch to tab 0, and the tab bar is expected to stay
  // the root.
  settleAppearance();
  EXPECT_EQ(tabRoot(), kept);

  // Logged in, the page stays.
  GloablConfig::shared()->isLogin = true;
  // With the session flag set, returnToTabBar brings the tab bar back and tab 2 shows the account
  // page instead of the gate.
  delegate().returnToTabBar();
  kept->tapItem(2);
  settleAppearance();
  EXPECT_EQ(tabRoot(), kept);
  EXPECT_TRUE(showing("QZMineViewController"));
}

// ---------------------------------------------------------------- password login

TEST_F(LoginTest, PasswordFilterAndLoginButton) {
  auto* vc = openLogin(kZhang);
  EXPECT_FALSE(vc->loginbtn->isEnabled());
  EXPECT_EQ(vc->loginbtn->backgroundColor(), rgb(204, 204, 204));
  type(vc->passwdField, "ab-c d_1!");
  EXPECT_FALSE(vc->passwdField->customerType("中"));
  EXPECT_EQ(vc->passwdField->text(), "abcd_1");
  EXPECT_TRUE(vc->loginbtn->isEnabled());
  EXPECT_EQ(vc->loginbtn->backgroundColor(), themeRed());
  EXPECT_FALSE(vc->passwdField->customerPaste("xy z"));  // refused whole
  EXPECT_TRUE(vc->passwdField->customerPaste("XYZ09"));
  EXPECT_EQ(vc->passwdField->text(), "abcd_1XYZ09");
  EXPECT_EQ(QZLoginViewController::passwordCharacters().size(), 63);
  // Selecting all before the backspace empties the field in one step, which disables the button
  // again.
  vc->passwdField->selectAll();
  vc->passwdField->customerBackspace();
  EXPECT_FALSE(vc->loginbtn->isEnabled());
  EXPECT_EQ(vc->loginbtn->backgroundColor(), rgb(204, 204, 204));
}

// The length must be 6 to 16: "abc12" (5) and a 17-character value get the format toast, and the
// 16-character one is sent. An offline network gets its own toast, and nothing is sent in either
// case.
TEST_F(LoginTest, LoginChecksBeforeSending) {
  struct Case {
    const char* password;
    bool network;
    const char* toast;  // nullptr: Login is sent
  } cases[] = {
      {"abc12", true, "请输入6-16位数字，字母或者下划线"},
      {"abcdefghij1234567", true, "请输入6-16位数字，字母或者下划线"},
      {sandbox::kPassword, false, "请连接网络"},
      {"abcdefghij123456", true, nullptr},
      {sandbox::kPassword, true, nullptr},
  };
  for (const auto& c : cases) {
    server().clearRequests();
    // Each sent login is refused, so the case ends in an alert on the same screen, and the loop
    // can open a fresh screen for the next case.
    server().failWith("Login", 1, "密码错误", 1);
    auto* vc = openLogin(kZhang);
    type(vc->passwdField, c.password);
    // The status is forced only for the tap's check and set back to 2 at once, so the request and
    // later cases run online.
    Reachability::forceStatus(c.network ? 2 : 0);
    tap(vc->loginbtn);
    Reachability::forceStatus(2);
    if (c.toast) {
      EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast))) << c.password;
      settle();
      EXPECT_EQ(server().countFor("Login"), 0) << c.password;
    } else {
      ASSERT_TRUE(waitForRequests("Login")) << c.password;
      EXPECT_EQ(lastField("Login", "username"), kZhang);
      // The password is sent as GloablConfig::md5 of the typed text, not as the text itself.
      EXPECT_EQ(lastField("Login", "password"), GloablConfig::md5(QString::fromLatin1(c.password)));
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->message(), "密码错误");
      topAlert()->clickButton(0);
      EXPECT_EQ(visibleScreen(), vc);  // the customer stays with the typed values
      EXPECT_EQ(vc->passwdField->text(), QString::fromLatin1(c.password));
    }
  }
}

TEST_F(LoginTest, HiddenPasswordIsHiddenFromInputMethods) {
  auto* vc = openLogin(kZhang);
  const Qt::InputMethodHints hidden = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
  // All three hints must be set, so the mask is compared whole instead of testing for any one bit.
  EXPECT_EQ(vc->passwdField->inputMethodHints() & hidden, hidden);
  EXPECT_TRUE(vc->passwdField->inputMethodHints() & Qt::ImhPreferLatin);
}

// The toggle switches secure entry without changing the text and leaves the field without focus.
// Forgetting the password needs a network, opens the reset screen with the phone number and
// empties the typed password.
TEST_F(LoginTest, ShowPasswordForgetAndBack) {
  auto* vc = openLogin(kZhang);
  type(vc->passwdField, sandbox::kPassword);
  EXPECT_TRUE(vc->passwdField->isSecureTextEntry());
  tap(vc->sbtn);
  EXPECT_TRUE(vc->sbtn->isSelected());
  EXPECT_FALSE(vc->passwdField->isSecureTextEntry());
  EXPECT_EQ(vc->passwdField->text(), sandbox::kPassword);
  EXPECT_FALSE(vc->passwdField->isFirstResponder());
  tap(vc->sbtn);
  EXPECT_TRUE(vc->passwdField->isSecureTextEntry());

  Reachability::forceStatus(0);
  tap(findButton(vc->view(), "忘记密码？"));
  EXPECT_TRUE(toasts().contains("请连接网络"));
  EXPECT_EQ(visibleScreen(), vc);
  Reachability::forceStatus(2);
  tap(findButton(vc->view(), "忘记密码？"));
  EXPECT_TRUE(showing("QZRestLogpasswdViewController"));
  ASSERT_TRUE(visible<QZRestLogpasswdViewController>());
  EXPECT_EQ(visible<QZRestLogpasswdViewController>()->phoneNumber, kZhang);
  EXPECT_TRUE(vc->passwdField->text().isEmpty());
  // Popping the reset screen puts vc back on top so its back button can be tapped.
  vc->navigationController()->popViewControllerAnimated(false);

  // Back with isback pops to the entry; without it builds the tab bar.
  tap(vc->leftButton);
  EXPECT_TRUE(showing("QZRegisterAndloginViewController"));
  // Without isback, back builds the tab bar with a 0.5 fade instead of popping.
  auto* lone = new QZLoginViewController;
  lone->phoneNum = kZhang;
  showInStack(lone);
  tap(lone->leftButton);
  ASSERT_TRUE(tabRoot());
  EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.5);
}

// ---------------------------------------------------------------- the login result

TEST_F(LoginTest, LoginResultTable) {
  enum Next { DeviceCheck, TabBar, GestureSetup };
  struct Case {
    const char* name;
    const char* user;   // the reply's `user` object
    QVariantMap store;  // before the login
    bool fromGesture;
    // expectations
    Next next;
    bool toast;
    const char* storeIsLogin;
    // headimage is stored only when the reply has a non-null one; otherwise an older stored value
    // is removed. credit_limit becomes zaqch_limit only when it is a string.
    const char* isGesture;  // nullptr: not written
    bool headimage;
    const char* creditLimit;  // nullptr: not set
  } cases[] = {
      {"unfamiliar device",
       R"({"id":10087,"realname":"李娜","buyable":"0","headimage":"http://127.0.0.1/a.png","credit_limit":null,"devable":"1"})",
       {},
       false,
       DeviceCheck,
       false,
       "0",
       nullptr,
       true,
       nullptr},
      {"unfamiliar device, devable as a number",
       R"({"id":10087,"realname":"李娜","buyable":"0","devable":1})",
       {},
       true,
       DeviceCheck,
       false,
       "0",
       nullptr,
       false,
       nullptr},
      {"own gesture, no headimage",
       R"({"id":10086,"realname":"张伟","buyable":"1","credit_limit":"20000.00","devable":"0"})",
       {{"GESTUREPHONE", sandbox::kZhangMobile}, {"GESTUREPWD", "14789"}, {"headimage", "http://old"}},
       false,
       TabBar,
       true,
       "1",
       "1",
       false,
       "20000.00"},
      {"skipped gesture, null headimage",
       R"({"id":10086,"realname":"张伟","buyable":"1","headimage":null,"credit_limit":"20000.00","devable":"0"})",
       {{"GESTUREPHONE", sandbox::kZhangMobile}, {"headimage", "http://old"}},
       false,
       TabBar,
       true,
       "1",
       "0",
       false,
       "20000.00"},
      {"own gesture, from the gesture screen",
       R"({"id":10086,"realname":"张伟","buyable":"1","headimage":"http://127.0.0.1/a.png","devable":"0"})",
       {{"GESTUREPHONE", sandbox::kZhangMobile}, {"GESTUREPWD", "14789"}},
       true,
       GestureSetup,
       true,
       "1",
       "1",
       true,
       nullptr},
      {"another number's gesture",
       R"({"id":10086,"realname":"张伟","buyable":"1","credit_limit":null,"devable":"0"})",
       {{"GESTUREPHONE", sandbox::kLiMobile}, {"GESTUREPWD", "14789"}},
       false,
       GestureSetup,
       false,
       "1",
       "0",
       false,
       nullptr},
      {"another number skipped",
       R"({"id":10086,"realname":"张伟","buyable":"1","devable":"0"})",
       {{"GESTUREPHONE", sandbox::kLiMobile}},
       true,
       GestureSetup,
       false,
       "1",
       "0",
       false,
       nullptr},
      {"no gesture yet",
       R"({"id":10086,"realname":"张伟","buyable":"1","devable":"0"})",
       {},
       false,
       GestureSetup,
       false,
       "1",
       "0",
       false,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh session so isLogin and the user cannot carry over from the case
    // before.
    GloablConfig::resetShared();
    GloablConfig::setShared(new GloablConfig);
    QVariantMap before = c.store;
    // isLogin starts as "0", so the expected "1" proves the login wrote it.
    before.insert("isLogin", "0");
    setStore(before);
    delegate().inittabar();
    QPointer<TabBarController> kept = delegate().tabbar;
    // Starting on tab 1 lets the TabBar cases prove that login switches to tab 0.
    kept->setSelectedIndex(1);
    server().clearRequests();
    // The user object from the case is spliced into a fixed success envelope.
    server().answerJson("Login", QByteArray(R"({"result":0,"message":"登录成功","user":)") + c.user + "}", 1);
    auto* vc = openLogin(kZhang, c.fromGesture);
    type(vc->passwdField, sandbox::kPassword);
    tap(vc->loginbtn);
    ASSERT_TRUE(waitForRequests("Login"));

    const QVariantMap s = store();
    const auto user = *JsonValue::parse(c.user);
    EXPECT_EQ(s.value("userId").toString(), user["id"].toText());
    EXPECT_EQ(s.value("realname").toString(), user["realname"].toText());
    EXPECT_EQ(s.value("username").toString(), kZhang);
    EXPECT_EQ(s.value("buyable").toString(), user["buyable"].toText());
    EXPECT_EQ(s.contains("headimage"), c.headimage);
    if (c.headimage) {
      EXPECT_EQ(s.value("headimage").toString(), "http://127.0.0.1/a.png");
    }
    EXPECT_EQ(s.value("isLogin").toString(), QString::fromLatin1(c.storeIsLogin));
    if (c.isGesture)
      EXPECT_EQ(s.value("isGesture").toString(), QString::fromLatin1(c.isGesture));
    else
      EXPECT_FALSE(s.contains("isGesture"));
    EXPECT_EQ(s.value("GESTUREPWD"), c.store.value("GESTUREPWD"));  // a pattern stays until a new one is set

    GloablConfig* session = GloablConfig::shared();
    EXPECT_EQ(session->isLogin, c.next != DeviceCheck);
    EXPECT_EQ(session->userId, user["id"].toText());
    EXPECT_EQ(session->user["realname"].toText(), user["realname"].toText());
    if (c.creditLimit)
      EXPECT_EQ(session->zaqch_limit.toText(), QString::fromLatin1(c.creditLimit));
    else
      EXPECT_FALSE(session->zaqch_limit.isPresent());

    EXPECT_EQ(toasts().contains("登录成功"), c.toast);
    switch (c.next) {
      case DeviceCheck: {
        auto* check = visible<VeryfyViewController>();
        ASSERT_TRUE(check);
        EXPECT_EQ(check->phone, kZhang);
        EXPECT_EQ(check->isfromforget, c.fromGesture);
        break;
      }
      case TabBar:
        EXPECT_EQ(tabRoot(), kept.data());
        EXPECT_EQ(kept->selectedIndex(), 0);
        EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
        break;
      case GestureSetup: {
        ASSERT_TRUE(showing("QZGesturePWViewController"));
        auto* g = visible<QZGesturePWViewController>();
        EXPECT_TRUE(g->isset);
        EXPECT_TRUE(g->pw.isEmpty());
        EXPECT_EQ(g->userMobileNumber, kZhang);
        // The set-up is pushed onto the login screen's own stack, not shown as a new root.
        EXPECT_EQ(g->navigationController(), vc->navigationController());
        break;
      }
    }
    // The next case's toast check must not see this case's toast.
    advance(2500);  // the toast goes
  }
}

// The previous customer's pages are dropped when the stored username differs from the one logging
// in or is missing, and kept when it matches. The "home" disk cache survives in all three cases.
TEST_F(LoginTest, ANewCustomerDropsThePreviousCustomersPages) {
  struct Case {
    const char* storedUsername;  // nullptr: none
    bool dropped;
  } cases[] = {{sandbox::kLiMobile, true}, {sandbox::kZhangMobile, false}, {nullptr, true}};
  for (const auto& c : cases) {
    QVariantMap s{{"GESTUREPHONE", kZhang}};
    if (c.storedUsername) s.insert("username", c.storedUsername);
    setStore(s);
    customer_pages::cacheAll();
    DiskCache::instance().setData("home", "{}");
    server().clearRequests();
    // The home page's counter request fails: nothing sets the counts again.
    server().dropConnection("Launcher");
    auto* vc = openLogin(kZhang);
    type(vc->passwdField, sandbox::kPassword);
    tap(vc->loginbtn);
    ASSERT_TRUE(waitForRequests("Login"));
    EXPECT_EQ(store().value("username").toString(), kZhang);
    // cached() is the space-joined list, so a dropped set compares as the empty string.
    const std::string kept = c.dropped ? "" : customer_pages::all().join(' ').toStdString();
    EXPECT_EQ(customer_pages::cached(), kept) << (c.storedUsername ? c.storedUsername : "none");
    EXPECT_TRUE(DiskCache::instance().has("home"));
  }
}

// After a dropped connection the session stays logged out until the retry. The retry succeeds, and
// because GESTUREPHONE matches it lands on the tab bar that inittabar built.
TEST_F(LoginTest, LoginTransportFailureOffersTheRetry) {
  setStore({{"GESTUREPHONE", kZhang}});
  delegate().inittabar();
  auto* vc = openLogin(kZhang);
  type(vc->passwdField, sandbox::kPassword);
  server().dropConnection("Login", 1);
  tap(vc->loginbtn);
  ASSERT_TRUE(waitUntil([&] { return bool(vc->requestErrorView); }));
  EXPECT_FALSE(GloablConfig::shared()->isLogin);
  tap(vc->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("Login", 2));
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
  EXPECT_TRUE(tabRoot());
}

// ---------------------------------------------------------------- the whole road

TEST_F(LoginTest, RoadEntryLoginTabBar) {
  // A stored GESTUREPHONE for the same number sends a successful login straight to the tab bar.
  setStore({{"GESTUREPHONE", kZhang}, {"isGesture", "0"}});  // the set-up was skipped before
  delegate().inittabar();
  TabBarController* kept = delegate().tabbar;
  logInFromMyAccountTab(kZhang);
  // The helper's ASSERTs return only from the helper, so the test stops here itself.
  if (HasFatalFailure()) return;
  EXPECT_EQ(tabRoot(), kept);
  EXPECT_EQ(kept->selectedIndex(), 0);
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
  EXPECT_EQ(GloablConfig::shared()->userId, QString::number(sandbox::kZhangId));
  EXPECT_EQ(store().value("isLogin").toString(), "1");
  EXPECT_EQ(store().value("userId").toString(), QString::number(sandbox::kZhangId));
  // The avatar URL is built from the sandbox server's base URL, so it is compared against that
  // rather than a fixed string.
  EXPECT_EQ(store().value("headimage").toString(), server().baseUrl() + "/pages/avatar.png");
  EXPECT_TRUE(toasts().contains("登录成功"));
  // The my-account tab now stays.
  kept->tapItem(2);
  settleAppearance();
  EXPECT_TRUE(showing("QZMineViewController"));
}

// An unfamiliar device stops at the device check, still logged out. The check sends Verify on its
// own, and a right SMS code sends DeviceVerify. That completes the login into the gesture set-up
// with isGesture "0", since no pattern is stored, and without the success toast.
TEST_F(LoginTest, RoadUnfamiliarDeviceToGestureSetup) {
  delegate().inittabar();
  logInFromMyAccountTab(kLi);
  if (HasFatalFailure()) return;
  auto* check = visible<VeryfyViewController>();
  ASSERT_TRUE(check);
  EXPECT_FALSE(GloablConfig::shared()->isLogin);
  EXPECT_EQ(store().value("isLogin").toString(), "0");
  ASSERT_TRUE(waitForRequests("Verify"));
  EXPECT_EQ(lastField("Verify", "mobile"), kLi);
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_DLSBJY");
  type(check->phonetextFeild, sandbox::kSmsCode);
  tap(check->Verify);
  ASSERT_TRUE(waitForRequests("DeviceVerify"));
  EXPECT_TRUE(server().isDeviceFamiliar(kLi));
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
  EXPECT_EQ(store().value("isLogin").toString(), "1");
  EXPECT_EQ(store().value("isGesture").toString(), "0");
  ASSERT_TRUE(showing("QZGesturePWViewController"));
  EXPECT_EQ(visible<QZGesturePWViewController>()->userMobileNumber, kLi);
  EXPECT_FALSE(toasts().contains("登录成功"));
}
