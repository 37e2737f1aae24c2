#pragma once
// Logging out, shared by the settings' logout and the login-password change:
// the customer's cached pages go ("mine", "message"), and the session and the
// config store are marked logged out. The user id, the stored number, the
// trade-password flag and the gesture keys are kept.
namespace logout {

void forgetCustomer();

}  // namespace logout
