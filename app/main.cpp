// Program entry: runs the application loop with the application delegate.
#include <QApplication>
#include <QIcon>

#include "account/AccountScreens.h"
#include "core/AppDelegate.h"
#include "loans/LoanScreens.h"
#include "platform/FirstFrame.h"
#include "platform/View.h"
#ifdef LUMO_HAVE_WEBENGINE
#include "webengine/WebEngine.h"
#endif

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(lumo_resources);
#ifdef LUMO_HAVE_WEBENGINE
  lumo::webengine::prepareBeforeApplication();
#endif
  QApplication app(argc, argv);
#ifdef LUMO_HAVE_WEBENGINE
  lumo::webengine::install();  // the engine itself starts with the first page shown
#endif
  QApplication::setApplicationName(QStringLiteral("Lumo"));
  QApplication::setWindowIcon(QIcon(lumo::images::named(QStringLiteral("app_icon"))));
  lumo::quitAfterFirstFrameIfAsked();
  registerAccountScreens();
  registerLoanScreens();
  AppDelegate delegate;
  delegate.application_didFinishLaunchingWithOptions();
  return app.exec();
}
