#pragma once
// The sandbox's loan-product interfaces: the home page's `Launcher` (banners
// and content pictures it serves itself under /pages/, unread counters),
// `BusinessArea` (cities and districts per product) and the two booking
// orders `ZaqEOrder` / `ZaqChOrder`, which check the trade password (result
// -25 on a wrong one) and record the booking.
//
// Recorded bookings are read through bookings(); the unread counters that
// `Launcher` reports are those of the messages and notices the message
// interfaces list (SandboxServer::unreadMessagesOf / unreadNoticesOf).
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxServer.h"

namespace sandbox::loans {

// One booking as `ZaqEOrder` / `ZaqChOrder` recorded it.
struct Booking {
  QString orderId;  // "YY" + a running number
  QString userId;   // the customer's `ui`
  QString status;   // "A1" booked (application status table)
  QString buzType;  // "A001", "E001" or "B001"
  QString buzName;  // the product's name
  QString cityCode, cityName;
  QString areaCode, areaName;
  QString orderTime;  // as sent, e.g. "2016-3-8"
  QString amount;     // cash loan only, as sent; empty otherwise
  QString tenor;      // cash loan only, as sent; empty when not sent
  QString createdAt;  // "yyyy-MM-dd HH:mm:ss", when the sandbox recorded it
};

// The bookings of one customer (all customers for an empty userId), oldest first.
QList<Booking> bookings(const SandboxServer& server, const QString& userId = QString());
// Changes a booking's status (e.g. "A2" when it is cancelled); false when unknown.
bool setBookingStatus(SandboxServer& server, const QString& orderId, const QString& status);

// The interface answers (hooked into the server's interface table).
QByteArray answerLauncher(SandboxServer* server, const Recorded& rec);
QByteArray answerBusinessArea(SandboxServer* server, const Recorded& rec);
QByteArray answerZaqEOrder(SandboxServer* server, const Recorded& rec);
QByteArray answerZaqChOrder(SandboxServer* server, const Recorded& rec);

// Pictures and pages of the home page under /pages/ (banner_1.png ...,
// content_1.png ..., activity_1.html ...).
std::optional<PageContent> loansPage(const QString& name);

}  // namespace sandbox::loans
