// Rows of the account screens, and of the shared web and about screens.
#include "account/gesture/QZGesturePWViewController.h"
#include "account/login/QZLoginViewController.h"
#include "account/login/QZRegiserViewController.h"
#include "account/login/QZRegisterAndloginViewController.h"
#include "account/login/VeryfyViewController.h"
#include "account/passwords/QZAlterloginpasswdViewController.h"
#include "account/passwords/QZPasswordViewController.h"
#include "account/passwords/QZRestLogpasswdViewController.h"
#include "account/passwords/QZRestpasswordViewController.h"
#include "account/profile/QZAddressViewController.h"
#include "account/profile/QZMineViewController.h"
#include "account/profile/QZPhonenumberViewController.h"
#include "account/profile/QZTjadressViewController.h"
#include "account/profile/QZTjphoneViewController.h"
#include "account/settings/QZAboutViewController.h"
#include "account/settings/QZSetViewController.h"
#include "components/PickerSheet.h"
#include "core/QZWebViewController.h"
#include "core/StaticResources.h"
#include "platform/kits/ImageSource.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextView.h"
#include "platform/web/WebView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

// Sets up a customer who is logged out but still has a user id: the store and the in-memory config
// are given the same values, so both agree. The number is assigned to the screen before the push,
// so it is in place when the screen appears over the safety settings screen.
VeryfyViewController* deviceCheck(AppEnvironment& env) {
  env.setStore({{"username", kFamiliarLess}, {"userId", QString::number(sandbox::kLiId)}, {"isLogin", "0"}});
  env.config().isLogin = false;
  env.config().userId = QString::number(sandbox::kLiId);
  // Both device-verification rows start from this screen; only the DeviceVerify row then waits for
  // the code sent on arrival.
  auto* vc = new VeryfyViewController;
  vc->phone = kFamiliarLess;
  return pushed(env, vc, "QZSafesetViewController");
}

// Makes the registration screen through the class-name registry and gives it the new customer's
// number before the push. Both registration rows (Verify and Reg) start here.
QZRegiserViewController* registration(AppEnvironment& env) {
  auto* vc = qobject_cast<QZRegiserViewController*>(screens::create(QStringLiteral("QZRegiserViewController")));
  vc->phoneNum = kNewNumber;
  return pushed(env, vc);
}

// Logs in the registered customer first, then pushes the trade-password reset screen over the
// safety settings screen. Both reset rows share this set-up.
QZRestpasswordViewController* tradeReset(AppEnvironment& env) {
  loggedIn(env, kRegistered);
  auto* vc =
      qobject_cast<QZRestpasswordViewController*>(screens::create(QStringLiteral("QZRestpasswordViewController")));
  return pushed(env, vc, "QZSafesetViewController");
}

// The inputs are set before the push. The rows pass either a static resource key (the help centre)
// or a direct URL with a message id.
QZWebViewController* webScreen(AppEnvironment& env, const QZWebViewController::Inputs& inputs) {
  auto* vc = new QZWebViewController;
  vc->setInputs(inputs);
  return pushed(env, vc, "QZSafesetViewController");
}

// The my-account tab of a logged-in customer, not selected yet. Its page is
// loaded already (it asks for nothing before it appears), so that the checks
// see its buttons.
QZMineViewController* mineTab(AppEnvironment& env) {
  // Logging in and then building the home tab gives a tab bar. Its third controller, index 2, is
  // taken as the navigation stack of the my-account tab.
  loggedIn(env, kRegistered);
  homeTab(env, kRegistered);
  // `value(2)` gives null when there are fewer than three tabs, and the cast gives null when that
  // entry is not a navigation controller. In either case `vc` stays null and null is returned.
  auto* nav = qobject_cast<NavigationController*>(env.delegate().tabbar->viewControllers().value(2));
  auto* vc = nav ? qobject_cast<QZMineViewController*>(nav->rootViewController()) : nullptr;
  // Touching `view()` loads the page without selecting the tab, so the buttons exist for the
  // checks while the tab's own `Me` request is still left for the action.
  if (vc) vc->view();
  return vc;
}

// The customer selects the my-account tab (from another tab when it shows
// already), which asks for `Me` on every appearance.
void selectMine(AppEnvironment& env, BaseViewController*) {
  // When tab 2 is already showing, tapping it again would not be a new appearance. The customer
  // therefore goes to tab 0 first, with 100 ms for the switch.
  TabBarController* tabs = env.delegate().tabbar;
  if (tabs->selectedIndex() == 2) {
    tabs->tapItem(0);
    env.advance(100);
  }
  // The unused second parameter gives this function the row-action signature, so the `Me` row uses
  // it directly as its action.
  tabs->tapItem(2);
  env.advance(100);
}

// The my-account tab shown, its `Me` answered.
QZMineViewController* mineShown(AppEnvironment& env) {
  // The MeInfo and upload rows start from this page, with its `Me` answer received and settled, so
  // their actions act on a filled page.
  QZMineViewController* vc = mineTab(env);
  selectMine(env, vc);
  env.waitForRequests(QStringLiteral("Me"));
  env.settled(vc);
  return vc;
}

// A screen pushed over the personal details of a logged-in customer.
template <typename T>
T* overDetails(AppEnvironment& env) {
  // Besides the login, the config is marked logged in with the sandbox's id for the registered
  // customer, so the pushed screen reads the same customer the server knows.
  loggedIn(env, kRegistered);
  env.config().isLogin = true;
  env.config().userId = env.server().userIdOf(kRegistered);
  return pushed(env, new T, "QZPersonaldetailsViewController");
}

// The add screen an entry list's add button opens.
template <typename List, typename Add>
Add* added(AppEnvironment& env, const char* listIface) {
  // Steps: the list is pushed over the personal details, its list request (`listIface`) is awaited
  // and settled, and its add button is tapped. After 1000 ms for the push, the top screen is cast
  // to `Add`. The result is null if another screen ended on top.
  List* list = overDetails<List>(env);
  env.waitForRequests(QString::fromLatin1(listIface));
  env.settled(list);
  env.tap(list->btn);
  env.advance(1000);
  return qobject_cast<Add*>(navOf(env)->topViewController());
}

QZPhonenumberViewController* newPhone(AppEnvironment& env) {
  // The contact list is answered with FindContactList before the add screen opens. The new number
  // is then typed, and both new-phone rows start from that state.
  auto* vc = added<QZTjphoneViewController, QZPhonenumberViewController>(env, "FindContactList");
  env.type(vc->nPfeild, QStringLiteral("13912340000"));
  return vc;
}

// The gesture screen a returning customer sees at launch, and the
// phone-number entry its "忘记手势密码？" opens on the same stack, the number
// typed.
QZRegisterAndloginViewController* entryFromGesture(AppEnvironment& env) {
  // The store describes a returning customer who is logged in with a gesture password. With it,
  // `showGestureLoginController` puts the gesture screen on top of the stack.
  env.setStore({{"isLogin", "1"},
                {"userId", env.server().userIdOf(kRegistered)},
                {"username", kRegistered},
                {"GESTUREPHONE", kRegistered},
                {"isGesture", "1"},
                {"GESTUREPWD", "14789"}});
  env.delegate().showGestureLoginController();
  env.advance(100);
  auto* gesture = qobject_cast<QZGesturePWViewController*>(navOf(env)->topViewController());
  // The forgot-gesture button opens the phone-number entry on the same stack; 1000 ms covers that
  // push.
  env.tap(gesture->forgetbtn);
  env.advance(1000);
  auto* entry = qobject_cast<QZRegisterAndloginViewController*>(navOf(env)->topViewController());
  // The registered number is typed, so the entry's next button has a number to send with AccessIn.
  env.type(entry->phoneFeild, kRegistered);
  return entry;
}

// The password login the entry opened from the gesture screen goes on to.
QZLoginViewController* loginFromGesture(AppEnvironment& env) {
  QZRegisterAndloginViewController* entry = entryFromGesture(env);
  // The next tap sends AccessIn. Once its answer is settled, 1000 ms lets the password login be
  // pushed; that login is returned, or null if another screen is on top.
  env.tap(entry->nextbtn);
  env.waitForRequests(QStringLiteral("AccessIn"));
  env.settled(entry);
  env.advance(1000);
  return qobject_cast<QZLoginViewController*>(navOf(env)->topViewController());
}

// The customer's tap on a button of the screen.
template <typename T, typename B>
auto tapOn(B T::*button) {
  // The member pointer is captured by value. The returned lambda has the row-action signature and
  // casts the screen with `as<T>` before tapping its button.
  return [button](AppEnvironment& env, BaseViewController* vc) { env.tap(as<T>(vc)->*button); };
}

// The SMS code button tapped, once its countdown has ended.
template <typename T>
void tapCodeButton(AppEnvironment& env, BaseViewController* vc) {
  // The countdown is ended first, so the tap finds the code button ready even if an earlier send
  // started a countdown.
  auto* screen = as<T>(vc);
  endCountdown(screen->sms);
  env.tap(screen->verifyBtn);
}

// Shared answer of every Verify row in this file.
const char* const kCodeSent = R"({"result":0,"message":"验证码已发送"})";

// Shared answer of both Login rows. Its `devable` is "0"; the gesture DeviceVerify row replaces it
// with an answer whose `devable` is "1".
const char* const kLoginAnswer =
    R"({"result":0,"message":"登录成功","user":{"id":10086,"realname":"张伟","buyable":"1",
        "credit_limit":"5000.00","devable":"0","headimage":""}})";

// Shared answer of both About rows, the settings screen and the about screen.
const char* const kAbout =
    R"({"result":0,"message":"成功","current_version":"1.0.0","hotline":"400-820-1234","website":"127.0.0.1",
        "corvel":"http://127.0.0.1:9/pages/company.html","weixin":"http://127.0.0.1:9/pages/weixin.html"})";

}  // namespace

// As used here, each row holds the screen class, the interface, a set-up returning the screen, an
// action or nullptr, and the answer. Some rows add a check and a tag; the tag "FromGesture"
// separates rows that repeat a screen and interface pair.
std::vector<Row> accountRows() {
  return {
      {"QZRegisterAndloginViewController", "AccessIn",
       [](AppEnvironment& env) -> BaseViewController* {
         // This entry screen is shown as the stack itself, not pushed over another screen, and the
         // registered number is typed.
         auto* vc = qobject_cast<QZRegisterAndloginViewController*>(
             screens::create(QStringLiteral("QZRegisterAndloginViewController")));
         env.showInStack(vc);
         env.type(vc->phoneFeild, kRegistered);
         return vc;
       },
       tapOn(&QZRegisterAndloginViewController::nextbtn), R"({"result":0,"message":"成功","action":1})"},

      {"QZLoginViewController", "Login",
       [](AppEnvironment& env) -> BaseViewController* {
         // The number and `isback` are set before the push; the password is typed once the screen
         // is on the stack.
         auto* vc = new QZLoginViewController;
         vc->phoneNum = kRegistered;
         vc->isback = true;
         pushed(env, vc);
         env.type(vc->passwdField, QString(sandbox::kPassword));
         return vc;
       },
       tapOn(&QZLoginViewController::loginbtn), kLoginAnswer},

      {"QZRegiserViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* {
         // Both registration rows build the same screen; this one ends the countdown started on
         // arrival so that the code button can be tapped.
         auto* vc = registration(env);
         endCountdown(vc->sms);  // the countdown that runs from the arrival
         return vc;
       },
       tapCodeButton<QZRegiserViewController>, kCodeSent},

      {"QZRegiserViewController", "Reg",
       [](AppEnvironment& env) -> BaseViewController* {
         // The fields are filled with `setText` rather than typed: the sandbox SMS code, a name,
         // an id-card number and a password.
         auto* vc = registration(env);
         vc->yanFeild->setText(QString(sandbox::kSmsCode));
         vc->nameFeild->setText(QStringLiteral("李雷"));
         vc->idcardFeild->setText(QStringLiteral("110105198806054219"));
         vc->passwordFeild->setText(QStringLiteral("abc_123456"));
         return vc;
       },
       tapOn(&QZRegiserViewController::btnButton), R"({"result":0,"message":"注册成功"})"},

      {"VeryfyViewController", "Verify", [](AppEnvironment& env) -> BaseViewController* { return deviceCheck(env); },
       tapCodeButton<VeryfyViewController>, kCodeSent},

      {"VeryfyViewController", "DeviceVerify",
       [](AppEnvironment& env) -> BaseViewController* {
         // The countdown starting shows that the code went out on arrival. Only then is the code
         // typed, so the Verify tap sends a code that was really issued.
         auto* vc = deviceCheck(env);
         env.waitUntil([&] { return vc->sms->isCounting(); });  // the code sent on arrival
         env.type(vc->phonetextFeild, QString(sandbox::kSmsCode));
         return vc;
       },
       tapOn(&VeryfyViewController::Verify), R"({"result":0,"message":"验证成功"})"},

      {"QZPasswordViewController", "BuyPasswordSet",
       [](AppEnvironment& env) -> BaseViewController* {
         // Uses the customer without a trade password. `fromWhere` is "3", and after six digits
         // are keyed the set screen moves on to a confirming screen.
         loggedIn(env, kNoTrade);
         auto* set =
             qobject_cast<QZPasswordViewController*>(screens::create(QStringLiteral("QZPasswordViewController")));
         set->fromWhere = "3";
         pushed(env, set, "QZSafesetViewController");
         keys(env, set->passwordFeild, QStringLiteral("112233"));
         // Returns the confirming screen on top, not `set`, so the row's action works on the
         // second entry.
         return qobject_cast<BaseViewController*>(navOf(env)->topViewController());  // the confirming screen
       },
       [](AppEnvironment& env, BaseViewController* vc) {
         // The confirm field is cleared and the same six digits are keyed again, so they match the
         // first entry.
         auto* confirm = as<QZPasswordViewController>(vc);
         confirm->passwordFeild->setText(QString());
         keys(env, confirm->passwordFeild, QStringLiteral("112233"));
       },
       R"({"result":0,"message":"设置成功"})"},

      {"QZRestpasswordViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* { return tradeReset(env); },
       tapCodeButton<QZRestpasswordViewController>, kCodeSent},

      {"QZRestpasswordViewController", "BuyPasswordReset",
       [](AppEnvironment& env) -> BaseViewController* {
         // The sandbox SMS code and a new six-digit trade password are typed; the sure button
         // sends them.
         auto* vc = tradeReset(env);
         env.type(vc->vifyField, QString(sandbox::kSmsCode));
         env.type(vc->passwordField, QStringLiteral("654321"));
         return vc;
       },
       tapOn(&QZRestpasswordViewController::sureButton), R"({"result":0,"message":"重置成功"})"},

      {"QZWebViewController", "StaticResource",
       [](AppEnvironment& env) -> BaseViewController* {
         // Only a static resource key is given, with no URL. The answer supplies the help page's
         // URL, and the check passes once the web view has loaded at least one URL.
         return webScreen(env, {.taitle = "帮助中心", .UUrl = StaticResourceKey::HelpCentre});
       },
       nullptr,
       R"({"result":0,"message":"成功","resources":[{"resource_type":"ZP_ME_HTML_HELP",
           "resource_url":"http://127.0.0.1:9/pages/help.html"}]})",
       [](BaseViewController* vc) { return !as<QZWebViewController>(vc)->webView->loadedUrls().isEmpty(); }},

      {"QZWebViewController", "ActivityNoticeDetail",
       [](AppEnvironment& env) -> BaseViewController* {
         // A direct URL with a message id; the row's answer is that of ActivityNoticeDetail.
         return webScreen(env, {.taitle = "详情", .Url = "https://example.com/n/7", .msgId = "7"});
       },
       nullptr, R"({"result":0,"message":"成功"})"},

      {"QZSetViewController", "About",
       [](AppEnvironment& env) -> BaseViewController* {
         // Only the settings screen needs a logged-in customer here; the about screen below is
         // opened without one.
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
         // The current sandbox password and a new one are typed; the sure button sends the change.
         auto* vc = named<QZAlterloginpasswdViewController>(env, "QZAlterloginpasswdViewController");
         env.type(vc->oldpassword, QString(sandbox::kPassword));
         env.type(vc->newpassword, QStringLiteral("abc1234"));
         return vc;
       },
       tapOn(&QZAlterloginpasswdViewController::surebtn), R"({"result":0,"message":"修改成功"})"},

      {"QZRestLogpasswdViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* {
         // The number is set before the push. The countdown is ended after it, so the code button
         // is ready for the tap.
         auto* vc = qobject_cast<QZRestLogpasswdViewController*>(
             screens::create(QStringLiteral("QZRestLogpasswdViewController")));
         vc->phoneNumber = kRegistered;
         pushed(env, vc);
         endCountdown(vc->sms);
         return vc;
       },
       tapCodeButton<QZRestLogpasswdViewController>, kCodeSent},

      {"QZRestLogpasswdViewController", "PasswordReset",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = qobject_cast<QZRestLogpasswdViewController*>(
             screens::create(QStringLiteral("QZRestLogpasswdViewController")));
         vc->phoneNumber = kRegistered;
         pushed(env, vc);
         // Waiting for the answers lets the requests sent on arrival finish before the code and
         // the new password are typed.
         env.waitForAnswers();
         env.type(vc->verifyFeild, QString(sandbox::kSmsCode));
         env.type(vc->passwdFeild, QStringLiteral("abc1234"));
         return vc;
       },
       tapOn(&QZRestLogpasswdViewController::surebtn), R"({"result":0,"message":"重置成功"})"},

      {"QZMineViewController", "Me", [](AppEnvironment& env) -> BaseViewController* { return mineTab(env); },
       selectMine,
       R"({"result":0,"message":"成功","mask_realname":"张*","mask_mobile":"138****8000","credit_limit":"20000.00",
           "month_repay":"1260.50","authidentity":true,"card_bind":true,
           "headimage":"http://127.0.0.1:9/pages/avatar.png"})"},

      {"QZMineViewController", "MeInfo", [](AppEnvironment& env) -> BaseViewController* { return mineShown(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* mine = as<QZMineViewController>(vc);
         // The identity check is opened from the first row only when it is not already showing.
         // The id-card field is then cleared, so the typed number replaces any earlier text.
         if (!mine->isIdentityCheckShown()) mine->tableView->tapRow({0, 0});
         mine->cardIdtextField->setText(QString());
         env.type(mine->cardIdtextField, QStringLiteral("110105198806054219"));
         env.tap(findButton(mine->VerityView, QStringLiteral("确定")));
       },
       R"({"result":0,"message":"成功","realname":"张伟","idcard_no":"110105********4219","mobile":"138****8000",
           "family_address":"北京市朝阳区建国路88号","user_type":"1002","school_name":"北京工商大学",
           "school_address":"北京市海淀区阜成路11号"})"},

      {"QZMineViewController", sandbox::SandboxServer::kUploadInterface,
       [](AppEnvironment& env) -> BaseViewController* { return mineShown(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         // Tapping the avatar opens an action sheet. After its first button, 10 ms lets the picker
         // open; a 320×320 image is then picked and given 10 ms to reach the upload.
         as<QZMineViewController>(vc)->clickImageView();
         ActionSheet::topSheet()->clickButton(0);  // the album
         env.advance(10);
         QImage picked(320, 320, QImage::Format_RGB32);
         picked.fill(Qt::darkCyan);
         ImageSource::instance().pick(picked);
         env.advance(10);
       },
       R"({"result":0,"message":"上传成功"})"},

      {"QZTjphoneViewController", "FindContactList",
       [](AppEnvironment& env) -> BaseViewController* { return overDetails<QZTjphoneViewController>(env); }, nullptr,
       R"({"result":0,"message":"成功","items":[{"mobile":"138****8000","default":0},
           {"mobile":"139****0000","default":1}]})"},

      {"QZTjadressViewController", "FindCustomerAddressList",
       [](AppEnvironment& env) -> BaseViewController* { return overDetails<QZTjadressViewController>(env); }, nullptr,
       R"({"result":0,"message":"成功","items":[{"address":"北京市朝阳区建国路88号","default":0},
           {"address":"广东省深圳市罗湖区深南大道1号","default":1}]})"},

      {"QZPhonenumberViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* { return newPhone(env); },
       tapCodeButton<QZPhonenumberViewController>, kCodeSent},

      {"QZPhonenumberViewController", "AddCustomerContact",
       [](AppEnvironment& env) -> BaseViewController* {
         // The new-phone screen with its number typed, plus the sandbox SMS code; the sure button
         // sends AddCustomerContact.
         auto* vc = newPhone(env);
         env.type(vc->verityFeild, QString(sandbox::kSmsCode));
         return vc;
       },
       tapOn(&QZPhonenumberViewController::surebtn), R"({"result":0,"message":"添加成功"})"},

      {"QZAddressViewController", "AddCustomerAddress",
       [](AppEnvironment& env) -> BaseViewController* {
         // The address list is answered before its add button opens this screen. The picker is
         // opened, a province and a city are chosen and confirmed, and then the street is written.
         auto* vc = added<QZTjadressViewController, QZAddressViewController>(env, "FindCustomerAddressList");
         vc->selctbtn();
         vc->Picker->customerSettle(18, 0);  // 广东省
         vc->Picker->customerSettle(2, 1);   // 深圳市
         env.tap(vc->CityView->sureButton);
         vc->textView->setText(QStringLiteral("深南大道1号"));
         return vc;
       },
       tapOn(&QZAddressViewController::surebtn), R"({"result":0,"message":"添加成功"})"},

      // The login begun at the gesture screen ends on the gesture set-up of the same stack.
      {"QZRegisterAndloginViewController", "AccessIn",
       [](AppEnvironment& env) -> BaseViewController* { return entryFromGesture(env); },
       tapOn(&QZRegisterAndloginViewController::nextbtn), R"({"result":0,"message":"成功","action":1})", nullptr,
       "FromGesture"},

      {"QZLoginViewController", "Login",
       [](AppEnvironment& env) -> BaseViewController* {
         // Reaches the password login through the gesture screen and types the password; the row's
         // tap sends Login.
         QZLoginViewController* vc = loginFromGesture(env);
         env.type(vc->passwdField, QString(sandbox::kPassword));
         return vc;
       },
       tapOn(&QZLoginViewController::loginbtn), kLoginAnswer, nullptr, "FromGesture"},

      {"VeryfyViewController", "DeviceVerify",
       [](AppEnvironment& env) -> BaseViewController* {
         QZLoginViewController* login = loginFromGesture(env);
         // Replaces the next Login answer with one whose `devable` is "1". After the login tap,
         // the verification screen is therefore expected on top of the stack instead of the
         // gesture set-up.
         env.server().answerJson(QStringLiteral("Login"),
                                 R"({"result":0,"message":"登录成功","user":{"id":10086,"realname":"张伟",
                                     "buyable":"1","credit_limit":"5000.00","devable":"1","headimage":""}})",
                                 1);
         env.type(login->passwdField, QString(sandbox::kPassword));
         env.tap(login->loginbtn);
         env.waitForRequests(QStringLiteral("Login"));
         env.settled(login);
         env.advance(1000);
         auto* vc = qobject_cast<VeryfyViewController*>(navOf(env)->topViewController());
         // As in the other DeviceVerify row, the code sent on arrival is awaited before the
         // sandbox SMS code is typed.
         env.waitUntil([&] { return vc->sms->isCounting(); });  // the code sent on arrival
         env.type(vc->phonetextFeild, QString(sandbox::kSmsCode));
         return vc;
       },
       tapOn(&VeryfyViewController::Verify), R"({"result":0,"message":"验证成功"})", nullptr, "FromGesture"},
  };
}

}  // namespace lumo::sweep
