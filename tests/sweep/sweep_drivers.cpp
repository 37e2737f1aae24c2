/*
 * Helpers the row files use to set up a screen, working through the window's root stack, the
 * shared Scheduler, real key events and the sandbox server's user id for a mobile.
 */
#include <QTest>

#include "tests/sweep/Sweep.h"

namespace lumo::sweep {

NavigationController* navOf(AppEnvironment& env) {
  return qobject_cast<NavigationController*>(env.window().rootViewController());
}

void endCountdown(SmsCodeButton* sms) {
  // Only a counting button moves the shared clock, so a null or idle button leaves the Scheduler
  // untouched.
  if (sms && sms->isCounting()) Scheduler::instance().advance(92000);
}

void keys(AppEnvironment& env, TextField* field, const QString& text) {
  field->becomeFirstResponder();
  for (QChar c : text) QTest::keyClick(env.window().windowHandle(), c.toLatin1());
  QCoreApplication::processEvents();
}

void loggedIn(AppEnvironment& env, const QString& mobile) {
  env.setStore({{"isLogin", "1"}, {"username", mobile}, {"userId", env.server().userIdOf(mobile)}, {"buyable", "0"}});
}

NavigationController* homeTab(AppEnvironment& env, const QString& mobile) {
  env.config().isLogin = true;
  env.config().userId = env.server().userIdOf(mobile);
  env.delegate().inittabar();
  env.advance(600);
  return qobject_cast<NavigationController*>(env.delegate().tabbar->selectedViewController());
}

}  // namespace lumo::sweep
