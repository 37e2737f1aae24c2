#include "loans/messages/MessageScreens.h"

#include "core/ScreenFactory.h"
#include "loans/messages/QZGgdetailViewController.h"
#include "loans/messages/QZMessageViewController.h"
#include "loans/messages/QZMessegedetailViewController.h"

void registerMessageScreens() {
  screens::registerFactory(QStringLiteral("QZMessageViewController"), [] { return new QZMessageViewController; });
  screens::registerFactory(QStringLiteral("QZMessegedetailViewController"),
                           [] { return new QZMessegedetailViewController; });
  screens::registerFactory(QStringLiteral("QZGgdetailViewController"), [] { return new QZGgdetailViewController; });
}
