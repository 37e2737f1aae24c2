#pragma once
// The loan-product screens that the rest of the program creates by name.
#include "core/ScreenFactory.h"

// The home page (first tab).
class QZHomepageViewController : public NamedScreen {
  Q_OBJECT
 public:
  QZHomepageViewController() : NamedScreen(QStringLiteral("QZHomepageViewController"), QStringLiteral("首页")) {}
};

// The store-booking screen (second tab).
class QZZaqorderViewController : public NamedScreen {
  Q_OBJECT
 public:
  QZZaqorderViewController() : NamedScreen(QStringLiteral("QZZaqorderViewController"), QStringLiteral("发现")) {}
};

void registerLoanScreens();
