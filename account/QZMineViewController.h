#pragma once
#include "core/ScreenFactory.h"

// The my-account page (third tab).
class QZMineViewController : public NamedScreen {
  Q_OBJECT
 public:
  QZMineViewController() : NamedScreen(QStringLiteral("QZMineViewController"), QStringLiteral("我的账户")) {}
};
