#pragma once
// A logged-in customer and the store booking, in a tab bar or pushed on a
// stack, driven as the customer drives it.
#include <QCoreApplication>
#include <QTest>

#include "components/AreaPickerPanel.h"
#include "components/DatePickerPanel.h"
#include "components/TradePasswordSheet.h"
#include "core/ScreenFactory.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "platform/network/Reachability.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextField.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxLoans.h"
#include "tests/common/ScreenTest.h"

class BookingTest : public ScreenTest {
 protected:
  static constexpr const char* kCustomer = sandbox::kZhangMobile;  // trade password 123456
  static constexpr const char* kTrade = sandbox::kTradePassword;

  void loginAs(const QString& mobile, const QVariant& buyable = QStringLiteral("1")) {
    QVariantMap m{{"isLogin", "1"}, {"username", mobile}, {"userId", server().userIdOf(mobile)}};
    if (buyable.isValid()) m.insert("buyable", buyable);
    setStore(m);
    config().isLogin = true;
    config().userId = server().userIdOf(mobile);
  }

  // The booking as the second tab's root.
  QZZaqorderViewController* openTab() {
    delegate().inittabar();
    delegate().tabbar->tapItem(1);
    settle();
    auto* nav = qobject_cast<lumo::NavigationController*>(delegate().tabbar->viewControllers().value(1));
    return nav ? qobject_cast<QZZaqorderViewController*>(nav->rootViewController()) : nullptr;
  }

  // The booking pushed on a stack, with the opener's inputs.
  QZZaqorderViewController* openPushed(const QZZaqorderViewController::Inputs& inputs) {
    nav = showInStack(new NamedScreen("QZOpenerViewController", QString()));
    auto* b = qobject_cast<QZZaqorderViewController*>(screens::create("QZZaqorderViewController"));
    b->setInputs(inputs);
    nav->pushViewController(b, false);
    settle();
    return b;
  }

  // Waits for the area list, then chooses city/district rows and today's date.
  void chooseAreaAndDate(QZZaqorderViewController* b, int city = 0, int district = 0) {
    ASSERT_TRUE(waitForRequests("BusinessArea"));
    ASSERT_TRUE(waitUntil([&] { return b->area().rowCount(0) > 0; }));
    b->cityButton->tap();
    ASSERT_TRUE(b->cityView->isOpen());
    b->cityView->customerSettle(0, city);
    b->cityView->customerSettle(1, district);
    tap(b->cityView->sureButton);
    b->timeButton->tap();
    tap(b->timeView->sureButton);
  }

  // From the form's confirm to the open sheet.
  TradePasswordSheet* confirmToSheet(QZZaqorderViewController* b) {
    tap(b->sureButton);
    if (!b->bottom || b->bottom->isHidden()) return nullptr;
    tap(findButton(b->bottom, "确定"));
    return b->sheet && b->sheet->isOpen() ? b->sheet : nullptr;
  }

  // The fields of the last request to an interface, in order, without the common ones.
  QStringList ownFieldNames(const QString& iface) {
    static const QStringList common = {"c", "ch", "imei", "t", "v", "osv", "format", "pm", "pf", "pi", "ui", "sign"};
    QStringList names;
    const auto recs = server().requestsFor(iface);
    if (recs.isEmpty()) return names;
    for (const auto& f : recs.last().fields)
      if (!common.contains(f.first)) names << f.first;
    return names;
  }

  // A view on display that a tap at its centre reaches (nothing lies over it).
  static bool onTop(QWidget* w) {
    if (!w || !w->isVisible()) return false;
    QWidget* top = w->window();
    QWidget* hit = top->childAt(w->mapTo(top, w->rect().center()));
    return hit && (hit == w || w->isAncestorOf(hit));
  }

  lumo::NavigationController* nav = nullptr;
};
