// The floors of the launch benchmark: a bare Qt window of the application's
// size, built the same way, that reports its first painted frame; with --cjk
// the window also paints one label of Chinese text in the system font, so
// that the floor includes the first use of the fonts.
#include <QApplication>
#include <QWidget>
#include <cstring>

#include "platform/FirstFrame.h"
#include "platform/Screen.h"
#include "platform/Window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lumo::quitAfterFirstFrameIfAsked();
  auto* root = new lumo::ViewController;
  if (argc > 1 && std::strcmp(argv[1], "--cjk") == 0) {
    auto* label = new lumo::Label(QRectF(0, 20, 320, 44), root->view());
    label->setText(QStringLiteral("首页 我的账户"));
    label->setAlignment(Qt::AlignCenter);
  }
  lumo::Window::instance().setRootViewController(root);
  lumo::Window::instance().makeKeyAndVisible();
  return app.exec();
}
