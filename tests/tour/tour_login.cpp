// Tour scenes: the phone-number entry, the password login and the device check.
#include "account/login/QZLoginViewController.h"
#include "account/login/QZRegisterAndloginViewController.h"
#include "account/login/VeryfyViewController.h"
#include "core/LoginGate.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// The sandbox customer's phone number as a QString, typed into both the entry and the password
// screens.
const QString kZhang = QString(sandbox::kZhangMobile);

// Two profiles of different point sizes, so the runner's suffixFor gives "@320x480" and "@375x667"
// with no scale, and the pictures are named like "QZRegisterAndloginViewController-empty@320x480".
const tour::Scene entry(QStringLiteral("QZRegisterAndloginViewController"),
                        {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                          auto* vc = qobject_cast<QZRegisterAndloginViewController*>(login::showLoginEntry(0.1));
                          st.advance(600);  // past the fade
                          st.shot(QStringLiteral("empty"));
                          st.type(vc->phoneFeild, kZhang);
                          st.shot(QStringLiteral("valid"));
                          vc->bgBtnPressed();
                          // Sets the text directly instead of typing it, then taps the next
                          // button; the picture right after the tap is the one named
                          // toast-wrong-number.
                          vc->phoneFeild->setText(QStringLiteral("12800138000"));
                          st.tap(vc->nextbtn);
                          st.shot(QStringLiteral("toast-wrong-number"));
                        });

// One profile only, so suffixFor returns an empty suffix and the pictures are
// "QZLoginViewController-empty", "-secure", "-shown" and "-alert-wrong-password".
const tour::Scene password(QStringLiteral("QZLoginViewController"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  auto* entryVc = login::showLoginEntry(0.1);
  st.advance(600);
  // The login screen is pushed without animation onto the entry screen's navigation controller, so
  // the "empty" shot right after needs no wait.
  auto* vc = new QZLoginViewController;
  vc->phoneNum = kZhang;
  vc->isback = true;
  entryVc->navigationController()->pushViewController(vc, false);
  st.shot(QStringLiteral("empty"));
  st.type(vc->passwdField, QString(sandbox::kPassword));
  vc->bgBtnPressed();
  st.shot(QStringLiteral("secure"));
  st.tap(vc->sbtn);
  st.shot(QStringLiteral("shown"));
  // The failure is armed before the login tap so that tap's Login request gets it; waitForRequests
  // then holds the alert shot until that request has been made.
  st.server().failWith(QStringLiteral("Login"), 1, QStringLiteral("密码错误"), 1);
  st.tap(vc->loginbtn);
  st.waitForRequests(QStringLiteral("Login"));
  st.shot(QStringLiteral("alert-wrong-password"));
});

const tour::Scene deviceCheck(QStringLiteral("VeryfyViewController"), {QStringLiteral("320x568@2")},
                              [](tour::Stage& st) {
                                // The store is seeded with the sandbox customer's number and
                                // isLogin "0" before the screen is made and shown.
                                st.setStore({{"username", QString(sandbox::kLiMobile)}, {"isLogin", "0"}});
                                auto* vc = new VeryfyViewController;
                                vc->phone = QString(sandbox::kLiMobile);
                                st.showInStack(vc);
                                st.waitForRequests(QStringLiteral("Verify"));
                                // Counting from the end of the Verify request, the "counting" shot
                                // comes 25000 in and the "idle" shot 95000 in, after the further
                                // advance of 70000.
                                st.advance(25000);
                                st.type(vc->phonetextFeild, QString(sandbox::kSmsCode));
                                vc->bgBtnPressed();
                                st.shot(QStringLiteral("counting"));
                                st.advance(70000);
                                st.shot(QStringLiteral("idle"));
                              });

}  // namespace
