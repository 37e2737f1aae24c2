/*
 * Registers the three message screens with the name factory; each lambda makes a new instance of
 * the class its name spells. No typed route is filled here.
 */
#include "loans/MessageScreens.h"

#include "core/ScreenFactory.h"
#include "loans/QZGgdetailViewController.h"
#include "loans/QZMessageViewController.h"
#include "loans/QZMessegedetailViewController.h"

void registerMessageScreens() {
  screens::registerFactory(QStringLiteral("QZMessageViewController"), [] { return new QZMessageViewController; });
  screens::registerFactory(QStringLiteral("QZMessegedetailViewController"),
                           [] { return new QZMessegedetailViewController; });
  screens::registerFactory(QStringLiteral("QZGgdetailViewController"), [] { return new QZGgdetailViewController; });
}
