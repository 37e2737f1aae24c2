// Rows of the account screens, and of the shared web and about screens.
#include "account/QZAboutViewController.h"
#include "account/QZAlterloginpasswdViewController.h"
#include "account/QZLoginViewController.h"
#include "account/QZPasswordViewController.h"
#include "account/QZRegiserViewController.h"
#include "account/QZRegisterAndloginViewController.h"
#include "account/QZRestLogpasswdViewController.h"
#include "account/QZRestpasswordViewController.h"
#include "account/QZSetViewController.h"
#include "account/VeryfyViewController.h"
#include "core/QZWebViewController.h"
#include "core/StaticResources.h"
#include "platform/WebView.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

// Puts the stored values and the live config in the same logged-out state, with user id 10087 and
// the phone kFamiliarLess, before the device-check screen is pushed over QZSafesetViewController.
// The Verify and DeviceVerify rows both start from here.
VeryfyViewController* deviceCheck(AppEnvironment& env) {
  env.setStore({{"username", kFamiliarLess}, {"userId", "10087"}, {"isLogin", "0"}});
  env.config().isLogin = false;
  env.config().userId = QStringLiteral("10087");
  auto* vc = new VeryfyViewController;
  vc->phone = kFamiliarLess;
  return pushed(env, vc, "QZSafesetViewController");
}

// The screen is made through the factory so that it can take the number as a property, then pushed
// over the default QZRegisterAndloginViewController root. The Verify and Reg rows share it.
QZRegiserViewController* registration(AppEnvironment& env) {
  auto* vc = qobject_cast<QZRegiserViewController*>(screens::create(QStringLiteral("QZRegiserViewController")));
  vc->setProperty("phoneNum", kNewNumber);
  return pushed(env, vc);
}

// The store is logged in as kRegistered, the customer who already has a trade password, before the
// reset screen is pushed.
QZRestpasswordViewController* tradeReset(AppEnvironment& env) {
  loggedIn(env, kRegistered);
  auto* vc =
      qobject_cast<QZRestpasswordViewController*>(screens::create(QStringLiteral("QZRestpasswordViewController")));
  return pushed(env, vc, "QZSafesetViewController");
}

// Each map entry becomes a dynamic property whose name is the key in UTF-8, so keys must match the
// screen's property names as the screen spells them, such as "taitle" and "UUrl".
QZWebViewController* webScreen(AppEnvironment& env, const QVariantMap& props) {
  auto* vc = new QZWebViewController;
  for (auto it = props.begin(); it != props.end(); ++it) vc->setProperty(it.key().toUtf8(), it.value());
  return pushed(env, vc, "QZSafesetViewController");
}

// One successful About answer, shared by the settings screen and the about screen, since both ask
// for About on arrival.
const char* const kAbout =
    R"({"result":0,"message":"成功","current_version":"1.0.0","hotline":"400-820-1234","website":"127.0.0.1",
        "corvel":"http://127.0.0.1:9/pages/company.html","weixin":"http://127.0.0.1:9/pages/weixin.html"})";

}  // namespace

// A row with a null send is a screen that asks on arrival, so the sweep answers that request and
// then taps back. The other rows fill their fields in open, and only the tap in send sends.
std::vector<Row> accountRows() {
  return {
      {"QZRegisterAndloginViewController", "AccessIn",
       [](AppEnvironment& env) -> BaseViewController* {
         // This screen is itself the default root, so it is shown as the window's stack instead of
         // being pushed over another root.
         auto* vc = qobject_cast<QZRegisterAndloginViewController*>(
             screens::create(QStringLiteral("QZRegisterAndloginViewController")));
         env.showInStack(vc);
         env.type(vc->phoneFeild, kRegistered);
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZRegisterAndloginViewController>(vc)->nextbtn); },
       R"({"result":0,"message":"成功","action":1})"},

      {"QZLoginViewController", "Login",
       [](AppEnvironment& env) -> BaseViewController* {
         // The number and isback are set before the push, and the password is typed after it, so
         // the screen is ready before the login button is tapped.
         auto* vc = new QZLoginViewController;
         vc->phoneNum = kRegistered;
         vc->isback = true;
         pushed(env, vc);
         env.type(vc->passwdField, QStringLiteral("abc123"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZLoginViewController>(vc)->loginbtn); },
       R"({"result":0,"message":"登录成功","user":{"id":10086,"realname":"张伟","buyable":"1",
           "credit_limit":"5000.00","devable":"0","headimage":""}})"},

      {"QZRegiserViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = registration(env);
         // The registration screen starts its SMS countdown when it arrives, so open ends it once;
         // send ends it again because it runs a second time after the bad answer.
         endCountdown(vc->sms);  // the countdown that runs from the arrival
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* reg = as<QZRegiserViewController>(vc);
         endCountdown(reg->sms);
         env.tap(reg->verifyBtn);
       },
       R"({"result":0,"message":"验证码已发送"})"},

      {"QZRegiserViewController", "Reg",
       [](AppEnvironment& env) -> BaseViewController* {
         // The fields are filled with setText rather than typed, which leaves the button tap in
         // send as the only action that sends Reg.
         auto* vc = registration(env);
         vc->yanFeild->setText(QStringLiteral("123456"));
         vc->nameFeild->setText(QStringLiteral("李雷"));
         vc->idcardFeild->setText(QStringLiteral("110105198806054219"));
         vc->passwordFeild->setText(QStringLiteral("abc_123456"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZRegiserViewController>(vc)->btnButton); },
       R"({"result":0,"message":"注册成功"})"},

      {"VeryfyViewController", "Verify", [](AppEnvironment& env) -> BaseViewController* { return deviceCheck(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* check = as<VeryfyViewController>(vc);
         endCountdown(check->sms);
         env.tap(check->verifyBtn);
       },
       R"({"result":0,"message":"验证码已发送"})"},

      {"VeryfyViewController", "DeviceVerify",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = deviceCheck(env);
         // Waits for the code sent on arrival to start the countdown, so the arrival's request is
         // done before the code is typed and DeviceVerify is sent.
         env.waitUntil([&] { return vc->sms->isCounting(); });  // the code sent on arrival
         env.type(vc->phonetextFeild, QStringLiteral("123456"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<VeryfyViewController>(vc)->Verify); },
       R"({"result":0,"message":"验证成功"})"},

      {"QZPasswordViewController", "BuyPasswordSet",
       [](AppEnvironment& env) -> BaseViewController* {
         // Six digits keyed into the first screen move the customer on to a confirming screen.
         // That screen, now on top of the stack, is what open answers, not the screen it created.
         loggedIn(env, kNoTrade);
         auto* set = qobject_cast<QZPasswordViewController*>(screens::create(QStringLiteral("QZPasswordViewController")));
         set->setProperty("fromWhere", "3");
         pushed(env, set, "QZSafesetViewController");
         keys(env, set->passwordFeild, QStringLiteral("112233"));
         return qobject_cast<BaseViewController*>(navOf(env)->topViewController());  // the confirming screen
       },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* confirm = as<QZPasswordViewController>(vc);
         // The field is cleared first because send runs twice, and only a fresh six-digit entry on
         // the confirming screen sends BuyPasswordSet.
         confirm->passwordFeild->setText(QString());
         keys(env, confirm->passwordFeild, QStringLiteral("112233"));
       },
       R"({"result":0,"message":"设置成功"})"},

      {"QZRestpasswordViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* { return tradeReset(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* reset = as<QZRestpasswordViewController>(vc);
         endCountdown(reset->sms);
         env.tap(reset->verifyBtn);
       },
       R"({"result":0,"message":"验证码已发送"})"},

      {"QZRestpasswordViewController", "BuyPasswordReset",
       [](AppEnvironment& env) -> BaseViewController* {
         // The code and the new password are typed in open, so tapping sureButton in send is the
         // only step that sends BuyPasswordReset.
         auto* vc = tradeReset(env);
         env.type(vc->vifyField, QStringLiteral("123456"));
         env.type(vc->passwordField, QStringLiteral("654321"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZRestpasswordViewController>(vc)->sureButton); },
       R"({"result":0,"message":"重置成功"})"},

      {"QZWebViewController", "StaticResource",
       [](AppEnvironment& env) -> BaseViewController* {
         // The help centre asks for its static resource on arrival. Success is judged by the web
         // view having loaded a URL, which the generic checks cannot see.
         return webScreen(env, {{"taitle", "帮助中心"}, {"UUrl", StaticResourceKey::HelpCentre}});
       },
       nullptr,
       R"({"result":0,"message":"成功","resources":[{"resource_type":"ZP_ME_HTML_HELP",
           "resource_url":"http://127.0.0.1:9/pages/help.html"}]})",
       [](BaseViewController* vc) { return !as<QZWebViewController>(vc)->webView->loadedUrls().isEmpty(); }},

      {"QZWebViewController", "ActivityNoticeDetail",
       [](AppEnvironment& env) -> BaseViewController* {
         // The message id and the URL given here are enough for the detail screen to send
         // ActivityNoticeDetail on arrival.
         return webScreen(env, {{"taitle", "详情"}, {"Url", "https://example.com/n/7"}, {"msgId", "7"}});
       },
       nullptr, R"({"result":0,"message":"成功"})"},

      {"QZSetViewController", "About",
       [](AppEnvironment& env) -> BaseViewController* {
         // The settings screen is opened for a logged-in customer and sends About on arrival.
         loggedIn(env, kRegistered);
         return named<QZSetViewController>(env, "QZSetViewController");
       },
       nullptr, kAbout},

      {"QZAboutViewController", "About",
       [](AppEnvironment& env) -> BaseViewController* {
         return named<QZAboutViewController>(env, "QZAboutViewController");
       },
       nullptr, kAbout},

      {"QZAlterloginpasswdViewController", "PasswordChange",
       [](AppEnvironment& env) -> BaseViewController* {
         loggedIn(env, kRegistered);
         auto* vc = named<QZAlterloginpasswdViewController>(env, "QZAlterloginpasswdViewController");
         env.type(vc->oldpassword, QStringLiteral("abc123"));
         env.type(vc->newpassword, QStringLiteral("abc1234"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZAlterloginpasswdViewController>(vc)->surebtn); },
       R"({"result":0,"message":"修改成功"})"},

      {"QZRestLogpasswdViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = qobject_cast<QZRestLogpasswdViewController*>(
             screens::create(QStringLiteral("QZRestLogpasswdViewController")));
         vc->setProperty("phoneNumber", kRegistered);
         pushed(env, vc);
         // Like registration, this screen starts a countdown on arrival, so open ends it and send
         // ends it again before each tap.
         endCountdown(vc->sms);
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* reset = as<QZRestLogpasswdViewController>(vc);
         endCountdown(reset->sms);
         env.tap(reset->verifyBtn);
       },
       R"({"result":0,"message":"验证码已发送"})"},

      {"QZRestLogpasswdViewController", "PasswordReset",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = qobject_cast<QZRestLogpasswdViewController*>(
             screens::create(QStringLiteral("QZRestLogpasswdViewController")));
         vc->setProperty("phoneNumber", kRegistered);
         pushed(env, vc);
         // The requests the screen sends on arrival are answered before the fields are filled, so
         // the later tap sends PasswordReset on a settled screen.
         env.waitForAnswers();
         env.type(vc->verifyFeild, QStringLiteral("123456"));
         env.type(vc->passwdFeild, QStringLiteral("abc1234"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZRestLogpasswdViewController>(vc)->surebtn); },
       R"({"result":0,"message":"重置成功"})"},
  };
}

}  // namespace lumo::sweep
