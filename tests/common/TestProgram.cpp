#include "tests/common/TestProgram.h"

#include <QApplication>
#include <QTemporaryDir>

#include "app/AppScreens.h"
#include "core/GloablConfig.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "platform/foundation/Settings.h"

int runTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& body) {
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
