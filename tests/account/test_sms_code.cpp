// The SMS code button: the request, the 90-second countdown on the one clock,
// failures, and the rules that keep one request and one countdown per screen.
#include "components/SmsCodeButton.h"
#include "core/BaseViewController.h"
#include "platform/network/Reachability.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {

// A plain screen with one code button and a number field.
class CodeScreen : public BaseViewController {
 public:
  // Keeps the config until viewDidLoad builds the button from it.
  explicit CodeScreen(SmsCodeButton::Config c) : m_config(std::move(c)) {}
  SmsCodeButton* sms = nullptr;
  TextField* field = nullptr;

 protected:
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("验证"), QStringLiteral("Back---Icon"),
                                                 QStringLiteral("Back---Icon"));
    field = new TextField(QRectF(15, 80, 180, 40), view());
    // When the config gives no number provider, the number is read from the field's text each time
    // the button asks for it.
    if (!m_config.number) m_config.number = [this] { return field->text(); };
    // The button is built after the field so that the number lambda has a field to read.
    sms = new SmsCodeButton(this, m_config, view(), QRectF(200, 80, 105, 40));
  }

 private:
  SmsCodeButton::Config m_config;
};

// A config whose number is always the sandbox customer's mobile. bstype defaults to SMS_REG.
SmsCodeButton::Config fixedNumber(const QString& bstype = QStringLiteral("SMS_REG")) {
  SmsCodeButton::Config c;
  c.bstype = bstype;
  c.number = [] { return QString(sandbox::kZhangMobile); };
  return c;
}

// A variant with bstype SMS_DLSBJY, a grey button on sending, "获取" as the title after a failure,
// and no retry panel on a transport failure.
SmsCodeButton::Config deviceCheckVariant() {
  SmsCodeButton::Config c = fixedNumber(QStringLiteral("SMS_DLSBJY"));
  c.colours = SmsCodeButton::Colours::GreyOnSend;
  c.failureTitle = QStringLiteral("获取");
  c.panelOnTransportFailure = false;
  return c;
}

// Gives no number provider, so the screen's field supplies the number. An empty field gets this
// toast, and the keyboard is closed on the tap.
SmsCodeButton::Config contactPhoneVariant() {
  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_AMOBILE");
  c.closeKeyboard = true;
  c.emptyNumberToast = QStringLiteral("请输入新电话号码");
  c.colours = SmsCodeButton::Colours::GreyAndOrange;
  c.failureTitle = QStringLiteral("获取");
  c.panelOnTransportFailure = false;
  return c;
}

}  // namespace

class SmsCodeTest : public ScreenTest {
 protected:
  CodeScreen* open(SmsCodeButton::Config c) {
    // Each call replaces screen and nav with a new screen shown in its own stack.
    screen = new CodeScreen(std::move(c));
    nav = showInStack(screen);
    return screen;
  }
  Button* button() { return screen->sms->button(); }
  // Taps the button and waits for the answer.
  void send(int expectedCount = 1) {
    tap(button());
    ASSERT_TRUE(waitForRequests("Verify", expectedCount));
  }
  CodeScreen* screen = nullptr;
  NavigationController* nav = nullptr;
};

// For each caption format, the caption reads 90 right after the answer and one less each second.
// At 90 s it reads 0 and the button is still disabled. At 91 s the button is idle again, with
// timeremain back at 90.
TEST_F(SmsCodeTest, CountdownCaptionsOnTheClock) {
  struct Case {
    const char* format;
    const char* at89;
    const char* at0;
  } cases[] = {{"%d 秒后重试", "89 秒后重试", "0 秒后重试"}, {"%d 秒", "89 秒", "0 秒"}};
  for (const auto& c : cases) {
    // Clears the requests so the second format's counts start again at 1.
    server().clearRequests();
    SmsCodeButton::Config cfg = fixedNumber();
    cfg.runningFormat = QString::fromUtf8(c.format);
    open(cfg);
    EXPECT_EQ(button()->currentTitle(), "获取验证码");
    send();
    EXPECT_EQ(lastField("Verify", "mobile"), sandbox::kZhangMobile);
    EXPECT_EQ(lastField("Verify", "bstype"), "SMS_REG");
    // Right after the answer, both formats read "90 秒". The format shows only from the first tick
    // on.
    EXPECT_EQ(button()->currentTitle(), "90 秒") << c.format;
    EXPECT_FALSE(button()->isEnabled());
    advance(1000);
    EXPECT_EQ(button()->currentTitle(), QString::fromUtf8(c.at89));
    EXPECT_EQ(screen->sms->timeremain, 89);
    advance(89000);
    EXPECT_EQ(button()->currentTitle(), QString::fromUtf8(c.at0)) << "90 s after the answer";
    EXPECT_FALSE(button()->isEnabled());
    advance(1000);
    EXPECT_EQ(button()->currentTitle(), "获取验证码") << "91 s after the answer";
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(screen->sms->timeremain, 90);
    EXPECT_TRUE(screen->sms->isIdle());
    // The next tap asks again.
    send(2);
    EXPECT_EQ(button()->currentTitle(), "90 秒");
  }
}

TEST_F(SmsCodeTest, NoSecondRequestWhileOneIsUnderWayOrWhileCounting) {
  open(fixedNumber());
  // Holds the answer 300 ms, so the two direct calls below arrive while a request is under way.
  server().delayAnswer("Verify", 300);
  tap(button());
  screen->sms->request_Verify();  // e.g. a retry racing the tap
  screen->sms->request_Verify();
  EXPECT_TRUE(screen->sms->isRequesting());
  ASSERT_TRUE(waitUntil([&] { return screen->sms->isCounting(); }));
  settle();
  EXPECT_EQ(server().countFor("Verify"), 1);
  // While counting: the button is disabled and the send operation refuses.
  tap(button());
  screen->sms->request_Verify();
  advance(30000);
  screen->sms->request_Verify();
  settle();
  EXPECT_EQ(server().countFor("Verify"), 1);
  // 30 s into the countdown, 60 seconds remain.
  EXPECT_EQ(screen->sms->timeremain, 60);
}

// A refused answer alerts with its message, re-enables the button at once and never starts the
// countdown.
TEST_F(SmsCodeTest, FailureResultEnablesAtOnceAndShowsTheMessage) {
  open(fixedNumber());
  server().failWith("Verify", 1, "短信发送过于频繁", 1);
  send();
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->title(), "提示");
  EXPECT_EQ(topAlert()->message(), "短信发送过于频繁");
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_EQ(screen->sms->timeremain, 90);
  EXPECT_FALSE(screen->sms->isCounting());
  topAlert()->clickButton(0);
  send(2);  // a second tap asks again at once
  EXPECT_EQ(button()->currentTitle(), "90 秒");
}

// Arrival is set to Idle so opening sends nothing. After a dropped connection, each config's
// button shows its failure title. Only the registration config shows a panel, whose tap resends
// the same request.
TEST_F(SmsCodeTest, TransportFailureWithAndWithoutPanel) {
  struct Case {
    const char* name;
    SmsCodeButton::Config config;
    const char* title;
    bool panel;
  } cases[] = {{"registration", fixedNumber(), "获取验证码", true},
               {"device check", deviceCheckVariant(), "获取", false}};
  for (auto& c : cases) {
    server().clearRequests();
    server().clearOverrides();
    c.config.arrival = SmsCodeButton::Arrival::Idle;
    open(c.config);
    server().dropConnection("Verify", 1);
    send();
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); })) << c.name;
    EXPECT_EQ(button()->currentTitle(), QString::fromUtf8(c.title)) << c.name;
    EXPECT_EQ(screen->sms->timeremain, 90);
    EXPECT_EQ(bool(screen->requestErrorView), c.panel) << c.name;
    if (c.panel) {
      // The panel's tap sends the same request again; its answer removes the panel.
      tap(screen->requestErrorView);
      advance(100);
      ASSERT_TRUE(waitForRequests("Verify", 2));
      EXPECT_EQ(server().requestsFor("Verify").last().value("bstype"), "SMS_REG");
      EXPECT_EQ(button()->currentTitle(), "90 秒");
      EXPECT_FALSE(screen->requestErrorView);
    }
  }
}

TEST_F(SmsCodeTest, AnswerWithoutPanelLeavesAPanelShown) {
  open(deviceCheckVariant());
  // The screen's own panel, with an empty retry, is shown before the request. The panel stays up
  // after the successful answer.
  screen->showRequestErrIn_retry(screen->view(), [] {});
  screen->sms->request_Verify();  // the panel covers the button
  ASSERT_TRUE(waitForRequests("Verify", 1));
  EXPECT_TRUE(screen->requestErrorView);
  EXPECT_EQ(button()->currentTitle(), "90 秒");
}

// After 10 s, 80 seconds remain. Calling the error handler directly with a null request ends the
// countdown and resets it to 90.
TEST_F(SmsCodeTest, TransportFailureStopsARunningCountdown) {
  open(fixedNumber());
  send();
  advance(10000);
  ASSERT_EQ(screen->sms->timeremain, 80);
  // A failure reported while counting (the retry path) ends the countdown.
  screen->sms->request_Verify_Error(nullptr);
  EXPECT_FALSE(screen->sms->isCounting());
  EXPECT_EQ(screen->sms->timeremain, 90);
  advance(5000);
  EXPECT_EQ(button()->currentTitle(), "获取验证码");
  EXPECT_TRUE(button()->isEnabled());
}

// An answer that is not JSON returns the button to idle with no alert, and the next tap sends
// again.
TEST_F(SmsCodeTest, NonJsonAnswerReturnsToIdle) {
  open(fixedNumber());
  server().answerNonJson("Verify", 1);
  send();
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_FALSE(screen->sms->isCounting());
  EXPECT_TRUE(screen->sms->isIdle());
  EXPECT_FALSE(topAlert());
  send(2);
  EXPECT_EQ(button()->currentTitle(), "90 秒");
}

// Pushing another screen while the request is under way cancels it. The held answer never arrives,
// and on return the button is enabled and can send again.
TEST_F(SmsCodeTest, RequestCancelledByDisappearanceReturnsToIdle) {
  open(fixedNumber());
  server().delayAnswer("Verify", 300);
  tap(button());
  ASSERT_TRUE(waitUntil([&] { return server().countFor("Verify") == 1; }));
  ASSERT_TRUE(screen->sms->isRequesting());
  nav->pushViewController(new BaseViewController);
  EXPECT_FALSE(screen->sms->isRequesting());
  settleHeldAnswers();  // the late answer is never delivered
  nav->popViewControllerAnimated(false);
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_FALSE(screen->sms->isCounting());
  server().clearOverrides();
  send(2);
  EXPECT_EQ(button()->currentTitle(), "90 秒");
}

// The countdown runs on while another screen covers this one, so 91 s later the button is idle on
// return.
TEST_F(SmsCodeTest, CountdownKeepsRunningWhileTheScreenIsCovered) {
  open(fixedNumber());
  send();
  nav->pushViewController(new BaseViewController);
  advance(91000);
  nav->popViewControllerAnimated(false);
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_EQ(button()->currentTitle(), "获取验证码");
}

TEST_F(SmsCodeTest, ArrivalVariants) {
  SmsCodeButton::Config counting = fixedNumber();
  // This arrival mode counts down from opening without sending, and request_Verify is refused
  // throughout.
  counting.arrival = SmsCodeButton::Arrival::CountdownWithoutRequest;
  open(counting);
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_TRUE(screen->sms->isCounting());
  settle();
  EXPECT_EQ(server().countFor("Verify"), 0);
  screen->sms->request_Verify();  // no request before the first tick either
  advance(91000);
  EXPECT_EQ(server().countFor("Verify"), 0);
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_EQ(button()->currentTitle(), "获取验证码");

  SmsCodeButton::Config sending = deviceCheckVariant();
  // This arrival mode sends as soon as the screen opens, and the grey colour stays after the
  // countdown ends.
  sending.arrival = SmsCodeButton::Arrival::RequestAtOnce;
  open(sending);
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::grey());
  ASSERT_TRUE(waitForRequests("Verify", 1));
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_DLSBJY");
  EXPECT_EQ(button()->currentTitle(), "90 秒");
  advance(91000);
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::grey());  // never changed back
}

TEST_F(SmsCodeTest, PreChecks) {
  // Network test.
  SmsCodeButton::Config net = fixedNumber();
  // With the network test on, status 0 gives a toast and leaves the button enabled with nothing
  // sent.
  net.networkTest = true;
  open(net);
  Reachability::forceStatus(0);
  tap(button());
  EXPECT_TRUE(toasts().contains("请连接网络"));
  EXPECT_TRUE(button()->isEnabled());
  Reachability::forceStatus(2);
  send();

  // Empty number field, keyboard closed, no network test.
  server().clearRequests();
  open(contactPhoneVariant());
  screen->field->becomeFirstResponder();
  // The contact variant has no network test, so status 0 does not stop it. Only the empty number
  // does, until a number is typed.
  Reachability::forceStatus(0);
  tap(button());
  EXPECT_TRUE(toasts().contains("请输入新电话号码"));
  EXPECT_FALSE(screen->field->isFirstResponder());
  settle();
  EXPECT_EQ(server().countFor("Verify"), 0);
  screen->field->setText("13912345678");
  tap(button());
  ASSERT_TRUE(waitForRequests("Verify", 1));
  EXPECT_EQ(lastField("Verify", "mobile"), "13912345678");
}

// The button is orange while idle and after either kind of failure. It turns grey once counting
// starts and stays grey after the countdown ends.
TEST_F(SmsCodeTest, GreyAndOrangeColours) {
  open(contactPhoneVariant());
  screen->field->setText("13912345678");
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::orange());
  server().failWith("Verify", 1, "失败", 1);
  send();
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::orange());
  topAlert()->clickButton(0);
  server().dropConnection("Verify", 1);
  send(2);
  ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::orange());
  EXPECT_EQ(button()->currentTitle(), "获取");
  send(3);
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::grey());
  advance(91000);
  EXPECT_EQ(button()->backgroundColor(), SmsCodeButton::grey());  // unchanged when the countdown ends
  EXPECT_EQ(button()->currentTitle(), "获取验证码");
}
