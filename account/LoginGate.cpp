/*
 * Replaces the whole window content with a new navigation stack rooted at a fresh login entry,
 * then fades by the caller's duration.
 */
#include "account/LoginGate.h"

#include "account/login/QZRegisterAndloginViewController.h"
#include "platform/views/Window.h"

namespace login {

QZRegisterAndloginViewController* showLoginEntry(double fade) {
  auto* entry = new QZRegisterAndloginViewController;
  entry->isGuesture = false;
  auto* nav = new lumo::NavigationController(entry);
  auto& window = lumo::Window::instance();
  window.setRootViewController(nav);
  window.addFadeTransition(fade);
  return entry;
}

}  // namespace login
