// The bad-answer sweep: every interface the client calls, from every screen
// that calls it, through every kind of bad answer the server or the network
// can give. test_bad_answer_sweep.cpp holds the answers and the checks; the
// sweep_rows_*.cpp files hold the rows, one file a folder of screens.
//
// ADDING A ROW. A screen that calls an interface adds one row to the rows of
// its folder, in the same change that makes the call:
//
//   {"ScreenClass", "Interface", open, send, R"({"result":0,"message":"..", <keys it reads>})"}
//
//   open  [](AppEnvironment& env) -> BaseViewController*
//         brings the screen to the point of sending in the fresh environment
//         (stack, store, typed fields) and answers the screen. A screen that
//         asks on arrival sends from here.
//   send  [](AppEnvironment& env, BaseViewController* vc)
//         the customer's action that sends (tap, last digit typed). It is
//         called again to show the screen still works after the bad answer,
//         so it must work twice (end a countdown first, clear a field).
//         nullptr when the screen only asks on arrival; then back is tapped
//         (or a two-choice dialog the screen shows answered).
//   body  a successful answer as the server gives it, with every key the
//         screen reads; each key of it is then also sent missing, null and
//         of wrong types.
//   shown optional: true when the screen shows the interface's success in a
//         way the generic checks cannot see (a page loaded).
//   via   optional: for a second row of the same screen and interface, the
//         way the customer came that makes the screen act otherwise (a
//         word, part of the row's test name), or which of its requests of
//         the interface the row sweeps.
//   resent   optional: true when the screen also sends the interface on its
//         way to the point of sending (on arrival) and `send` sends it
//         again; the requests of `open` then get the normal answer, and the
//         bad one goes to the request of `send`.
//
// For every row and every answer the sweep runs in a fresh environment and
// checks: the request is sent and its answer handled in bounded time (no
// crash, no hang), the waiting overlay is gone, and the screen (or the one it
// moved on to) still works: after the bad answer is dismissed the same action
// (or the network-error panel's retry) sends again and a good answer gets
// through. For answers that must read as a failure (a failure result of any
// kind, not JSON, a transport failure) it also checks that no success is
// shown (no toast, the stack and the window's root unchanged, no countdown
// started), nothing is stored (config store, login flag) and no button that
// was enabled is left disabled.
#pragma once

#include <QString>
#include <functional>
#include <ostream>
#include <vector>

#include "components/SmsCodeButton.h"
#include "core/BaseViewController.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Scheduler.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/AppEnvironment.h"

namespace lumo::sweep {

struct Row {
  const char* screen;
  const char* iface;
  std::function<BaseViewController*(AppEnvironment&)> open;
  std::function<void(AppEnvironment&, BaseViewController*)> send;
  const char* body;
  std::function<bool(BaseViewController*)> shown = nullptr;
  const char* via = nullptr;
  bool resent = false;
};
inline void PrintTo(const Row& row, std::ostream* os) {
  *os << row.screen << " / " << row.iface;
  if (row.via) *os << " / " << row.via;
}

// The rows of each folder of screens.
std::vector<Row> accountRows();      // account/ and the shared web and about screens
std::vector<Row> loanRows();         // home, loan pages, bookings and orders
std::vector<Row> applicationRows();  // my applications and the message centre
std::vector<Row> billRows();         // bills, contract and plan bills, older bills
std::vector<Row> cardRows();         // repayment, withholding, bank cards

// ---------------------------------------------------------------- drivers

// Customers of the sandbox.
inline const QString kRegistered = QString(sandbox::kZhangMobile);  // has a trade password
inline const QString kFamiliarLess = QString(sandbox::kLiMobile);
inline const QString kNoTrade = QString(sandbox::kWangMobile);
inline const QString kNewNumber = QStringLiteral("13612345678");

NavigationController* navOf(AppEnvironment& env);

template <typename T>
T* pushed(AppEnvironment& env, T* vc, const char* root = "QZRegisterAndloginViewController") {
  auto* nav = env.showInStack(screens::create(QString::fromLatin1(root)));
  nav->pushViewController(vc, false);
  return vc;
}

template <typename T>
T* named(AppEnvironment& env, const char* screen, const char* root = "QZSafesetViewController") {
  return pushed(env, qobject_cast<T*>(screens::create(QString::fromLatin1(screen))), root);
}

template <typename T>
T* as(BaseViewController* vc) {
  return qobject_cast<T*>(vc);
}

// Ends a countdown of an SMS code button, so that it can be tapped again.
void endCountdown(SmsCodeButton* sms);

// Digits as the keyboard delivers them (the trade-password fields).
void keys(AppEnvironment& env, TextField* field, const QString& text);

// The store of a logged-in customer.
void loggedIn(AppEnvironment& env, const QString& mobile);

// A screen pushed on the home tab of the tab bar, as the home page does, for
// a logged-in customer.
NavigationController* homeTab(AppEnvironment& env, const QString& mobile = kFamiliarLess);
template <typename T>
T* fromHome(AppEnvironment& env, const QString& mobile = kFamiliarLess) {
  NavigationController* nav = homeTab(env, mobile);
  auto* vc = new T;
  vc->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(vc, false);
  Scheduler::instance().runDue();
  return vc;
}

}  // namespace lumo::sweep
