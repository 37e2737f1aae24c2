// The trade password: setting it on two stacked screens (the invisible field,
// the dots, the confirmation, the pop to the opener, "name" before the pop) and
// resetting it with an SMS code.
#include <QClipboard>
#include <QGuiApplication>

#include "account/passwords/QZPasswordViewController.h"
#include "account/passwords/QZRestpasswordViewController.h"
#include "components/SmsCodeButton.h"
#include "core/HintView.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/Reachability.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// SetUp logs in as kNoTrade, so the set tests start with no trade password; the refusal test and
// most reset tests switch to kWithTrade, for which the sandbox refuses a second set.
const QString kNoTrade = QString(sandbox::kWangMobile);     // a sandbox customer without a trade password
const QString kWithTrade = QString(sandbox::kZhangMobile);  // one with a trade password

// Expected newpassword fields are compared with this digest, so the tests check that the request
// carries the digest of the typed digits and not the digits themselves.
QString md5(const QString& s) { return GloablConfig::md5(s); }

}  // namespace

// Every test starts logged in as kNoTrade; nav is assigned only by openSet or openReset, so top()
// and the stack checks need one of them to have run first.
class TradePasswordTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    login(kNoTrade);
  }
  // The session is written twice: to the store and to config(), which the booking reads. buyable
  // starts at "0", so the success cases can see the set write "1" and the reset test can see it
  // left alone.
  void login(const QString& mobile) {
    setStore({{"isLogin", "1"}, {"username", mobile}, {"userId", server().userIdOf(mobile)}, {"buyable", "0"}});
    // The session as the launch reads it from the store (the booking checks it).
    config().isLogin = true;
    config().userId = server().userIdOf(mobile);
  }

  // A stack of named screens with the set screen on top.
  QZPasswordViewController* openSet(const QString& fromWhere, const QStringList& below = {"QZHomeViewController"}) {
    QList<ViewController*> list;
    for (const QString& name : below) list << stackScreen(name);
    auto* set = qobject_cast<QZPasswordViewController*>(screens::create("QZPasswordViewController"));
    set->fromWhere = fromWhere;
    nav = showInStack(list.takeFirst());
    for (auto* vc : list) nav->pushViewController(vc, false);
    nav->pushViewController(set, true);
    return set;
  }
  // qobject_cast gives null when the top screen is not a password screen, for example after the
  // pop to the opener.
  QZPasswordViewController* top() { return qobject_cast<QZPasswordViewController*>(nav->topViewController()); }

  NavigationController* nav = nullptr;
};

// Keystrokes go to the invisible field, and the dot images show how many characters it holds.
// After resignFirstResponder the first "7" is lost; the tap on entryBox gives the keyboard back,
// so the second "7" lands.
TEST_F(TradePasswordTest, TheInvisibleFieldHoldsTheKeyboardAndDrawsADotPerCharacter) {
  auto* set = openSet("3");
  EXPECT_EQ(set->titleLabel->text(), "设置交易密码");
  ASSERT_TRUE(set->passwordFeild);
  EXPECT_TRUE(set->passwordFeild->isInvisibleInput());
  EXPECT_TRUE(set->passwordFeild->isFirstResponder());
  EXPECT_EQ(set->shownDotCount(), 0);
  // "135" leaves three dots: image1 through image3 show and iamge4 stays hidden. The backspace
  // below drops one, leaving "13" and two dots.
  keys("135");
  EXPECT_EQ(set->passwordFeild->text(), "135");
  EXPECT_EQ(set->shownDotCount(), 3);
  // Only the first three dots show.
  EXPECT_FALSE(set->image1->isHidden());
  EXPECT_FALSE(set->image3->isHidden());
  EXPECT_TRUE(set->iamge4->isHidden());
  backspace();
  EXPECT_EQ(set->shownDotCount(), 2);

  // With the keyboard gone, a tap on the entry box gives it back.
  set->passwordFeild->resignFirstResponder();
  keys("7");
  EXPECT_EQ(set->passwordFeild->text(), "13");
  tap(set->entryBox);
  EXPECT_TRUE(set->passwordFeild->isFirstResponder());
  keys("7");
  EXPECT_EQ(set->passwordFeild->text(), "137");
}

// Five digits keep the first screen on top. The sixth pushes a second QZPasswordViewController
// that has isRepetition set, holds the first entry in password and keeps the same fromWhere.
TEST_F(TradePasswordTest, SixCharactersPushTheConfirmingScreenAndBackEmptiesTheFirst) {
  auto* first = openSet("3");
  keys("13579");
  EXPECT_EQ(top(), first);
  keys("0");
  auto* confirm = top();
  ASSERT_NE(confirm, first);
  EXPECT_TRUE(confirm->isRepetition);
  EXPECT_EQ(confirm->password, "135790");
  EXPECT_EQ(confirm->fromWhere, "3");
  EXPECT_EQ(confirm->titleLabel->text(), "重复交易密码");
  EXPECT_TRUE(confirm->passwordFeild->isFirstResponder());
  EXPECT_EQ(confirm->shownDotCount(), 0);

  // Going back from the confirming screen clears the first screen's text and dots and hands it the
  // keyboard, so both entries are typed again.
  confirm->leftButton->tap();
  EXPECT_EQ(top(), first);
  EXPECT_EQ(first->passwordFeild->text(), "");
  EXPECT_EQ(first->shownDotCount(), 0);
  EXPECT_TRUE(first->passwordFeild->isFirstResponder());
}

// A paste is refused as a whole rather than cut short. "12" followed by "34567" would make seven
// characters, so the text stays "12". "3456" makes exactly six, and that pushes the confirming
// screen.
TEST_F(TradePasswordTest, LengthIsHeldToSixForTypingAndPastes) {
  auto* set = openSet("3");
  paste("1234567");  // seven at once: refused as a whole
  EXPECT_EQ(set->passwordFeild->text(), "");
  EXPECT_EQ(top(), set);
  paste("12");
  paste("34567");  // would make seven
  EXPECT_EQ(set->passwordFeild->text(), "12");
  paste("3456");
  auto* confirm = top();
  ASSERT_NE(confirm, set);
  EXPECT_EQ(confirm->password, "123456");

  // On the confirming screen a mismatch leaves six; a seventh is refused.
  keys("123450");
  EXPECT_EQ(confirm->passwordFeild->text(), "123450");
  keys("9");
  EXPECT_EQ(confirm->passwordFeild->text(), "123450");
  EXPECT_EQ(confirm->shownDotCount(), 6);
  // The filter itself: a change at index 6 is refused.
  EXPECT_FALSE(confirm->textField_shouldChangeCharactersInRange_replacementString(confirm->passwordFeild, 6, 0, ""));
}

TEST_F(TradePasswordTest, OnlyDigitsAreTakenTypedOrPasted) {
  auto* set = openSet("3");
  // Typed letters and spaces are dropped one by one. A paste with any non-digit, such as "3x" or
  // the full-width digit, adds nothing, so only "12" remains.
  keys("1a2 ");
  paste("3x");
  paste("３");  // a full-width digit is no digit here
  EXPECT_EQ(set->passwordFeild->text(), "12");
  EXPECT_EQ(set->shownDotCount(), 2);
  paste("3456");
  auto* confirm = top();
  ASSERT_NE(confirm, set);
  EXPECT_EQ(confirm->password, "123456");
  keys("12345b");
  EXPECT_EQ(confirm->passwordFeild->text(), "12345");
}

// The mismatch shows the toast and sends nothing, and the entry stays editable. Changing the last
// digit so the entries match sends BuyPasswordSet with the customer's mobile and the digest of the
// first entry, and the sandbox stores that digest.
TEST_F(TradePasswordTest, MismatchToastsAndSendsNothingUntilCorrected) {
  openSet("3", {"QZSafesetViewController"});
  keys("246801");
  auto* confirm = top();
  keys("246802");
  EXPECT_TRUE(toasts().contains("两次输入不一致，请重新输入"));
  // settle lets any pending request go out before the count, so a count of zero means none was
  // sent.
  settle();
  EXPECT_EQ(server().countFor("BuyPasswordSet"), 0);
  EXPECT_EQ(confirm->passwordFeild->text(), "246802");
  EXPECT_EQ(confirm->shownDotCount(), 6);
  backspace();
  EXPECT_EQ(confirm->shownDotCount(), 5);
  keys("1");
  ASSERT_TRUE(waitForRequests("BuyPasswordSet"));
  EXPECT_EQ(lastField("BuyPasswordSet", "mobile"), kNoTrade);
  EXPECT_EQ(lastField("BuyPasswordSet", "newpassword"), md5("246801"));
  EXPECT_EQ(server().tradePasswordMd5Of(kNoTrade), md5("246801"));
}

// landsAt indexes the stack captured before typing, which is below plus the set screen. A success
// pops to stack[landsAt] and cuts the stack to landsAt+1 screens. For example "withholding" with
// fromWhere "2" lands on index 0, QZRecordbankViewController. With two QZSafesetViewController
// screens the pop reaches the first one. With no opener on the stack, or fromWhere "" or "4", the
// confirming screen stays on top, but buyable is still written.
TEST_F(TradePasswordTest, SuccessStoresBuyableAndReturnsToTheOpenerNamedByFromWhere) {
  struct Case {
    const char* name;
    const char* fromWhere;
    QStringList below;
    int landsAt;  // index in `below`; -1: stays on the confirming screen
  } cases[] = {
      {"booking", "0", {"QZHomeViewController", "QZZaqorderViewController", "QZOtherViewController"}, 1},
      {"online repayment", "1", {"QZBillViewController", "QZOnlinebackViewController"}, 1},
      {"withholding", "2", {"QZRecordbankViewController", "QZOtherViewController"}, 0},
      {"safety settings", "3", {"QZSettingViewController", "QZSafesetViewController"}, 1},
      {"first of two from the root", "3", {"QZSafesetViewController", "QZSafesetViewController"}, 0},
      {"opener not on the stack", "1", {"QZHomeViewController", "QZZaqorderViewController"}, -1},
      {"no fromWhere", "", {"QZSafesetViewController"}, -1},
      {"unknown value", "4", {"QZSafesetViewController"}, -1},
  };
  for (const auto& c : cases) {
    // The sandbox state and the login are reset for each case, so kNoTrade has no trade password
    // again and buyable is back to "0".
    server().resetState();
    login(kNoTrade);
    openSet(c.fromWhere, c.below);
    const QList<ViewController*> stack = nav->viewControllers();
    keys("112233");
    auto* confirm = top();
    keys("112233");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("交易设置密码成功"); })) << c.name;
    // The success toast carries no picture, unlike the reset's "pop_r01".
    EXPECT_EQ(toastPicture("交易设置密码成功"), "") << c.name;
    EXPECT_EQ(store().value("buyable").toString(), "1") << c.name;
    if (c.landsAt < 0) {
      EXPECT_EQ(nav->topViewController(), confirm) << c.name;
    } else {
      EXPECT_EQ(nav->topViewController(), stack[c.landsAt]) << c.name;
      EXPECT_EQ(nav->viewControllers().size(), c.landsAt + 1) << c.name;
    }
    // The clock moves past this case's toast, so the next case's toast check sees only its own
    // toast.
    advance(2100);
  }
}

// The observer records, at the moment "name" is posted, whether the poster is still in the stack.
// The test requires exactly one post, made by the confirming screen while it is still on the
// stack. After that, only QZZaqorderViewController remains.
TEST_F(TradePasswordTest, NameIsPostedWhileTheSetScreenIsStillOnTheStack) {
  openSet("0", {"QZZaqorderViewController"});
  QObject observer;
  QList<bool> stillOnStack;
  QObject* sender = nullptr;
  NotificationCenter::defaultCenter().addObserver(&observer, "name", [&](const Notification& n) {
    sender = n.object;
    stillOnStack << nav->viewControllers().contains(qobject_cast<ViewController*>(n.object));
  });
  keys("908070");
  auto* confirm = top();
  keys("908070");
  ASSERT_TRUE(waitForRequests("BuyPasswordSet"));
  ASSERT_EQ(stillOnStack.size(), 1);
  EXPECT_TRUE(stillOnStack[0]);
  EXPECT_EQ(sender, confirm);
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(TradePasswordTest, ServerRefusalAndTransportFailure) {
  // The refusal shows the server message in an alert, keeps the confirming screen and leaves
  // buyable at "0".
  login(kWithTrade);  // the sandbox refuses a second trade password
  openSet("3", {"QZSafesetViewController"});
  keys("121212");
  auto* confirm = top();
  keys("121212");
  ASSERT_TRUE(waitForRequests("BuyPasswordSet"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "交易密码已设置");
  EXPECT_EQ(top(), confirm);
  EXPECT_EQ(store().value("buyable").toString(), "0");
  topAlert()->clickButton(0);

  // A broken connection shows the panel; its tap sends the same request again.
  login(kNoTrade);
  server().dropConnection("BuyPasswordSet", 1);
  confirm->request_BuyPasswordSet();
  ASSERT_TRUE(waitForRequests("BuyPasswordSet", 2));
  ASSERT_TRUE(waitUntil([&] { return confirm->requestErrorView; }));
  tap(confirm->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("BuyPasswordSet", 3));
  EXPECT_EQ(lastField("BuyPasswordSet", "newpassword"), md5("121212"));
  EXPECT_EQ(nav->viewControllers().size(), 1);  // back on the safety settings
}

// ---------------------------------------------------------------- reset

class TradeResetTest : public TradePasswordTest {
 protected:
  // Each call builds a fresh stack with QZSafesetViewController at the root and replaces nav, so
  // every loop case starts on its own stack.
  QZRestpasswordViewController* openReset() {
    auto* vc = qobject_cast<QZRestpasswordViewController*>(screens::create("QZRestpasswordViewController"));
    nav = showInStack(screens::create("QZSafesetViewController"));
    nav->pushViewController(vc, true);
    return vc;
  }
};

// The rejection cases check, in turn, the network, an empty code, and a password that is not six
// digits (empty, five or seven). The first case has valid fields, so the network is tested before
// anything else. None of the cases sends BuyPasswordReset.
TEST_F(TradeResetTest, ChecksInOrderSendNothing) {
  login(kWithTrade);
  struct Case {
    bool network;
    const char* code;
    const char* password;
    const char* toast;
  } cases[] = {
      {false, "123456", "654321", "请连接网络"},
      {true, "", "654321", "请输入验证码"},
      {true, "123456", "", "请输入6位数字交易密码"},
      {true, "123456", "65432", "请输入6位数字交易密码"},
      {true, "123456", "6543210", "请输入6位数字交易密码"},
  };
  for (const auto& c : cases) {
    auto* vc = openReset();
    // The phone label shows the logged-in number, which is also the number the SMS code goes to.
    EXPECT_EQ(vc->phonelabel->text(), kWithTrade);
    Reachability::forceStatus(c.network ? 2 : 0);
    vc->vifyField->setText(c.code);
    vc->passwordField->setText(c.password);
    tap(vc->sureButton);
    EXPECT_TRUE(toasts().contains(c.toast)) << c.toast << " / " << toasts().join(",").toStdString();
    advance(2100);
  }
  // The network is forced back on before settling, so the zero count reflects only the checks.
  Reachability::forceStatus(2);
  settle();
  EXPECT_EQ(server().countFor("BuyPasswordReset"), 0);
}

// The code request goes to the stored number with bstype SMS_CZJYMM, and the button counts down
// from "90 秒". The code field takes six characters. The password stays secure until hidbtnButton
// is tapped. The reset posts "name" once from the reset screen, shows its toast with the picture
// "pop_r01", pops one level and does not touch buyable.
TEST_F(TradeResetTest, CodeToTheStoredNumberThenResetPostsNameAndPopsOneLevel) {
  login(kWithTrade);
  auto* vc = openReset();
  EXPECT_EQ(vc->titleLabel->text(), "重置交易密码");
  tap(vc->verifyBtn);
  ASSERT_TRUE(waitForRequests("Verify"));
  EXPECT_EQ(lastField("Verify", "mobile"), kWithTrade);
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_CZJYMM");
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "90 秒");
  advance(1000);
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "89 秒后重试");

  // type sends the characters one at a time, so the seventh is refused and "123456" remains. The
  // sandbox accepts that code and refuses "111111".
  type(vc->vifyField, "1234567");  // the seventh is refused
  EXPECT_EQ(vc->vifyField->text(), "123456");
  type(vc->passwordField, "654321");
  EXPECT_TRUE(vc->passwordField->isSecureTextEntry());
  tap(vc->hidbtnButton);
  EXPECT_FALSE(vc->passwordField->isSecureTextEntry());

  QObject observer;
  int posted = 0;
  NotificationCenter::defaultCenter().addObserver(&observer, "name", [&](const Notification& n) {
    ++posted;
    EXPECT_EQ(n.object, vc);
  });
  tap(vc->sureButton);
  ASSERT_TRUE(waitForRequests("BuyPasswordReset"));
  EXPECT_EQ(lastField("BuyPasswordReset", "mobile"), kWithTrade);
  EXPECT_EQ(lastField("BuyPasswordReset", "randcode"), "123456");
  EXPECT_EQ(lastField("BuyPasswordReset", "newpassword"), md5("654321"));
  EXPECT_EQ(server().tradePasswordMd5Of(kWithTrade), md5("654321"));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(toastPicture("重置成功"), "pop_r01");
  EXPECT_EQ(nav->viewControllers().size(), 1);
  EXPECT_EQ(store().value("buyable").toString(), "0");  // not written by the reset
}

// Typed characters are filtered one by one: "65a4-32 1" becomes "654321". customerPaste returns
// false and changes nothing when any character is a non-digit. customerPaste and customerBackspace
// return true when they change the text.
TEST_F(TradeResetTest, TheNewPasswordTakesDigitsOnlyTypedOrPasted) {
  login(kWithTrade);
  auto* vc = openReset();
  type(vc->passwordField, "65a4-32 1");
  EXPECT_EQ(vc->passwordField->text(), "654321");
  vc->passwordField->clear();
  EXPECT_FALSE(vc->passwordField->customerPaste("12345x"));
  EXPECT_TRUE(vc->passwordField->customerPaste("123"));
  EXPECT_EQ(vc->passwordField->text(), "123");
  EXPECT_TRUE(vc->passwordField->customerBackspace());
  EXPECT_EQ(vc->passwordField->text(), "12");
}

// A refused code shows the server message and keeps both the screen and the typed password.
TEST_F(TradeResetTest, RefusedCodeShowsTheServerMessageAndStays) {
  login(kWithTrade);
  auto* vc = openReset();
  type(vc->vifyField, "111111");
  type(vc->passwordField, "654321");
  tap(vc->sureButton);
  ASSERT_TRUE(waitForRequests("BuyPasswordReset"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "验证码错误");
  EXPECT_EQ(nav->topViewController(), vc);
  EXPECT_EQ(vc->passwordField->text(), "654321");
}

// Only the first send is broken, so the panel appears. The tapped retry gets an answer, even
// though it is a refusal, and that answer removes the panel before the alert is shown.
TEST_F(TradeResetTest, AnAnswerToTheRetryRemovesThePanel) {
  login(kWithTrade);
  auto* vc = openReset();
  type(vc->vifyField, "111111");  // a wrong code: refused
  type(vc->passwordField, "654321");
  server().dropConnection("BuyPasswordReset", 1);
  tap(vc->sureButton);
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView; }));
  tap(vc->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("BuyPasswordReset", 2));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "验证码错误");
  EXPECT_FALSE(vc->requestErrorView);
  topAlert()->clickButton(0);
  EXPECT_EQ(vc->passwordField->text(), "654321");
}

// The older reset screen draws only its bar; back returns to the opener.
TEST_F(TradeResetTest, OlderResetScreenIsOnlyABarWithBack) {
  // Built through the factory, the older screen has only its title bar and no TextField. Back pops
  // to the single root, and neither Verify nor BuyPasswordReset is ever sent.
  auto* older = screens::create("QZResettradecodeViewController");
  ASSERT_TRUE(screens::isOfClass(older, "QZResettradecodeViewController"));
  nav = showInStack(screens::create("QZSafesetViewController"));
  nav->pushViewController(older, false);
  ASSERT_TRUE(older->titleLabel);
  EXPECT_EQ(older->titleLabel->text(), "重置交易密码");
  EXPECT_TRUE(older->view()->findChildren<TextField*>().isEmpty());
  tap(older->leftButton);
  EXPECT_EQ(nav->viewControllers().size(), 1);
  settle();
  EXPECT_EQ(server().countFor("Verify") + server().countFor("BuyPasswordReset"), 0);
}
