// Registration: the countdown on arrival, the field filters, the small-screen
// shifts, the agreement tick box and link, the ordered checks, and a customer
// who registers and then logs in.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <functional>

#include "account/login/QZRegiserViewController.h"
#include "components/SmsCodeButton.h"
#include "core/HintView.h"
#include "core/MyRequest.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Settings.h"
#include "platform/network/HttpClient.h"
#include "platform/network/Reachability.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// A number that RegisterThenLogIn registers during the test; most tests here use it as the number
// being registered.
const QString kNewNumber = QStringLiteral("13612345678");
// An 18-character and a 15-character identity number that ChecksInOrder shows pass the screen's
// identity check.
const QString kValidId18 = QStringLiteral("110105198806054219");
const QString kValidId15 = QStringLiteral("110105880605421");

}  // namespace

class RegistrationTest : public ScreenTest {
 protected:
  // The stack's root is the phone-number entry screen and the register screen is pushed on it,
  // both made by class name through the screen factory. After a success pops back, one controller
  // remains. phoneNum is set before the push, so the screen has it when it appears.
  QZRegiserViewController* open(const QString& number = kNewNumber) {
    nav = showInStack(screens::create("QZRegisterAndloginViewController"));
    auto* vc = qobject_cast<QZRegiserViewController*>(screens::create("QZRegiserViewController"));
    vc->phoneNum = number;
    nav->pushViewController(vc, true);
    return vc;
  }
  void fill(QZRegiserViewController* vc, const QString& code, const QString& name, const QString& id,
            const QString& password) {
    vc->yanFeild->setText(code);
    vc->nameFeild->setText(name);
    vc->idcardFeild->setText(id);
    vc->passwordFeild->setText(password);
  }
  // Posts an interface from the test itself and answers its envelope.
  std::optional<Envelope> post(const QString& iface, const QList<QPair<QString, QString>>& fields) {
    auto* r = new MyRequest(MyRequest::interfaceUrl(iface));
    for (const auto& f : fields) r->addPostValue_forKey(f.second, f.first);
    std::optional<Envelope> answer;
    bool done = false;
    r->setDidFinishSelector([&](MyRequest* q) {
      answer = Envelope::read(q);
      done = true;
    });
    r->setDidFailSelector([&](MyRequest*) { done = true; });
    r->startAsynchronous();
    waitUntil([&] { return done; });
    r->deleteLater();
    return answer;
  }
  // Text committed by an input method (Chinese and other non-keyboard text).
  void commit(TextField* field, const QString& text) {
    if (!field->isFirstResponder()) field->becomeFirstResponder();
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(field, &e);
  }
  // Set by open(); tests inspect the stack through it after submitting.
  NavigationController* nav = nullptr;
};

TEST_F(RegistrationTest, ArrivalStartsTheCountdownWithoutARequest) {
  auto* vc = open();
  EXPECT_EQ(vc->titleLabel->text(), "注册");
  EXPECT_EQ(vc->phonelabel->text(), kNewNumber);
  // No field takes the keyboard by itself, also when the window is activated.
  window().activateWindow();
  settle();
  EXPECT_EQ(TextField::currentFirstResponder(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_FALSE(vc->verifyBtn->isEnabled());
  // Arrival starts a 90-second countdown without a request. After 1 s the title reads 89, and
  // after 91 s in all the button is enabled again with its default title.
  EXPECT_EQ(vc->timeremain(), 90);
  advance(1000);
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "89 秒后重试");
  advance(90000);
  EXPECT_TRUE(vc->verifyBtn->isEnabled());
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "获取验证码");
  settle();
  EXPECT_EQ(server().countFor("Verify"), 0);

  // Now a code can be asked for: the number given, the registration purpose.
  tap(vc->verifyBtn);
  ASSERT_TRUE(waitForRequests("Verify"));
  EXPECT_EQ(lastField("Verify", "mobile"), kNewNumber);
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_REG");
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "90 秒");
}

TEST_F(RegistrationTest, LayoutFollowsTheScreenWidth) {
  auto* vc = open();
  const double w = screen::width();
  // The content view starts 64 below the top and fills the rest. The submit button is 262 wide and
  // centred at w/2 - 131, e.g. x = 29 on a 320 screen. Verify and the hide button end 8 and 10
  // from the right edge.
  EXPECT_EQ(vc->conView->frame(), QRectF(0, 64, w, screen::height() - 64));
  for (View* row : {vc->row1.data(), vc->row2.data(), vc->row3.data()}) EXPECT_EQ(row->width(), w);
  EXPECT_EQ(vc->btnButton->frame(), QRectF(w / 2 - 131, vc->btnButton->frame().y(), 262, 44));
  EXPECT_EQ(vc->verifyBtn->frame().right(), w - 8);
  EXPECT_EQ(vc->hidbtnButton->frame().right(), w - 10);
}

TEST_F(RegistrationTest, FieldFilters) {
  auto* vc = open();
  struct Case {
    const char* inserted;
    bool accepted;
  } password[] = {{"abc", true},  {"XYZ_09", true}, {"_", true},    {"a b", false},
                  {"ab!", false}, {"密码", false},  {"a-b", false}, {"é", false}};
  // A paste is taken or refused whole. Letters, digits and underscore pass, while a space,
  // punctuation, a hyphen, an accented letter or Chinese text refuse it: customerPaste returns
  // false and "x" stays.
  for (const auto& c : password) {
    vc->passwordFeild->setText("x");
    vc->passwordFeild->setCursorPosition(1);
    const QString in = QString::fromUtf8(c.inserted);
    EXPECT_EQ(vc->passwordFeild->customerPaste(in), c.accepted) << c.inserted;
    EXPECT_EQ(vc->passwordFeild->text(), c.accepted ? "x" + in : QString("x")) << c.inserted;
  }
  // Typing goes through the same filter, key by key.
  vc->passwordFeild->setText("");
  // Typing is filtered key by key, so "ab c_1!" loses the space and the "!" and leaves "abc_1".
  type(vc->passwordFeild, "ab c_1!");
  EXPECT_EQ(vc->passwordFeild->text(), "abc_1");

  // The code holds six characters, typed or pasted.
  type(vc->yanFeild, "1234567");
  EXPECT_EQ(vc->yanFeild->text(), "123456");
  vc->yanFeild->setText("12");
  vc->yanFeild->setCursorPosition(2);
  QGuiApplication::clipboard()->setText("34567");
  QTest::keyClick(vc->yanFeild, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(vc->yanFeild->text(), "12");
  QGuiApplication::clipboard()->setText("3456");
  QTest::keyClick(vc->yanFeild, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(vc->yanFeild->text(), "123456");

  // Name and identity number take anything, spaces included.
  commit(vc->nameFeild, " 李 雷 ");
  // The name is kept exactly as committed, with leading, inner and trailing spaces.
  EXPECT_EQ(vc->nameFeild->text(), " 李 雷 ");
}

TEST_F(RegistrationTest, SmallScreenMovesTheContentForTheLowerFields) {
  struct Case {
    const char* profile;
    double name, id, password, code;  // content top while the field is edited
  } cases[] = {{"320x480@2", 0, 0, -50, 64}, {"320x568@2", 64, 64, 64, 64}, {"320x480@1", 64, 64, 64, 64}};
  for (const auto& c : cases) {
    // Changing the profile needs Window::reset and a new key window before open, so the screen
    // lays out for that size.
    Settings::instance().setScreen(ScreenProfile::parse(c.profile));
    Window::reset();
    window().makeKeyAndVisible();
    auto* vc = open();
    auto topWhileEditing = [&](TextField* f) {
      tap(f);
      EXPECT_TRUE(f->isFirstResponder()) << c.profile;
      const double top = vc->conView->frame().y();
      // bgBtnPressed ends editing, and the content must be back at 64 before the next field is
      // tried.
      vc->bgBtnPressed();
      EXPECT_EQ(vc->conView->frame().y(), 64) << c.profile;  // back on end editing
      return top;
    };
    EXPECT_EQ(topWhileEditing(vc->nameFeild), c.name) << c.profile;
    EXPECT_EQ(topWhileEditing(vc->idcardFeild), c.id) << c.profile;
    EXPECT_EQ(topWhileEditing(vc->passwordFeild), c.password) << c.profile;
    EXPECT_EQ(topWhileEditing(vc->yanFeild), c.code) << c.profile;
  }
  // reload puts back the stored screen settings, so later tests don't keep the last profile.
  Settings::instance().reload();
}

TEST_F(RegistrationTest, TickBoxEnablesTheSubmitButton) {
  auto* vc = open();
  Button* gou = vc->gouBtnButton;
  // The tick box starts selected, with the pressed image and an enabled red submit button.
  EXPECT_TRUE(gou->isSelected());
  EXPECT_EQ(gou->currentBackgroundImage().toImage(), images::named("bxfy_icon-pre").toImage());
  EXPECT_TRUE(vc->btnButton->isEnabled());
  EXPECT_EQ(vc->btnButton->backgroundColor(), rgb(208, 17, 38));

  // Unticking swaps the image and disables and greys the submit button. A tap on it then runs no
  // check, so no toast appears.
  tap(gou);
  EXPECT_FALSE(gou->isSelected());
  EXPECT_EQ(gou->currentBackgroundImage().toImage(), images::named("bxfy_icon").toImage());
  EXPECT_FALSE(vc->btnButton->isEnabled());
  EXPECT_EQ(vc->btnButton->backgroundColor(), QZRegiserViewController::submitGrey());
  tap(vc->btnButton);  // disabled: no check runs
  EXPECT_TRUE(toasts().isEmpty());

  // Ticking again restores the button, and the first check fires with the code toast.
  tap(gou);
  EXPECT_TRUE(vc->btnButton->isEnabled());
  EXPECT_EQ(vc->btnButton->backgroundColor(), rgb(208, 17, 38));
  tap(vc->btnButton);
  EXPECT_EQ(toasts(), QStringList{"请输验证码"});
}

TEST_F(RegistrationTest, AgreementLinkOpensTheWebPage) {
  auto* vc = open();
  // The link pushes a web screen with the agreement title and the resource key. That screen then
  // requests StaticResource with the key as resource_type.
  tap(vc->agreementLink);
  ViewController* web = nav->topViewController();
  ASSERT_NE(web, vc);
  ASSERT_TRUE(screens::isOfClass(web, "QZWebViewController"));
  EXPECT_EQ(qobject_cast<QZWebViewController*>(web)->taitle, "注册协议");
  EXPECT_EQ(qobject_cast<QZWebViewController*>(web)->UUrl, "ZP_REG_HTML_ZCXY");
  ASSERT_TRUE(waitForRequests("StaticResource"));
  EXPECT_EQ(lastField("StaticResource", "resource_type"), "ZP_REG_HTML_ZCXY");
}

TEST_F(RegistrationTest, ChecksInOrder) {
  struct Case {
    const char* code;
    const char* name;
    const char* id;
    const char* password;
    const char* toast;
  } cases[] = {
      {"", "", "", "", "请输验证码"},
      {"123456", "", "bad", "", "姓名不能为空"},
      {"123456", "李雷", "", "", "请输入正确的身份证号码"},
      {"123456", "李雷", "11010519880605421X", "", "请输入正确的身份证号码"},  // wrong check character
      {"123456", "李雷", "1101058806054", "", "请输入正确的身份证号码"},
      {"123456", "李雷", "110105198806054219", "", "请输入密码"},
      {"123456", "李雷", "110105880605421", "abc12", "请输入6-16位数字，字母或者下划线"},
      {"123456", "李雷", "110105198806054219", "abcdefgh123456789", "请输入6-16位数字，字母或者下划线"},
  };
  auto* vc = open();
  for (const auto& c : cases) {
    fill(vc, c.code, QString::fromUtf8(c.name), c.id, c.password);
    tap(vc->btnButton);
    EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(c.toast)}) << c.toast;
    advance(2100);
  }
  settle();
  // No case reached the Reg request.
  EXPECT_EQ(server().countFor("Reg"), 0);
}

TEST_F(RegistrationTest, RegisterThenLogIn) {
  auto* vc = open();
  type(vc->yanFeild, "123456");
  commit(vc->nameFeild, "李 雷");
  type(vc->idcardFeild, kValidId15);
  type(vc->passwordFeild, "Abc_123456");
  tap(vc->btnButton);
  ASSERT_TRUE(waitForRequests("Reg"));
  EXPECT_EQ(lastField("Reg", "mobile"), kNewNumber);
  EXPECT_EQ(lastField("Reg", "real_name"), "李 雷");  // as typed
  EXPECT_EQ(lastField("Reg", "idcard_no"), kValidId15);
  EXPECT_EQ(lastField("Reg", "randcode"), "123456");
  // The password travels as its MD5 digest, never as typed.
  EXPECT_EQ(lastField("Reg", "password"), GloablConfig::md5("Abc_123456"));
  EXPECT_EQ(toastPicture("注册成功"), "pop_r01");
  // Success pops back to the root without logging in: neither the config nor the store says logged
  // in.
  EXPECT_EQ(nav->viewControllers().size(), 1);  // back on the phone-number entry
  EXPECT_FALSE(config().isLogin);
  EXPECT_NE(store().value("isLogin").toString(), "1");

  // The test posts AccessIn and Login itself to show that the sandbox now holds the account.
  // AccessIn must answer action 1, and Login must accept the same digest.
  auto access = post("AccessIn", {{"mobile", kNewNumber}});
  ASSERT_TRUE(access && access->ok());
  EXPECT_EQ(access->body["action"].toInt(), 1);
  auto login = post("Login", {{"username", kNewNumber}, {"password", GloablConfig::md5("Abc_123456")}});
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->ok()) << login->message.toStdString();
}

TEST_F(RegistrationTest, RefusalKeepsTheFormAndTransportFailureOffersARetry) {
  auto* vc = open(QString(sandbox::kZhangMobile));  // already registered
  fill(vc, "123456", "张伟", kValidId18, "abc123");
  tap(vc->btnButton);
  ASSERT_TRUE(waitForRequests("Reg"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->title(), "提示");
  // The refusal is shown as an alert with the server's message. The screen stays on top with its
  // fields filled.
  EXPECT_EQ(topAlert()->message(), "该手机号已注册");
  EXPECT_EQ(nav->topViewController(), vc);
  EXPECT_EQ(vc->nameFeild->text(), "张伟");
  topAlert()->clickButton(0);

  // No network is not tested first: the request fails and the panel offers a retry.
  vc->phoneNum = kNewNumber;
  server().dropConnection("Reg", 1);
  tap(vc->btnButton);
  ASSERT_TRUE(waitForRequests("Reg", 2));
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView; }));
  tap(vc->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("Reg", 3));
  EXPECT_TRUE(server().isRegistered(kNewNumber));
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

// A retry that the server refuses (or answers with no JSON) takes the panel
// away: the form is back, with its contents, and the panel sends nothing more.
TEST_F(RegistrationTest, AnAnswerToTheRetryRemovesThePanel) {
  auto* vc = open(QString(sandbox::kZhangMobile));
  fill(vc, "000000", "张伟", kValidId18, "abc123");  // a wrong code: refused
  // The retry is refused once with a JSON answer and once with a non-JSON one. Both remove the
  // panel and keep the form; only the JSON refusal raises an alert.
  for (bool json : {true, false}) {
    SCOPED_TRACE(json ? "refused" : "no JSON");
    // before counts earlier Reg requests, so each pass waits for two more: the dropped one and the
    // panel's retry.
    const int before = server().countFor("Reg");
    server().dropConnection("Reg", 1);
    tap(vc->btnButton);
    ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView; }));
    if (!json) server().answerNonJson("Reg", 1);
    tap(vc->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitForRequests("Reg", before + 2));
    EXPECT_FALSE(vc->requestErrorView);
    EXPECT_EQ(topAlert() != nullptr, json);
    if (topAlert()) topAlert()->clickButton(0);
    EXPECT_EQ(vc->nameFeild->text(), "张伟");
  }
}

namespace {

using Registration = QZRegiserViewController::Registration;

// How the first registration ends.
enum class First {
  None,             // nothing was sent before
  HeldPastTimeOut,  // the server registers; the answer comes after the client gave up
  Dropped,          // the connection closes before the answer: the server changed nothing
  Unreadable,       // an HTML error page: the server changed nothing
};

}  // namespace

// A registration whose answer was lost may have gone through: the same form
// sent again and refused because the number is registered is that one's
// success (the toast, back to the phone-number entry). Any other refusal, or
// one for a form that changed, is told as before.
TEST_F(RegistrationTest, ARegisteredRefusalAfterALostAnswerOfTheSameFormIsItsSuccess) {
  // Each case gives how the first send ends, a server setup for the later request, an optional
  // change to the form, and the alert expected, or nullptr for the success path.
  struct Case {
    const char* name;
    First first;
    std::function<void(sandbox::SandboxServer&)> then;     // answers of the later request
    std::function<void(QZRegiserViewController*)> change;  // the form changed before sending again
    const char* alert;                                     // the refusal told, or nullptr for the success path
  };
  // Returns a setup that makes the next Reg refused with the given message.
  auto refusedAs = [](const char* message) {
    return [message](sandbox::SandboxServer& s) { s.failWith("Reg", 1, message, 1); };
  };
  const Case cases[] = {
      {"held past the time-out, the panel's retry refused as registered", First::HeldPastTimeOut, nullptr, nullptr,
       nullptr},
      {"unreadable, the same form refused as registered", First::Unreadable, refusedAs("该手机号已注册"), nullptr,
       nullptr},
      {"unreadable, another password refused as registered", First::Unreadable, refusedAs("该手机号已注册"),
       [](QZRegiserViewController* vc) { vc->passwordFeild->setText("Other_654321"); }, "该手机号已注册"},
      {"lost, the panel's retry refused for its code", First::Dropped, refusedAs("验证码错误"), nullptr, "验证码错误"},
      {"registered without a lost answer", First::None, refusedAs("该手机号已注册"), nullptr, "该手机号已注册"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* vc = open();
    fill(vc, "123456", "李雷", kValidId18, "Abc_123456");
    // While the first send is in flight the state is Sending, and it settles on Unknown with no
    // alert. Only the held case leaves the number registered on the server.
    if (c.first != First::None) {
      switch (c.first) {
        case First::HeldPastTimeOut:
          // The scaled time-out makes the client give up before the answer held for 3000 ms
          // arrives. The scale goes back to 1.0 as soon as the state leaves Sending.
          FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
          server().delayAnswer("Reg", 3000, 1);
          break;
        case First::Dropped: server().dropConnection("Reg", 1); break;
        default: server().answerNonJson("Reg", 1); break;
      }
      tap(vc->btnButton);
      EXPECT_EQ(vc->registration(), Registration::Sending);
      ASSERT_TRUE(waitUntil([&] { return vc->registration() != Registration::Sending; }));
      FormRequest::setTimeoutScaleForTests(1.0);
      EXPECT_EQ(vc->registration(), Registration::Unknown);
      EXPECT_EQ(server().isRegistered(kNewNumber), c.first == First::HeldPastTimeOut);
      EXPECT_FALSE(topAlert());
    }
    if (c.change) c.change(vc);
    if (c.then) c.then(server());
    const int sent = server().countFor("Reg");
    // The resend goes through the panel when the first ending left one, otherwise through the
    // submit button. In the held case no setup is given, and the retry meets a number the server
    // already registered.
    if (vc->requestErrorView) {
      tap(vc->requestErrorView);
      advance(100);
    } else {
      tap(vc->btnButton);
    }
    ASSERT_TRUE(waitForRequests("Reg", sent + 1));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1 || topAlert(); }));
    // One Reg request without a first send, two with one.
    EXPECT_EQ(server().countFor("Reg"), c.first == First::None ? 1 : 2);
    // An alert case stays on the form with its fields and no success toast. The success path shows
    // the success toast, returns to the root and does not log in.
    if (c.alert) {
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->message(), c.alert);
      EXPECT_EQ(nav->topViewController(), vc);
      EXPECT_FALSE(toasts().contains("注册成功"));
      EXPECT_EQ(vc->nameFeild->text(), "李雷");
      topAlert()->clickButton(0);
    } else {
      EXPECT_FALSE(topAlert());
      EXPECT_EQ(toastPicture("注册成功"), "pop_r01");
      EXPECT_EQ(nav->viewControllers().size(), 1);  // back on the phone-number entry
      EXPECT_FALSE(config().isLogin);
    }
    if (c.first == First::HeldPastTimeOut) {
      EXPECT_TRUE(server().isRegistered(kNewNumber));
    }
    // Each case ends with stop() and SetUp(), and the loop returns if setup failed fatally.
    stop();
    SetUp();
    if (HasFatalFailure()) return;
  }
}

TEST_F(RegistrationTest, HintsShowWholeBesideTheirButtons) {
  // On a small and a larger profile, each field's hint shows uncut and the code and password
  // fields don't overlap their side buttons. The agreement label shows whole and stays apart from
  // the link.
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    auto* vc = open();
    for (TextField* f : {vc->yanFeild.data(), vc->nameFeild.data(), vc->idcardFeild.data(), vc->passwordFeild.data()})
      EXPECT_TRUE(showsWhole(f));
    EXPECT_TRUE(apart(vc->yanFeild, vc->verifyBtn));
    EXPECT_TRUE(apart(vc->passwordFeild, vc->hidbtnButton));
    EXPECT_TRUE(showsWhole(findLabel(vc->conView, "我已阅读并同意")));
    EXPECT_TRUE(apart(findLabel(vc->conView, "我已阅读并同意"), vc->agreementLink));
  }
}
