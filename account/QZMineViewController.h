#pragma once
#include "account/LoginGate.h"
#include "core/GloablConfig.h"
#include "core/ScreenFactory.h"

// The my-account page (third tab). Without a login, every appearance shows
// the phone-number entry instead.
class QZMineViewController : public NamedScreen {
  Q_OBJECT
 public:
  QZMineViewController() : NamedScreen(QStringLiteral("QZMineViewController"), QStringLiteral("我的账户")) {}

 protected:
  void viewWillAppear(bool animated) override {
    NamedScreen::viewWillAppear(animated);
    if (!GloablConfig::shared()->isLogin) login::showLoginEntry(0.1);
  }
};
