#pragma once
// A booking of the cash loan sent as the booking screen sends it, through the
// real client, for the customer logged in (the sandbox lists it first in my
// applications). A customer without a trade password sets one first, as the
// trade-password screen does. Answers whether the booking was made.
#include <QList>
#include <QPair>
#include <memory>

#include "core/BaseViewController.h"
#include "core/GloablConfig.h"
#include "core/MyRequest.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/AppEnvironment.h"

inline bool bookCashLoan(AppEnvironment& env, const QString& mobile) {
  const auto before = env.server().applicationIds(mobile).size();
  auto holder = std::make_unique<BaseViewController>();
  auto send = [&](const QString& iface, const QList<QPair<QString, QString>>& fields) {
    MyRequest* r = holder->makeRequest(
        MyRequest::interfaceUrl(iface), [](MyRequest*) {}, [](MyRequest*) {});
    for (const auto& f : fields) r->addPostValue_forKey(f.second, f.first);
    r->startAsynchronous();
    return env.settled(holder.get());
  };
  const QString trade = GloablConfig::md5(QString::fromLatin1(sandbox::kTradePassword));
  if (env.server().tradePasswordMd5Of(mobile).isEmpty() &&
      !send(QStringLiteral("BuyPasswordSet"),
            {{QStringLiteral("mobile"), mobile}, {QStringLiteral("newpassword"), trade}}))
    return false;
  send(QStringLiteral("ZaqChOrder"), {{QStringLiteral("amount"), QStringLiteral("5000")},
                                      {QStringLiteral("tenor"), QStringLiteral("6")},
                                      {QStringLiteral("buz_type"), QStringLiteral("B001")},
                                      {QStringLiteral("city_code"), QStringLiteral("310100")},
                                      {QStringLiteral("area_code"), QStringLiteral("310104")},
                                      {QStringLiteral("order_time"), QStringLiteral("2026-12-28")},
                                      {QStringLiteral("buypassword"), trade}});
  return env.server().applicationIds(mobile).size() == before + 1;
}
