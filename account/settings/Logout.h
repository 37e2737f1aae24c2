#pragma once
// Logging out, shared by the settings' logout and the login-password change:
// the customer's cached pages and unread counts go (`forgetCustomerPages`),
// and the session and the config store are marked logged out. The user id,
// the stored number, the trade-password flag and the gesture keys are kept.
//
// Then the kept tab bar becomes the root on its first tab (no transition), the
// stack the logout came from pops to its root (animated), and so does every
// other tab's stack (at once): no screen of the previous customer stays
// reachable, and the booking tab asks for a login again.
namespace lumo {
class NavigationController;
}

namespace logout {

// Removes what one customer's pages showed: the response-cache entries of
// the my-account answer ("mine"), the personal messages ("message") and the
// notices with that customer's read flags ("ggmessage"), and the session's
// unread counts (`msg_person`, `msg_notice`), which the message centre shows
// whether or not the home page's counter request got through. Also run by a
// login with another number than the stored one.
void forgetCustomerPages();
void forgetCustomer();
void returnToTabBar(lumo::NavigationController* ownStack);

}  // namespace logout
