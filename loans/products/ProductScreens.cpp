/*
 * Lets the screen factory build each of the three product pages from its class name.
 */
#include "loans/products/ProductScreens.h"

#include "core/ScreenFactory.h"
#include "loans/products/QZDiscoveryViewController.h"
#include "loans/products/QZHcargoViewController.h"
#include "loans/products/QZPosfenqiViewController.h"

// Each call maps a name to a lambda that returns a fresh, parentless page.
void registerProductScreens() {
  screens::registerFactory(QStringLiteral("QZHcargoViewController"), [] { return new QZHcargoViewController; });
  screens::registerFactory(QStringLiteral("QZDiscoveryViewController"), [] { return new QZDiscoveryViewController; });
  screens::registerFactory(QStringLiteral("QZPosfenqiViewController"), [] { return new QZPosfenqiViewController; });
}
