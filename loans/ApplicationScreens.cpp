/*
 * Fills the MyApplications route so other features reach the list by typed key. Also registers
 * that list and the application detail screens with the name factory.
 */
#include "loans/ApplicationScreens.h"

#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "loans/QZAlreadyRecordViewController.h"
#include "loans/QZAuditingViewController.h"
#include "loans/QZCancelreasonViewController.h"
#include "loans/QZMyapplyViewController.h"
#include "loans/QZRepayingViewController.h"

void registerApplicationScreens() {
  // The route's key carries no inputs, and this makes the same class as the name registration
  // below.
  routes::fill<routes::MyApplications>([](const routes::MyApplications&) { return new QZMyapplyViewController; });
  screens::registerFactory(QStringLiteral("QZMyapplyViewController"), [] { return new QZMyapplyViewController; });
  screens::registerFactory(QStringLiteral("QZRepayingViewController"), [] { return new QZRepayingViewController; });
  screens::registerFactory(QStringLiteral("QZAuditingViewController"), [] { return new QZAuditingViewController; });
  screens::registerFactory(QStringLiteral("QZAlreadyRecordViewController"),
                           [] { return new QZAlreadyRecordViewController; });
  screens::registerFactory(QStringLiteral("QZCancelreasonViewController"),
                           [] { return new QZCancelreasonViewController; });
}
