// The reference for the launch benchmark: a bare Qt window of the same size,
// built the same way, that reports its first painted frame.
#include <QApplication>
#include <QWidget>

#include "platform/FirstFrame.h"
#include "platform/Screen.h"
#include "platform/Window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lumo::quitAfterFirstFrameIfAsked();
  auto* root = new lumo::ViewController;
  lumo::Window::instance().setRootViewController(root);
  lumo::Window::instance().makeKeyAndVisible();
  return app.exec();
}
