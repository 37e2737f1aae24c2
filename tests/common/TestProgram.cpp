#include "tests/common/TestProgram.h"

#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "app/AppScreens.h"
#include "core/GloablConfig.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "platform/foundation/Settings.h"

namespace {
// The program's own chatter (every request it posts, every line of the system
// log) stays out of a test's output unless LUMO_TEST_LOG is set, so that a
// failure is what a test run shows. Tests that look at messages install their
// own handler over this one and still see everything.
QtMessageHandler g_defaultHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (g_defaultHandler) {
    g_defaultHandler(type, context, message);
  } else {
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}
}  // namespace

int runTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& body) {
  if (qEnvironmentVariableIsEmpty("LUMO_TEST_LOG")) g_defaultHandler = qInstallMessageHandler(quietHandler);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  lumo::Settings::instance().reload();
  registerAppScreens();
  // A screen asked for by a name nobody registered ends the program: a test
  // must never pass on a stand-in.
  screens::setUnknownClassHandler(
      [](const QString& className) { qFatal("no screen is registered as %s", qPrintable(className)); });
  // Likewise a route between features that nobody filled.
  routes::setUnfilledRouteHandler(
      [](routes::Route route) { qFatal("no screen fills the route %s", qPrintable(routes::nameOf(route))); });
  const int status = body(argc, argv);
  GloablConfig::resetShared();
  return status;
}
