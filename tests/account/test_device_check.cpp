// The unfamiliar-device check: the code sent on arrival, DeviceVerify, and the
// end of the login it completes.
#include "account/gesture/QZGesturePWViewController.h"
#include "account/login/VeryfyViewController.h"
#include "components/SmsCodeButton.h"
#include "core/ScreenFactory.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// Li's sandbox number as a QString, compared with screen texts and request fields.
const QString kLi = QString(sandbox::kLiMobile);
}

// Each case builds its screen stack itself, and nav keeps the stack the check screen sits on for
// later checks.
class DeviceCheckTest : public ScreenTest {
 protected:
  // The state a login with `devable` "1" leaves behind, and the check on top.
  VeryfyViewController* open(const QVariantMap& gesture = {}, bool fromGesture = false) {
    // The gesture entries go in first, so the number and id inserted after them win. "isLogin" "0"
    // in the store and false in the session give a logged-out start.
    QVariantMap s = gesture;
    s.insert("username", kLi);
    s.insert("userId", QString::number(sandbox::kLiId));
    s.insert("isLogin", "0");
    setStore(s);
    GloablConfig::shared()->isLogin = false;
    GloablConfig::shared()->userId = QString::number(sandbox::kLiId);
    auto* vc = new VeryfyViewController;
    vc->phone = kLi;
    vc->isfromforget = fromGesture;
    // A plain screen goes under the check screen. A back tap then leaves a stack of one, and a
    // pushed gesture screen can be seen on the same stack.
    nav = showInStack(new BaseViewController);
    nav->pushViewController(vc, false);
    return vc;
  }
  // Null whenever the window's root is not a tab bar.
  TabBarController* tabRoot() { return qobject_cast<TabBarController*>(window().rootViewController()); }
  NavigationController* nav = nullptr;
};

TEST_F(DeviceCheckTest, ArrivalSendsOneCodeToTheStoredNumber) {
  // The first Verify answer is held back, so the button can be seen still disabled after the
  // request has arrived.
  server().delayAnswer("Verify", 200, 1);
  auto* vc = open();
  EXPECT_EQ(vc->Ylabel->text(), "由于您在非常用设备上登录，需要验证手机号，验证码将发送至您的手机13900139000");
  EXPECT_FALSE(vc->verifyBtn->isEnabled());
  EXPECT_EQ(vc->verifyBtn->backgroundColor(), SmsCodeButton::grey());
  ASSERT_TRUE(waitUntil([&] { return server().countFor("Verify") == 1; }));
  EXPECT_FALSE(vc->verifyBtn->isEnabled());  // until the answer
  ASSERT_TRUE(waitUntil([&] { return vc->sms->isCounting(); }));
  settle();
  EXPECT_EQ(server().countFor("Verify"), 1);
  EXPECT_EQ(lastField("Verify", "mobile"), kLi);
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_DLSBJY");
  // The countdown starts at 90 seconds, and one second later the title reads 89. After the
  // remaining time the button is enabled again with its first title.
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "90 秒");
  advance(1000);
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "89 秒后重试");
  advance(90000);
  EXPECT_TRUE(vc->verifyBtn->isEnabled());
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "获取验证码");
  tap(vc->verifyBtn);  // a new code on request
  ASSERT_TRUE(waitForRequests("Verify", 2));
}

TEST_F(DeviceCheckTest, CodeRequestFailures) {
  // One Verify answer fails with code 1 and a message. The alert shows the server's message as
  // sent, and the button comes back without changing colour.
  server().failWith("Verify", 1, "今日短信已达上限", 1);
  auto* vc = open();
  ASSERT_TRUE(waitForRequests("Verify"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "今日短信已达上限");
  EXPECT_TRUE(vc->verifyBtn->isEnabled());
  EXPECT_EQ(vc->verifyBtn->backgroundColor(), SmsCodeButton::grey());  // still grey
  topAlert()->clickButton(0);

  // A dropped connection is a transport failure. The button comes back with a different title, and
  // no error view appears.
  server().dropConnection("Verify", 1);
  tap(vc->verifyBtn);
  ASSERT_TRUE(waitUntil([&] { return server().countFor("Verify") == 2 && vc->verifyBtn->isEnabled(); }));
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "获取");
  EXPECT_FALSE(vc->requestErrorView);
}

TEST_F(DeviceCheckTest, ConfirmSendsTheCodeAsTyped) {
  // The code is sent exactly as typed: an empty code still sends the randcode field, and an inner
  // space is not removed.
  struct Case {
    const char* code;
  } cases[] = {{""}, {"12 34"}};
  for (const auto& c : cases) {
    server().clearRequests();
    auto* vc = open();
    ASSERT_TRUE(waitForRequests("Verify"));
    // An empty code is not pasted, so the field stays untouched.
    if (*c.code) vc->phonetextFeild->customerPaste(QString::fromLatin1(c.code));
    tap(vc->Verify);
    ASSERT_TRUE(waitForRequests("DeviceVerify"));
    const auto rec = server().requestsFor("DeviceVerify").last();
    EXPECT_TRUE(rec.has("randcode")) << c.code;
    EXPECT_EQ(rec.value("randcode"), QString::fromLatin1(c.code));
    EXPECT_EQ(rec.value("mobile"), kLi);
    // A refused code: the alert, the screen stays, still logged out.
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), "验证码错误");
    topAlert()->clickButton(0);
    EXPECT_EQ(visibleScreen(), vc);
    EXPECT_FALSE(GloablConfig::shared()->isLogin);
    EXPECT_EQ(store().value("isLogin").toString(), "0");
  }
}

TEST_F(DeviceCheckTest, ConfirmTransportFailureShowsNothing) {
  auto* vc = open();
  ASSERT_TRUE(waitForRequests("Verify"));
  type(vc->phonetextFeild, sandbox::kSmsCode);
  // A dropped DeviceVerify connection leaves the screen silent, with no alert, toast or error
  // view, and the session still logged out.
  server().dropConnection("DeviceVerify", 1);
  tap(vc->Verify);
  ASSERT_TRUE(waitUntil([&] { return server().countFor("DeviceVerify") == 1; }));
  settle();
  EXPECT_EQ(visibleScreen(), vc);
  EXPECT_FALSE(topAlert());
  EXPECT_FALSE(vc->requestErrorView);
  EXPECT_FALSE(GloablConfig::shared()->isLogin);
  EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DeviceCheckTest, ConfirmedCodeCompletesTheLogin) {
  enum Next { TabBar, GestureSetup };
  // The stored gesture decides the next screen. A pattern or a skip recorded for Li's number leads
  // to the tab bar with a toast, unless the check came from the gesture screen. Another number's
  // gesture, or none, leads to gesture setup without a toast.
  struct Case {
    const char* name;
    QVariantMap gesture;
    bool fromGesture;
    Next next;
    bool toast;
    const char* isGesture;
  } cases[] = {
      {"own gesture", {{"GESTUREPHONE", sandbox::kLiMobile}, {"GESTUREPWD", "1235"}}, false, TabBar, true, "1"},
      {"own skipped gesture", {{"GESTUREPHONE", sandbox::kLiMobile}}, false, TabBar, true, "0"},
      {"own gesture, from the gesture screen",
       {{"GESTUREPHONE", sandbox::kLiMobile}, {"GESTUREPWD", "1235"}},
       true,
       GestureSetup,
       true,
       "1"},
      {"another number's gesture",
       {{"GESTUREPHONE", sandbox::kZhangMobile}, {"GESTUREPWD", "1235"}},
       false,
       GestureSetup,
       false,
       "0"},
      {"no gesture", {}, false, GestureSetup, false, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    // A tab bar built beforehand and showing tab 2 lets the case check that this same tab bar is
    // reused and returned to its first tab.
    delegate().inittabar();
    QPointer<TabBarController> kept = delegate().tabbar;
    kept->setSelectedIndex(2);
    auto* vc = open(c.gesture, c.fromGesture);
    ASSERT_TRUE(waitForRequests("Verify"));
    type(vc->phonetextFeild, sandbox::kSmsCode);
    tap(vc->Verify);
    ASSERT_TRUE(waitForRequests("DeviceVerify"));
    EXPECT_TRUE(GloablConfig::shared()->isLogin);
    const QVariantMap s = store();
    EXPECT_EQ(s.value("isLogin").toString(), "1");
    EXPECT_EQ(s.value("isGesture").toString(), QString::fromLatin1(c.isGesture));
    // An absent GESTUREPWD stays absent, since both sides are then invalid QVariants.
    EXPECT_EQ(s.value("GESTUREPWD"), c.gesture.value("GESTUREPWD"));
    EXPECT_EQ(s.value("userId").toString(), QString::number(sandbox::kLiId));  // not written again
    EXPECT_EQ(toasts().contains("登录成功"), c.toast);
    if (c.next == TabBar) {
      EXPECT_EQ(tabRoot(), kept.data());
      EXPECT_EQ(kept->selectedIndex(), 0);
    } else {
      // The setup screen is in set mode for Li's number and is pushed onto the same stack as the
      // check screen.
      ASSERT_TRUE(screens::isOfClass(visibleScreen(), "QZGesturePWViewController"));
      EXPECT_TRUE(visible<QZGesturePWViewController>()->isset);
      EXPECT_EQ(visible<QZGesturePWViewController>()->userMobileNumber, kLi);
      EXPECT_EQ(visibleScreen()->navigationController(), nav);
    }
    // This lets the toast run out and marks the number's device unfamiliar again, so the next case
    // starts from the same sandbox state.
    advance(2500);
    server().setDeviceFamiliar(kLi, false);
  }
}

TEST_F(DeviceCheckTest, BackReturnsToTheLoginStillLoggedOut) {
  auto* vc = open();
  ASSERT_TRUE(waitForRequests("Verify"));
  tap(vc->leftButton);
  // The back button pops only the check screen, leaving the plain screen under it.
  EXPECT_EQ(nav->viewControllers().size(), 1);
  EXPECT_FALSE(GloablConfig::shared()->isLogin);
  EXPECT_EQ(store().value("isLogin").toString(), "0");
}
