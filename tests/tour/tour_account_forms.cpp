// Tour scenes: registration and the trade-password screens.
#include "account/login/QZRegiserViewController.h"
#include "account/passwords/QZPasswordViewController.h"
#include "account/passwords/QZRestpasswordViewController.h"
#include "core/ScreenFactory.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Builds a login-and-register root and pushes the registration screen over it, so the bar has a
// screen to go back to. The phone number is set on the screen before the push. The screen is
// returned so the scene can reach its fields directly.
QZRegiserViewController* openRegistration(tour::Stage& st) {
  auto* nav = st.showInStack(screens::create(QStringLiteral("QZRegisterAndloginViewController")));
  auto* vc = qobject_cast<QZRegiserViewController*>(screens::create(QStringLiteral("QZRegiserViewController")));
  vc->phoneNum = QStringLiteral("13612345678");
  nav->pushViewController(vc, false);
  return vc;
}

// Runs at a height of 480 and of 568. Each state is taken on the short screen, where the password
// row moves up while it is edited, and on the taller one. Each picture's name gets the @profile
// suffix.
const tour::Scene registration(QStringLiteral("QZRegiserViewController"),
                               {QStringLiteral("320x480@2"), QStringLiteral("320x568@2")}, [](tour::Stage& st) {
                                 auto* vc = openRegistration(st);
                                 st.shot(QStringLiteral("empty"));
                                 // Moving the manual clock on by 30000 between the "empty" and
                                 // "counting" shots makes the second picture a later moment of the
                                 // same untouched form.
                                 st.advance(30000);
                                 st.shot(QStringLiteral("counting"));
                                 // The verification field gets the sandbox's SMS code rather than
                                 // an arbitrary value.
                                 st.type(vc->yanFeild, QString(sandbox::kSmsCode));
                                 vc->nameFeild->setText(QStringLiteral("李雷"));
                                 st.type(vc->idcardFeild, QStringLiteral("110105198806054219"));
                                 st.type(vc->passwordFeild, QStringLiteral("Abc_123456"));
                                 // bgBtnPressed is called after the typing here and again after
                                 // the editing shot. This way the "filled" and "agreement-cleared"
                                 // pictures are both taken outside the editing state that
                                 // "editing-password" shows.
                                 vc->bgBtnPressed();
                                 st.shot(QStringLiteral("filled"));
                                 // The password row while it is edited (moved up on the small screen).
                                 st.tap(vc->passwordFeild);
                                 st.shot(QStringLiteral("editing-password"));
                                 vc->bgBtnPressed();
                                 // The tap on gouBtnButton is the only step between the last two
                                 // shots, so the "agreement-cleared" picture differs from "filled"
                                 // by that button alone.
                                 st.tap(vc->gouBtnButton);
                                 st.shot(QStringLiteral("agreement-cleared"));
                               });

// The store is filled before the stack is built, so the screens start up already logged in as the
// Wang sandbox customer with buyable set to "0".
const tour::Scene tradePassword(QStringLiteral("QZPasswordViewController"), {QStringLiteral("320x568@2")},
                                [](tour::Stage& st) {
                                  st.setStore({{"isLogin", "1"}, {"username", sandbox::kWangMobile}, {"buyable", "0"}});
                                  auto* nav =
                                      st.showInStack(screens::create(QStringLiteral("QZSafesetViewController")));
                                  auto* set = new QZPasswordViewController;
                                  set->fromWhere = QStringLiteral("3");
                                  nav->pushViewController(set, false);
                                  st.shot(QStringLiteral("set-empty"));
                                  // The six digits are typed in two parts, "135" then "790", so
                                  // the "set" picture shows a half-filled entry.
                                  st.type(set->passwordFeild, QStringLiteral("135"));
                                  st.shot(QStringLiteral("set"));
                                  st.type(set->passwordFeild, QStringLiteral("790"));
                                  // After the sixth digit the top of the stack is checked. The
                                  // scene goes on only if a different password screen has been
                                  // pushed over the first; otherwise it ends after "set".
                                  auto* confirm = qobject_cast<QZPasswordViewController*>(nav->topViewController());
                                  if (!confirm || confirm == set) return;
                                  st.type(confirm->passwordFeild, QStringLiteral("1357"));
                                  st.shot(QStringLiteral("confirm"));
                                  // The confirmation gets "1357" then "91", which makes "135791".
                                  // That does not match the "135790" typed first, and this gives
                                  // the "mismatch" picture.
                                  st.type(confirm->passwordFeild, QStringLiteral("91"));
                                  st.shot(QStringLiteral("mismatch"));
                                });

// Logged in as the Zhang sandbox customer with buyable "1", unlike the set-password scene.
const tour::Scene tradeReset(QStringLiteral("QZRestpasswordViewController"), {QStringLiteral("320x568@2")},
                             [](tour::Stage& st) {
                               st.setStore({{"isLogin", "1"}, {"username", sandbox::kZhangMobile}, {"buyable", "1"}});
                               auto* nav = st.showInStack(screens::create(QStringLiteral("QZSafesetViewController")));
                               auto* vc = new QZRestpasswordViewController;
                               nav->pushViewController(vc, false);
                               st.shot(QStringLiteral("empty"));
                               st.tap(vc->verifyBtn);
                               // The scene waits for the Verify request before the clock is moved
                               // on by 12000. Only then are the code and the new password "654321"
                               // typed.
                               st.waitForRequests(QStringLiteral("Verify"));
                               st.advance(12000);
                               st.type(vc->vifyField, QString(sandbox::kSmsCode));
                               st.type(vc->passwordField, QStringLiteral("654321"));
                               vc->bgBtnPressed();
                               st.shot(QStringLiteral("reset"));
                               // The tap on hidbtnButton is all that separates "reset" from
                               // "reset-shown".
                               st.tap(vc->hidbtnButton);
                               st.shot(QStringLiteral("reset-shown"));
                             });

// The older reset screen: only its bar with the title and the back button.
const tour::Scene olderReset(QStringLiteral("QZResettradecodeViewController"), {QStringLiteral("320x568@2")},
                             [](tour::Stage& st) {
                               // Only the bar is taken, so the screen is made by name through the
                               // factory and pushed with no data.
                               auto* nav = st.showInStack(screens::create(QStringLiteral("QZSafesetViewController")));
                               nav->pushViewController(
                                   screens::create(QStringLiteral("QZResettradecodeViewController")), false);
                               st.shot(QStringLiteral("bar"));
                             });

}  // namespace
