#pragma once
#include "account/LoginGate.h"
#include "core/GloablConfig.h"
#include "core/ScreenFactory.h"
#include "platform/Scheduler.h"

// The my-account page (third tab). Without a login, every appearance shows
// the phone-number entry instead.
class QZMineViewController : public NamedScreen {
  Q_OBJECT
 public:
  QZMineViewController() : NamedScreen(QStringLiteral("QZMineViewController"), QStringLiteral("我的账户")) {}

 protected:
  void viewWillAppear(bool animated) override {
    NamedScreen::viewWillAppear(animated);
    if (GloablConfig::shared()->isLogin) return;
    // Asked once the appearance has settled: a tab bar that is made the root
    // while this tab is selected and then switched to its first tab in the
    // same turn (logout, the way back from the entry) does not ask.
    lumo::Scheduler::instance().after(0, this, [this] {
      if (isOnDisplay() && !GloablConfig::shared()->isLogin) login::showLoginEntry(0.1);
    });
  }
};
