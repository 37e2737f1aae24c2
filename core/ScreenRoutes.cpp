/*
 * Keeps a process-wide table from a route, keyed by its int value, to a type-erased maker, plus a
 * replaceable handler for unfilled routes. make() runs the stored maker or reports the route and
 * answers nullptr.
 */
#include "core/ScreenRoutes.h"

#include <QHash>
#include <utility>

#include "platform/foundation/Log.h"

namespace routes {

namespace {
QHash<int, detail::Erased>& table() {
  static QHash<int, detail::Erased> t;
  return t;
}
UnfilledRouteHandler& unfilledRouteHandler() {
  static UnfilledRouteHandler h;
  return h;
}
}  // namespace

QString nameOf(Route route) {
  switch (route) {
    case Route::BillsList: return QStringLiteral("BillsList");
    case Route::MyApplications: return QStringLiteral("MyApplications");
    case Route::BankCards: return QStringLiteral("BankCards");
    case Route::TradePasswordReset: return QStringLiteral("TradePasswordReset");
    case Route::TradePasswordSetting: return QStringLiteral("TradePasswordSetting");
    case Route::LoginEntry: return QStringLiteral("LoginEntry");
  }
  // Reached only for a value outside the enum; for example, Route(9) reads "route 9".
  return QStringLiteral("route %1").arg(int(route));
}

namespace detail {

// A later fill of the same route replaces the earlier maker.
void fill(Route route, Erased maker) { table().insert(int(route), std::move(maker)); }

BaseViewController* make(Route route, const void* inputs) {
  auto it = table().constFind(int(route));
  if (it != table().constEnd() && *it) return (*it)(inputs);
  if (const UnfilledRouteHandler& handler = unfilledRouteHandler())
    handler(route);
  else
    lumo::systemLog(QStringLiteral("no screen fills the route %1: nothing opens").arg(nameOf(route)));
  return nullptr;
}

}  // namespace detail

// value() answers an empty function for a missing key, so a missing route and a route filled with
// an empty maker both read as unfilled, as make() treats them.
bool isFilled(Route route) { return bool(table().value(int(route))); }

void clear(Route route) { table().remove(int(route)); }

UnfilledRouteHandler setUnfilledRouteHandler(UnfilledRouteHandler handler) {
  return std::exchange(unfilledRouteHandler(), std::move(handler));
}

}  // namespace routes
