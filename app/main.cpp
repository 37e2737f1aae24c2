// Program entry: runs the application loop with the application delegate.
#include <QApplication>
#include <QIcon>

#include "app/AppScreens.h"
#include "core/AppDelegate.h"
#include "platform/views/FirstFrame.h"
#include "platform/views/View.h"
#include "platform/web/WebEnginePlugin.h"

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  // The page engine is loaded, and set up, with the first page shown.
  lumo::webengine::usePlugin(QCoreApplication::applicationDirPath() + QStringLiteral("/liblumo_webengine.so"));
  QApplication::setApplicationName(QStringLiteral("Lumo"));
  lumo::quitAfterFirstFrameIfAsked();
  // Drawing the icon is not worth delaying the first frame for.
  lumo::afterFirstFrame([] { QApplication::setWindowIcon(QIcon(lumo::images::named(QStringLiteral("app_icon")))); });
  registerAppScreens();
  AppDelegate delegate;
  delegate.application_didFinishLaunchingWithOptions();
  return app.exec();
}
