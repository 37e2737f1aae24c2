#pragma once
// Login gating: how a screen that needs a logged-in customer asks for one.
// A new phone-number entry (not opened from the gesture screen) becomes the
// root of a new navigation stack, that stack becomes the window's root, and
// the window fades by `fade` seconds. The asking screen does nothing more.
//
// Callers and their fades: the booking tab 0.3 s; the cash-loan page, the
// my-account tab, the home page's message and bills buttons and the
// login-password change 0.1 s.
class QZRegisterAndloginViewController;

namespace login {

QZRegisterAndloginViewController* showLoginEntry(double fade);

}  // namespace login
