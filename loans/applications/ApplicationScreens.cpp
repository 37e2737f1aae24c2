/*
 * Registers the five application screens with the screen factory under names that match their
 * class names. It also fills the MyApplications route with a factory for the list screen. Each
 * lambda builds a new controller on every call.
 */
#include "loans/applications/ApplicationScreens.h"

#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "loans/applications/QZAlreadyRecordViewController.h"
#include "loans/applications/QZAuditingViewController.h"
#include "loans/applications/QZCancelreasonViewController.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "loans/applications/QZRepayingViewController.h"

void registerApplicationScreens() {
  // The route's parameters are not read. The list screen sets listType 0 itself in viewDidLoad.
  routes::fill<routes::MyApplications>([](const routes::MyApplications&) { return new QZMyapplyViewController; });
  screens::registerFactory(QStringLiteral("QZMyapplyViewController"), [] { return new QZMyapplyViewController; });
  screens::registerFactory(QStringLiteral("QZRepayingViewController"), [] { return new QZRepayingViewController; });
  screens::registerFactory(QStringLiteral("QZAuditingViewController"), [] { return new QZAuditingViewController; });
  screens::registerFactory(QStringLiteral("QZAlreadyRecordViewController"),
                           [] { return new QZAlreadyRecordViewController; });
  screens::registerFactory(QStringLiteral("QZCancelreasonViewController"),
                           [] { return new QZCancelreasonViewController; });
}
