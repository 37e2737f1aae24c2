#pragma once
// Login gating: how a screen that needs a logged-in customer asks for one.
// A new phone-number entry (not opened from the gesture screen) becomes the
// root of a new navigation stack, that stack becomes the window's root, and
// the window fades by `fade` seconds. The asking screen does nothing more.
//
//   if (!GloablConfig::shared()->isLogin) login::showLoginEntry(0.1);
//
// The entry is the account feature's screen, made through the route
// routes::LoginEntry, which that feature fills at start-up; while nobody has
// filled it the route reports it (fatal in tests), nothing changes on the
// window and nullptr is answered.
//
// Callers and their fades: the booking tab 0.3 s; the cash-loan page, the
// my-account tab, the home page's message and bills buttons and the
// login-password change 0.1 s.
class BaseViewController;

namespace login {

// The new entry, now the root of the window's new stack.
BaseViewController* showLoginEntry(double fade);

}  // namespace login
