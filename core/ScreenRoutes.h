#pragma once
// The screens one feature opens in another, by typed key. Each destination is
// a small struct of the inputs it takes; the feature that owns the screen
// fills its route at start-up (from its register function), and the opener
// asks for it without knowing the class:
//
//   push(routes::make(routes::BankCards{bound}));
//
// A route nobody filled is a fault of the program: make() reports it to the
// unfilled-route handler (by default a logged line; test programs make it
// fatal) and answers nullptr, so nothing is pushed. A feature's own screens
// make each other directly by type, not through here.
#include <QString>
#include <functional>

class BaseViewController;

namespace routes {

enum class Route { BillsList, MyApplications, BankCards, TradePasswordReset, TradePasswordSetting, LoginEntry };
inline constexpr Route kRoutes[] = {Route::BillsList,          Route::MyApplications,       Route::BankCards,
                                    Route::TradePasswordReset, Route::TradePasswordSetting, Route::LoginEntry};

// The bills list (the bills feature).
struct BillsList {
  static constexpr Route route = Route::BillsList;
};
// My applications (the loans feature).
struct MyApplications {
  static constexpr Route route = Route::MyApplications;
};
// My bank cards: the card list when a card is bound, the no-card page when not.
struct BankCards {
  static constexpr Route route = Route::BankCards;
  bool bound = false;
};
// Resetting the trade password with an SMS code (the account feature).
struct TradePasswordReset {
  static constexpr Route route = Route::TradePasswordReset;
};
// Setting the trade password; `fromWhere` says which flow asked for it.
struct TradePasswordSetting {
  static constexpr Route route = Route::TradePasswordSetting;
  QString fromWhere;
};
// The phone-number entry (the account feature), as the login gate opens it:
// not from the gesture screen. Shown through login::showLoginEntry
// (core/LoginGate.h), which makes it the root of a new stack.
struct LoginEntry {
  static constexpr Route route = Route::LoginEntry;
};

// The name of a route in reports ("BankCards").
QString nameOf(Route route);

namespace detail {
using Erased = std::function<BaseViewController*(const void* inputs)>;
void fill(Route route, Erased maker);
BaseViewController* make(Route route, const void* inputs);
}  // namespace detail

// Fills the route of Key with the maker of its screen; a later fill replaces it.
template <typename Key>
void fill(std::function<BaseViewController*(const Key&)> maker) {
  detail::fill(Key::route,
               [maker = std::move(maker)](const void* inputs) { return maker(*static_cast<const Key*>(inputs)); });
}

// A new screen for the route with these inputs, or nullptr (reported) for a
// route nobody filled.
template <typename Key>
BaseViewController* make(const Key& inputs) {
  return detail::make(Key::route, &inputs);
}

// Whether someone filled the route.
bool isFilled(Route route);
// Empties the route again (tests).
void clear(Route route);

// Called with the route when make() finds it unfilled; answers the handler it
// replaces. An empty handler restores the logged line.
using UnfilledRouteHandler = std::function<void(Route route)>;
UnfilledRouteHandler setUnfilledRouteHandler(UnfilledRouteHandler handler);

}  // namespace routes
