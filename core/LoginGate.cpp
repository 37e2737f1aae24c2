/*
 * Replaces the window's root with a fresh navigation stack whose root is the login entry.
 */
#include "core/LoginGate.h"

#include "core/BaseViewController.h"
#include "core/ScreenRoutes.h"
#include "platform/views/Window.h"

namespace login {

BaseViewController* showLoginEntry(double fade) {
  BaseViewController* entry = routes::make(routes::LoginEntry{});
  // An unfilled route yields null, and the window is then left as it was.
  if (!entry) return nullptr;
  auto* nav = new lumo::NavigationController(entry);
  auto& window = lumo::Window::instance();
  window.setRootViewController(nav);
  window.addFadeTransition(fade);
  return entry;
}

}  // namespace login
