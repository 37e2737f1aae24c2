/*
 * Registers three product screens with the name factory under their class names, so they can be
 * created by name. None fills a typed route.
 */
#include "loans/ProductScreens.h"

#include "core/ScreenFactory.h"
#include "loans/QZDiscoveryViewController.h"
#include "loans/QZHcargoViewController.h"
#include "loans/QZPosfenqiViewController.h"

void registerProductScreens() {
  screens::registerFactory(QStringLiteral("QZHcargoViewController"), [] { return new QZHcargoViewController; });
  screens::registerFactory(QStringLiteral("QZDiscoveryViewController"), [] { return new QZDiscoveryViewController; });
  screens::registerFactory(QStringLiteral("QZPosfenqiViewController"), [] { return new QZPosfenqiViewController; });
}
