// Tour scenes: the settings, safety settings and about screens, and the
// login-password change and reset.
#include "account/login/QZLoginViewController.h"
#include "account/passwords/QZAlterloginpasswdViewController.h"
#include "account/passwords/QZRestLogpasswdViewController.h"
#include "account/settings/QZAboutViewController.h"
#include "account/settings/QZSafesetViewController.h"
#include "account/settings/QZSetViewController.h"
#include "platform/views/TextField.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// The Zhang sandbox mobile, used as the store username, the gesture phone and the key for the
// server's user id.
const QString kZhang = QString(sandbox::kZhangMobile);

// Logged in, the tab bar on the my-account tab, the screen pushed there.
template <typename T>
T* pushOnMyAccount(tour::Stage& st) {
  // Besides the login keys, the store holds a gesture setting with its pattern and phone. The
  // safety screen reads it for its gesture-on shot.
  st.setStore({{"isLogin", "1"},
               {"userId", st.server().userIdOf(kZhang)},
               {"username", kZhang},
               {"buyable", "1"},
               {"isGesture", "1"},
               {"GESTUREPWD", "0,1,2,5,8"},
               {"GESTUREPHONE", kZhang}});
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = st.server().userIdOf(kZhang);
  st.delegate().inittabar();
  st.advance(600);
  // Selects the my-account tab and runs due work. The page is then pushed onto
  // viewControllers().at(2), the same index, rather than onto the selected controller.
  st.delegate().tabbar->tapItem(2);
  Scheduler::instance().runDue();
  auto* vc = new T;
  vc->setHidesBottomBarWhenPushed(true);
  qobject_cast<NavigationController*>(st.delegate().tabbar->viewControllers().at(2))->pushViewController(vc, false);
  return vc;
}

const tour::Scene settings(QStringLiteral("QZSetViewController"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  auto* vc = pushOnMyAccount<QZSetViewController>(st);
  // The loaded shot waits for the About request.
  st.waitForRequests(QStringLiteral("About"));
  st.shot(QStringLiteral("loaded"));
  // Tapping quit shows the logout question captured next.
  st.tap(vc->quitButton);
  st.shot(QStringLiteral("logout-question"));
});

const tour::Scene safety(QStringLiteral("QZSafesetViewController"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  auto* vc = pushOnMyAccount<QZSafesetViewController>(st);
  st.shot(QStringLiteral("gesture-on"));
  // The store is copied, buyable is set to "0" and the copy is written back before resetbtn, so
  // the reset sees no trade password.
  QVariantMap s = st.store();
  s.insert(QStringLiteral("buyable"), QStringLiteral("0"));
  st.setStore(s);
  vc->resetbtn();
  st.shot(QStringLiteral("set-trade-password-question"));
});

const tour::Scene about(QStringLiteral("QZAboutViewController"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  pushOnMyAccount<QZAboutViewController>(st);
  st.waitForRequests(QStringLiteral("About"));
  st.shot(QStringLiteral("loaded"));
});

const tour::Scene change(QStringLiteral("QZAlterloginpasswdViewController"), {QStringLiteral("320x568@2")},
                         [](tour::Stage& st) {
                           auto* vc = pushOnMyAccount<QZAlterloginpasswdViewController>(st);
                           st.shot(QStringLiteral("empty"));
                           st.type(vc->oldpassword, QString(sandbox::kPassword));
                           // A five-character new password, followed by a tap on sure, for the
                           // toast shot.
                           st.type(vc->newpassword, QStringLiteral("abc45"));
                           st.tap(vc->surebtn);
                           st.shot(QStringLiteral("toast-length"));
                         });

const tour::Scene reset(QStringLiteral("QZRestLogpasswdViewController"), {QStringLiteral("320x568@2")},
                        [](tour::Stage& st) {
                          // Starts from the login screen with the phone and isback set. forget
                          // opens the reset screen, and the scene ends if the visible screen is
                          // not it.
                          auto* login = new QZLoginViewController;
                          login->phoneNum = kZhang;
                          login->isback = true;
                          st.showInStack(login);
                          login->forget();
                          auto* vc = dynamic_cast<QZRestLogpasswdViewController*>(st.visibleScreen());
                          if (!vc) return;
                          st.shot(QStringLiteral("empty"));
                          st.tap(vc->verifyBtn);
                          st.waitForRequests(QStringLiteral("Verify"));
                          // Advances 3000 after the Verify request, then types the code and closes
                          // the keyboard for the counting shot.
                          st.advance(3000);
                          st.type(vc->verifyFeild, QString(sandbox::kSmsCode));
                          vc->bgBtnPressed();
                          st.shot(QStringLiteral("counting"));
                        });

}  // namespace
