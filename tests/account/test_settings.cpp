// The login-password change and reset, the settings, the safety settings and
// the about screen, on the my-account tab's stack against the sandbox.
#include "account/gesture/QZGesturePWViewController.h"
#include "account/login/QZLoginViewController.h"
#include "account/passwords/QZAlterloginpasswdViewController.h"
#include "account/passwords/QZPasswordViewController.h"
#include "account/passwords/QZRestLogpasswdViewController.h"
#include "account/settings/QZAboutViewController.h"
#include "account/settings/QZSafesetViewController.h"
#include "account/settings/QZSetViewController.h"
#include "components/SmsCodeButton.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Dialer.h"
#include "platform/network/Reachability.h"
#include "platform/views/Switch.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/account/CustomerPages.h"
#include "tests/common/FileCalls.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
const QString kZhang = QString(sandbox::kZhangMobile);
}  // namespace

class SettingsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Recording starts empty, so each test's checks on dialled() see only the calls made during
    // that test.
    Dialer::instance().setHandler(nullptr);  // record only: nothing is handed to the desktop
    Dialer::instance().clearRecord();
  }
  // Logged in as 张伟, the tab bar on the my-account tab, the screen pushed there.
  void logInOnTheTabBar() {
    // These are the stored values a logged-in customer has: the gesture login on with a stored
    // pattern, and buyable "1", which the trade-password case below treats as the state whose row
    // opens a screen.
    QVariantMap store{
        {"isLogin", "1"},   {"userId", server().userIdOf(kZhang)}, {"username", kZhang},    {"buyable", "1"},
        {"isGesture", "1"}, {"GESTUREPWD", "0,1,2,5,8"},           {"GESTUREPHONE", kZhang}};
    setStore(store);
    // The in-memory configuration is set alongside the store, because the tests read
    // GloablConfig::shared()->isLogin directly and expect it to be true until a logout.
    GloablConfig::shared()->isLogin = true;
    GloablConfig::shared()->userId = server().userIdOf(kZhang);
    // Builds the tab bar, then lets 600 ms of the test clock pass so its setup work has run before
    // any tab is tapped.
    delegate().inittabar();
    advance(600);
  }
  template <typename T>
  T* pushOnMyAccount(T* vc = nullptr, bool logIn = true) {
    if (logIn) logInOnTheTabBar();
    delegate().tabbar->tapItem(2);
    Scheduler::instance().runDue();
    if (!vc) vc = new T;
    stack()->pushViewController(vc, false);
    return vc;
  }
  NavigationController* stack(int tab = 2) {
    // qobject_cast yields null when the tab at that index does not hold a NavigationController.
    return qobject_cast<NavigationController*>(delegate().tabbar->viewControllers().at(tab));
  }
  bool showing(const char* className) { return screens::isOfClass(visibleScreen(), QString::fromLatin1(className)); }
  // The customer's pages and counts kept, once the home page's counter
  // request has answered (it sets the counts).
  void cachePages() {
    // With no tab bar, no home request was made and waiting would fail. Otherwise the wait makes
    // sure the counter's answer has set the counts before the pages are cached.
    if (delegate().tabbar) {
      EXPECT_TRUE(waitForRequests("Launcher"));
    }
    customer_pages::cacheAll();
    // This home entry is the cache that expectLoggedOut requires to survive a logout, unlike the
    // customer pages.
    DiskCache::instance().setData("home", "{}");
  }
  // After a logout: the kept tab bar on its first tab, the my-account stack at its root.
  void expectLoggedOut() {
    // A logout clears the login flag both in memory and in the store, but keeps username and
    // GESTUREPHONE. It empties the cached customer pages while keeping the home entry.
    EXPECT_FALSE(GloablConfig::shared()->isLogin);
    EXPECT_EQ(store().value("isLogin").toString(), "0");
    EXPECT_EQ(store().value("username").toString(), kZhang);
    EXPECT_EQ(store().value("GESTUREPHONE").toString(), kZhang);
    EXPECT_EQ(customer_pages::cached(), "");
    EXPECT_TRUE(DiskCache::instance().has("home"));
    // The tab bar is the kept one, back on tab 0, and the my-account stack holds only its root.
    EXPECT_EQ(delegate().tabbar->selectedIndex(), 0);
    EXPECT_EQ(stack()->viewControllers().size(), 1);
  }
};

// ---------------------------------------------------------------- login-password change

TEST_F(SettingsTest, ChangeChecksInOrder) {
  // Each case trips one check in turn. Only the last case passes every check and reaches the
  // server.
  auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>();
  // Each case gives the Reachability status, the texts of both fields, and the expected toast, or
  // nullptr when the request goes out.
  struct Case {
    int network;
    const char* oldPw;
    const char* newPw;
    const char* toast;  // nullptr: sent
  } cases[] = {
      {0, sandbox::kPassword, "abc456", "请连接网络"},
      {2, "", "abc456", "请输入密码"},
      {2, sandbox::kPassword, "", "请输入密码"},
      {2, sandbox::kPassword, "abc45", "请输入6-16位数字，字母或者下划线"},
      {2, sandbox::kPassword, "a234567890123456_", "请输入6-16位数字，字母或者下划线"},
      {2, "a", "abc_456789012345", nullptr},  // the old password's length is not checked
  };
  // Cumulative count of requests expected so far. Only the final case sends, so this ends at 1.
  int sent = 0;
  for (const auto& c : cases) {
    // Status 0 gives the network toast before any field is looked at; 2 lets the cases through to
    // the password checks.
    Reachability::forceStatus(c.network);
    vc->oldpassword->setText(QString::fromLatin1(c.oldPw));
    vc->newpassword->setText(QString::fromLatin1(c.newPw));
    // Re-armed every round, so the one request that goes out is refused with the message the alert
    // is expected to show.
    server().failWith("PasswordChange", 1, "原密码错误", 1);
    tap(vc->surebtn);
    if (c.toast) {
      // The new password is streamed into the failure output so the case at fault can be told
      // apart.
      EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast))) << c.newPw;
    } else {
      // ++sent makes the wait expect the running total, which is 1 on the last case.
      ASSERT_TRUE(waitForRequests("PasswordChange", ++sent));
      EXPECT_EQ(lastField("PasswordChange", "mobile"), kZhang);
      // Both passwords are sent as MD5 digests. The one-character old password "a" is still
      // accepted, as the case list notes.
      EXPECT_EQ(lastField("PasswordChange", "oldpassword"), GloablConfig::md5("a"));
      EXPECT_EQ(lastField("PasswordChange", "newpassword"), GloablConfig::md5("abc_456789012345"));
      // Refused: the alert, and the customer stays logged in.
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->message(), "原密码错误");
      // A refused change does not log the customer out.
      EXPECT_TRUE(GloablConfig::shared()->isLogin);
    }
    advance(2100);
  }
  // Every case that failed a check sent nothing, so the server saw exactly the one request.
  EXPECT_EQ(server().countFor("PasswordChange"), sent);
}

// Characters outside digits, letters and underscore are dropped both when typed and when pasted.
// For example, "ab#c" becomes "abc", "x y_1" loses its space, and a pasted "!!" adds nothing.
TEST_F(SettingsTest, ChangeRefusesCharactersOutsideTheSet) {
  auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>();
  type(vc->oldpassword, "ab#c");
  type(vc->newpassword, "x y_1");
  vc->newpassword->customerPaste("!!");
  EXPECT_EQ(vc->oldpassword->text(), "abc");
  EXPECT_EQ(vc->newpassword->text(), "xy_1");
}

// Input methods are told that a hidden password is hidden and sensitive (not
// to be learnt or predicted), with the field's own keyboard kept; shown, it is
// plain text again.
TEST_F(SettingsTest, ChangePasswordFieldsAreHiddenFromInputMethods) {
  auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>();
  // The field's hints are masked with this set, so other hints may also be present without failing
  // the check.
  const Qt::InputMethodHints hidden = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
  for (auto [field, eye] :
       {std::pair{vc->oldpassword.data(), vc->oldbtn.data()}, std::pair{vc->newpassword.data(), vc->newbtn.data()}}) {
    EXPECT_EQ(field->inputMethodHints() & hidden, hidden);
    EXPECT_TRUE(field->inputMethodHints() & Qt::ImhPreferLatin);
    // Tapping the eye shows the password, after which none of the three hiding hints remain.
    // ImhPreferLatin is only checked before the tap.
    tap(eye);
    EXPECT_EQ(field->inputMethodHints() & hidden, Qt::InputMethodHints());
  }
}

TEST_F(SettingsTest, ChangeSuccessLogsOutAndShowsThePhoneEntry) {
  // The pages are cached first so that expectLoggedOut can see them cleared by the successful
  // change.
  cachePages();
  auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>();
  type(vc->oldpassword, sandbox::kPassword);
  type(vc->newpassword, "newpass_1");
  tap(vc->surebtn);
  ASSERT_TRUE(waitForRequests("PasswordChange"));
  // The sandbox now stores the new password's digest, which confirms the change took effect before
  // the logout is checked.
  EXPECT_EQ(server().passwordMd5Of(kZhang), GloablConfig::md5("newpass_1"));
  expectLoggedOut();
  EXPECT_TRUE(showing("QZRegisterAndloginViewController"));
  // The move to the phone-entry screen is a 0.1-second fade of the window.
  EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
  EXPECT_TRUE(toasts().contains("重置密码成功"));
  EXPECT_EQ(toastPicture("重置密码成功"), "pop_r01");
}

// With the connection dropped, this screen shows no retry panel, keeps the typed new password and
// leaves the customer logged in.
TEST_F(SettingsTest, ChangeTransportFailureKeepsTheForm) {
  auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>();
  server().dropConnection("PasswordChange");
  type(vc->oldpassword, sandbox::kPassword);
  type(vc->newpassword, "newpass_1");
  tap(vc->surebtn);
  ASSERT_TRUE(waitForRequests("PasswordChange"));
  EXPECT_FALSE(vc->requestErrorView);
  EXPECT_EQ(vc->newpassword->text(), "newpass_1");
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
}

// ---------------------------------------------------------------- login-password reset

class ResetTest : public SettingsTest {
 protected:
  // Reaches the reset screen through the login screen's forget action, after giving the login the
  // number and setting isback. Returns the visible reset screen, or null with the EXPECT recording
  // a failure.
  QZRestLogpasswdViewController* openFromLogin() {
    auto* login = new QZLoginViewController;
    login->phoneNum = kZhang;
    login->isback = true;
    showInStack(login);
    login->forget();
    auto* vc = visible<QZRestLogpasswdViewController>();
    EXPECT_TRUE(vc);
    return vc;
  }
};

TEST_F(ResetTest, OpensFromTheLoginWithTheNumberAndSendsTheCode) {
  auto* vc = openFromLogin();
  ASSERT_TRUE(vc);
  // The reset screen shows the number handed over by the login screen.
  EXPECT_EQ(vc->phonelabel->text(), kZhang);
  tap(vc->verifyBtn);
  ASSERT_TRUE(waitForRequests("Verify"));
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_CZDLMM");
  EXPECT_EQ(lastField("Verify", "mobile"), kZhang);
  advance(1000);
  // One second after the code's answer, the countdown caption uses this screen's "%d 秒" format.
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "89 秒");
}

TEST_F(ResetTest, ChecksAndFieldLimits) {
  auto* vc = openFromLogin();
  ASSERT_TRUE(vc);
  // The code field keeps at most 6 characters, and the password field drops "-" like the change
  // screen's fields.
  type(vc->verifyFeild, "1234567");
  EXPECT_EQ(vc->verifyFeild->text(), "123456");
  type(vc->passwdFeild, "ab-c");
  EXPECT_EQ(vc->passwdFeild->text(), "abc");
  struct Case {
    const char* code;
    const char* pw;
    const char* toast;
  } cases[] = {{"", sandbox::kPassword, "请输入验证码"},
               {"123456", "abc12", "请输入6-16位数字，字母或者下划线"},
               {"123456", "", "请输入6-16位数字，字母或者下划线"}};
  for (const auto& c : cases) {
    vc->verifyFeild->setText(QString::fromLatin1(c.code));
    vc->passwdFeild->setText(QString::fromLatin1(c.pw));
    tap(vc->surebtn);
    EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast))) << c.code << "/" << c.pw;
    // Advances the clock between rounds so that each round's toast is checked on its own.
    advance(2100);
  }
  // None of the failing cases reached the server.
  EXPECT_EQ(server().countFor("PasswordReset"), 0);
}

// Unlike the change screen, the reset is sent even with the network status at 0. Its first attempt
// is dropped, which shows the retry panel.
TEST_F(ResetTest, SendsWithoutANetworkTestAndRetriesFromThePanel) {
  QPointer<QZRestLogpasswdViewController> vc = openFromLogin();
  ASSERT_TRUE(vc);
  Reachability::forceStatus(0);
  server().dropConnection("PasswordReset", 1);
  vc->verifyFeild->setText("123456");
  vc->passwdFeild->setText("newpass_2");
  tap(vc->surebtn);
  ASSERT_TRUE(waitForRequests("PasswordReset"));
  ASSERT_TRUE(vc->requestErrorView);
  tap(vc->requestErrorView);
  // Gives the panel's retry time to send before the wait for the second request.
  advance(100);
  ASSERT_TRUE(waitForRequests("PasswordReset", 2));
  EXPECT_EQ(lastField("PasswordReset", "mobile"), kZhang);
  // The retry carries the same code, and the new password as an MD5 digest.
  EXPECT_EQ(lastField("PasswordReset", "randcode"), "123456");
  EXPECT_EQ(lastField("PasswordReset", "newpassword"), GloablConfig::md5("newpass_2"));
  // The success takes the screen away; while it lasts, the panel is gone.
  EXPECT_TRUE(!vc || !vc->requestErrorView);
  EXPECT_TRUE(toasts().contains("登录密码重置成功"));
  // After the reset, the login screen is on top again.
  EXPECT_TRUE(showing("QZLoginViewController"));
}

// ---------------------------------------------------------------- settings

TEST_F(SettingsTest, SettingsShowTheAboutAnswerAndCallTheHotline) {
  // The settings screen asks for About on load, and its answer fills the version and hotline
  // labels.
  auto* vc = pushOnMyAccount<QZSetViewController>();
  ASSERT_TRUE(waitForRequests("About"));
  EXPECT_EQ(vc->banbenlabel->text(), "1.0.0");
  EXPECT_EQ(vc->phonelabel->text(), "400-820-1234");
  EXPECT_FALSE(vc->corvelweblabel->text().isEmpty());
  struct Case {
    const char* hotline;
    const char* dialled;  // nullptr: no call
  } cases[] = {{"400-820-1234", "4008201234"}, {"tel 95.588", "95588"}, {"12", nullptr}, {"a-b.", nullptr}};
  for (const auto& c : cases) {
    Dialer::instance().clearRecord();
    vc->phonelabel->setText(QString::fromLatin1(c.hotline));
    // When the handler calls, it asks first, and button 1 of its alert confirms. When no alert
    // appears, nothing is dialled.
    vc->phoneBtnHandler();
    if (AlertView* a = topAlert()) a->clickButton(1);  // "呼叫"
    if (c.dialled)
      EXPECT_EQ(Dialer::instance().dialled(), QStringList{QString::fromLatin1(c.dialled)}) << c.hotline;
    else
      EXPECT_TRUE(Dialer::instance().dialled().isEmpty()) << c.hotline;
  }
}

TEST_F(SettingsTest, AboutFailuresShowTheAlertOrThePanel) {
  // The first About answer is refused with code 1. Its message goes to an alert and the version
  // label stays empty.
  server().failWith("About", 1, "服务维护中", 1);
  auto* vc = pushOnMyAccount<QZSetViewController>();
  ASSERT_TRUE(waitForRequests("About"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "服务维护中");
  EXPECT_EQ(vc->banbenlabel->text(), "");
  topAlert()->clickButton(0);
  // Only the next About request is dropped, which is the one the about screen makes on load.
  server().dropConnection("About", 1);
  auto* about = new QZAboutViewController;
  stack()->pushViewController(about, false);
  ASSERT_TRUE(waitForRequests("About", 2));
  ASSERT_TRUE(about->requestErrorView);
  about->introduce();  // nothing before a good answer
  // With no good answer yet, introduce pushes nothing.
  EXPECT_EQ(stack()->topViewController(), about);
  tap(about->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("About", 3));
  // The panel's tap resends, and the third answer fills the about screen.
  EXPECT_EQ(about->banbenlabel->text(), "1.0.0");
}

TEST_F(SettingsTest, LogoutAsksThenLeavesTheTabBarOnItsFirstTab) {
  cachePages();
  auto* vc = pushOnMyAccount<QZSetViewController>();
  ASSERT_TRUE(waitForRequests("About"));
  // The answer handled (its overlay gone), the logout button takes the tap.
  ASSERT_TRUE(waitUntil([vc] {
    // A request counts as pending only while it is started and neither finished nor cancelled.
    // Null entries are skipped.
    for (const auto& r : vc->arrayRequest)
      if (r && r->isStarted() && !r->isFinished() && !r->isCancelled()) return false;
    return true;
  }));
  tap(vc->quitButton);
  // The confirmation's buttons are looked up in the screen's view. Cancel keeps the customer
  // logged in.
  ASSERT_TRUE(findButton(vc->view(), "确定"));
  tap(findButton(vc->view(), "取消"));
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
  tap(vc->quitButton);
  tap(findButton(vc->view(), "确定"));
  // Lets the logout's transition finish before the state is checked.
  advance(600);
  expectLoggedOut();
  EXPECT_EQ(window().rootViewController(), delegate().tabbar);
  // A logout keeps the stored gesture pattern along with the number.
  EXPECT_EQ(store().value("GESTUREPWD").toString(), "0,1,2,5,8");
}

// For each way of logging out, tabs 1 and 0 are first given customer screens. Afterwards every
// tab's stack must be back to a single screen. Reopening the booking tab must ask for a login
// without fetching the previous customer's applications again.
TEST_F(SettingsTest, EveryLogoutLeavesNoScreenOfTheCustomerOnAnyTab) {
  struct Case {
    const char* name;
    std::function<void()> logOut;  // from a screen pushed on the my-account tab
  } cases[] = {
      {"settings",
       [&] {
         // logIn is false because the loop has already logged in for this round.
         auto* vc = pushOnMyAccount<QZSetViewController>(nullptr, false);
         ASSERT_TRUE(settled(vc));  // the About answer's overlay gone
         tap(vc->quitButton);
         tap(findButton(vc->view(), "确定"));
       }},
      {"login-password change",
       [&] {
         auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>(nullptr, false);
         type(vc->oldpassword, sandbox::kPassword);
         type(vc->newpassword, "newpass_1");
         tap(vc->surebtn);
         ASSERT_TRUE(waitForRequests("PasswordChange"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the server state so each round starts from the same server state, whatever the
    // previous round changed.
    server().resetState();
    logInOnTheTabBar();
    // My applications on the booking tab, the bills list on the home tab.
    delegate().tabbar->tapItem(1);
    Scheduler::instance().runDue();
    stack(1)->pushViewController(new QZMyapplyViewController, false);
    // The applications request shows that the booking-tab screen loaded for the logged-in
    // customer.
    ASSERT_TRUE(waitForRequests("MeApply"));
    delegate().tabbar->tapItem(0);
    stack(0)->pushViewController(screens::create("QZNewMybillViewController"), false);
    cachePages();
    c.logOut();
    advance(600);
    EXPECT_EQ(customer_pages::cached(), "");
    for (int tab = 0; tab < 3; ++tab) EXPECT_EQ(stack(tab)->viewControllers().size(), 1) << "tab " << tab;
    // Back on the tab bar, the booking tab asks for a login again and nothing
    // of the previous customer is asked for.
    window().setRootViewController(delegate().tabbar);
    // The count taken before tapping is compared after the login screen settles, so no new
    // applications request may be sent.
    const int applications = server().countFor("MeApply");
    delegate().tabbar->tapItem(1);
    ASSERT_TRUE(waitUntil([&] { return showing("QZRegisterAndloginViewController"); }));
    // Lets pending work run before the request count is compared.
    settle();
    EXPECT_EQ(server().countFor("MeApply"), applications);
  }
}

// ---------------------------------------------------------------- safety settings

TEST_F(SettingsTest, GestureSwitch) {
  auto* vc = pushOnMyAccount<QZSafesetViewController>();
  // The switch starts on because the store has isGesture "1".
  EXPECT_TRUE(vc->MySwitch->isOn());
  // Turning the switch off writes isGesture "0", removes the pattern and pushes no screen.
  vc->MySwitch->customerToggle();
  EXPECT_EQ(store().value("isGesture").toString(), "0");
  EXPECT_FALSE(store().contains("GESTUREPWD"));
  EXPECT_EQ(stack()->topViewController(), vc);
  // Turning it on again pushes the gesture screen, marked both for setting a pattern and as opened
  // from the switch.
  vc->MySwitch->customerToggle();
  auto* gesture = dynamic_cast<QZGesturePWViewController*>(stack()->topViewController());
  ASSERT_TRUE(gesture);
  EXPECT_TRUE(gesture->isset);
  EXPECT_TRUE(gesture->isfromSwitch);
  // A new safety screen reads the stored switch.
  stack()->popToViewController(vc, false);
  auto* again = new QZSafesetViewController;
  stack()->pushViewController(again, false);
  EXPECT_FALSE(again->MySwitch->isOn());
}

// Turning the switch off turns the gesture login off and forgets the pattern
// in one save: a kill after it can't leave the pattern asked for at the next
// launch while the safety settings show the switch off.
TEST_F(SettingsTest, GestureSwitchOffIsOneSave) {
  auto* vc = pushOnMyAccount<QZSafesetViewController>();
  // A copy of the store, giving the file path, store id and model name needed to read each save
  // before it is renamed into place.
  const ConfigStore kept = GloablConfig::shared()->store();
  QList<QVariantMap> saves;  // the store as each save renames it into place
  // Called before every rename. Renames to other files always go ahead. Each save to the store
  // file is read from its temporary file, and returning false blocks the rename, as though the
  // program had been killed.
  filecalls::setBeforeRename([&](const QString& from, const QString& to) {
    if (to != kept.filePath()) return true;
    saves << ConfigStore(from, kept.storeId(), kept.modelName()).getConfigDic();
    return saves.size() == 1;  // the program is killed after its first save
  });
  vc->MySwitch->customerToggle();
  filecalls::setBeforeRename(nullptr);
  // Exactly one save happened, so the flag and the removal of the pattern went into the same
  // write.
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(saves[0].value("isGesture").toString(), "0");
  EXPECT_FALSE(saves[0].contains("GESTUREPWD"));
  EXPECT_EQ(store(), saves[0]);

  // The next launch: straight to the tab bar, logged in, the switch off.
  UserDefaults::standard().setBool("firstLaunch", true);  // the guide pages were seen
  // Drops the shared configuration so that launch reads everything from disk, as on a new start.
  GloablConfig::resetShared();
  launch();
  ASSERT_TRUE(qobject_cast<TabBarController*>(window().rootViewController()));
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
  // logIn is false because the relaunch itself restored the login.
  auto* again = pushOnMyAccount<QZSafesetViewController>(nullptr, false);
  EXPECT_FALSE(again->MySwitch->isOn());
}

TEST_F(SettingsTest, TradePasswordRowFollowsBuyable) {
  auto* vc = pushOnMyAccount<QZSafesetViewController>();
  // A copy of the store that each case edits and writes back before calling resetbtn.
  QVariantMap s = store();
  struct Case {
    const char* buyable;
    const char* opens;  // nullptr: nothing
  } cases[] = {{"1", "QZRestpasswordViewController"}, {"", nullptr}, {"2", nullptr}};
  for (const auto& c : cases) {
    s.insert("buyable", QString::fromLatin1(c.buyable));
    setStore(s);
    vc->resetbtn();
    if (c.opens) {
      EXPECT_TRUE(showing(c.opens));
      stack()->popToViewController(vc, false);
    } else {
      EXPECT_EQ(stack()->topViewController(), vc) << c.buyable;
      EXPECT_FALSE(vc->myAlertView);
    }
  }
  // buyable "0" shows an alert whose "去设置" button opens the set-password screen with fromWhere "3"
  // and clears myAlertView.
  s.insert("buyable", "0");
  setStore(s);
  vc->resetbtn();
  ASSERT_TRUE(findButton(vc->view(), "去设置"));
  tap(findButton(vc->view(), "去设置"));
  auto* set = dynamic_cast<QZPasswordViewController*>(stack()->topViewController());
  ASSERT_TRUE(set);
  EXPECT_EQ(set->fromWhere, "3");
  EXPECT_FALSE(vc->myAlertView);
}

TEST_F(SettingsTest, AboutLinksOpenThePagesAndTheHotlineDoesNothing) {
  auto* vc = pushOnMyAccount<QZAboutViewController>();
  ASSERT_TRUE(waitForRequests("About"));
  Dialer::instance().clearRecord();
  // On the about screen the hotline handler raises no alert, unlike the one on the settings
  // screen.
  vc->phonebtn();
  EXPECT_FALSE(topAlert());
  vc->introduce();
  auto* page = dynamic_cast<QZWebViewController*>(stack()->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->taitle, "Corvel介绍");
  // The introduce page's URL ends with the company page path, and its title is set on the web
  // screen.
  EXPECT_TRUE(page->Url.endsWith("/pages/company.html"));
  stack()->popToViewController(vc, false);
  vc->weixin_();
  page = dynamic_cast<QZWebViewController*>(stack()->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->taitle, "关注微信平台");
}
