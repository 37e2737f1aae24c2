#pragma once
// The end of a login, shared by the password login and the device check.
#include <QString>

#include "platform/foundation/Json.h"

namespace lumo {
class NavigationController;
}

namespace login {

// Writes a `Login` reply's `user` record into the session and the config
// store (the number as typed on the phone-number entry becomes `username`).
// The store is marked logged in unless the server asks for the device check.
// A login by another number than the stored `username` drops the previous
// customer's cached pages (`logout::forgetCustomerPages`). Answers whether the
// device check is required (`devable` "1").
bool storeLogin(const lumo::JsonValue& user, const QString& phone);

// The session and store are logged in (`markStoreLoggedIn` writes `isLogin`
// "1" first); then the gesture branch:
//  - the stored gesture belongs to `phone`: `isGesture` follows whether a
//    pattern is stored; with `fromGesture` the gesture set-up is pushed on
//    `nav`, otherwise the kept tab bar comes back; either way the toast
//    "登录成功";
//  - otherwise: `isGesture` "0" and the gesture set-up is pushed, no toast.
void completeLogin(const QString& phone, bool fromGesture, lumo::NavigationController* nav, bool markStoreLoggedIn);

// Pushes the gesture screen in set mode for `phone`.
void pushGestureSetup(const QString& phone, lumo::NavigationController* nav);

}  // namespace login
