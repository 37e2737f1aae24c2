#pragma once
// A fresh program environment for screen tests and the screenshot tour: a new
// home folder, the clock in manual mode, the sandbox server on a loopback port
// with the client pointed at it, the network reported up, and a new session
// object, window and application delegate. Screens are driven through real
// widgets (clicks, typing) and the real HTTP client.
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "core/AppDelegate.h"
#include "core/BaseViewController.h"
#include "core/GloablConfig.h"
#include "platform/foundation/Scheduler.h"
#include "platform/views/AlertView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "sandbox/SandboxServer.h"
#include "tests/common/NamedScreen.h"

class AppEnvironment {
 public:
  // Starts everything; answers false when the sandbox could not listen.
  bool start();
  void stop();

  sandbox::SandboxServer& server() { return *m_server; }
  AppDelegate& delegate() { return *m_delegate; }
  void setDelegate(AppDelegate* d);
  GloablConfig& config() { return *GloablConfig::shared(); }
  lumo::Window& window() { return lumo::Window::instance(); }

  // The window afresh at a screen profile ("320x480@2"); the next start()
  // goes back to the profile of the settings.
  void useScreen(const QString& profile);
  // Runs the launch sequence of the program.
  void launch();
  // Shows a screen as the window's root inside a new navigation stack.
  lumo::NavigationController* showInStack(lumo::ViewController* vc);
  // A screen to fill a stack below the one in use: the screen registered
  // under the name, or a plain NamedScreen (never taken for that class) for a
  // name the program does not register.
  static BaseViewController* stackScreen(const QString& name);

  // Handles events, blocking while there are none, until the condition holds;
  // false after the cap (real time, for the network). Tasks that the clock
  // has due (zero-delay ones in manual mode) run on the way.
  bool waitUntil(const std::function<bool()>& cond, int capMs = 8000);
  // Waits until the sandbox has seen n requests of the interface in all and
  // the client has handled every answer on its way (an answer the sandbox
  // delays is not waited for).
  bool waitForRequests(const QString& iface, int n = 1);
  // Waits until no request of the client waits for its answer (or fails) any
  // more; false after the cap.
  bool waitForAnswers(int capMs = 8000);
  // Runs until quiet: handles posted events and the clock's due tasks
  // (zero-delay ones in manual mode) until no request of the client waits for
  // an answer but those the sandbox holds back, nothing is due and no event is
  // pending. Answers the sandbox delays, and the clock's later tasks, are not
  // waited for; false when it is not quiet after 8 s of real time.
  bool settle();
  // Waits until the sandbox has sent every answer it held back (an answer to
  // a request the client gave up goes nowhere), then settles.
  bool settleHeldAnswers();
  // A sandbox customer logged in, in the session and the config store
  // (`extraStore` is written into the store too).
  void loginAs(const QString& mobile, QVariantMap extraStore = {});
  // Waits until every request a screen has started has ended.
  bool settled(BaseViewController* screen);
  // Moves the one clock forward and lets events run.
  void advance(qint64 ms);

  // Whether a customer sees the whole widget and can tap it: it shows, lies
  // inside the window and clear of a tab bar on display, and a tap at its
  // centre reaches it (nothing covers it, no parent cuts it off).
  bool reachable(QWidget* w);

  // The customer's actions.
  void tap(QWidget* w);
  void tapAt(QWidget* root, QPoint p);
  // A finger's drag from the widget's centre by a distance, in steps, through
  // the window's hit test (whatever covers the widget takes it).
  void drag(QWidget* w, QPoint by);
  void type(lumo::TextField* field, const QString& text);
  // Keys as the keyboard delivers them: to the window, which hands them to
  // whatever holds the keyboard (also an invisible field).
  void keys(const QString& text);
  void backspace();
  void paste(const QString& text);

  lumo::ViewController* visibleScreen() { return window().visibleViewController(); }
  lumo::AlertView* topAlert() { return lumo::AlertView::topAlert(); }
  // The texts of the text toasts and toasts shown now.
  QStringList toasts();
  // The picture of the toast box showing this text; "" when it has none, and
  // "<no such toast>" when no box shows the text.
  QString toastPicture(const QString& text);
  // The last value of a field of the last request to an interface.
  QString lastField(const QString& iface, const QString& field);
  // The config store as the program reads it.
  QVariantMap store() { return GloablConfig::shared()->getConfigDic(); }
  void setStore(const QVariantMap& m) { GloablConfig::shared()->saveConfigDic(m); }
  // Writes a picture of the window into the folder named by LUMO_SHOTS.
  void shot(const QString& name);

 private:
  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<sandbox::SandboxServer> m_server;
  std::unique_ptr<AppDelegate> m_delegate;
};

// The first visible widget under a root with this title/text (or object name).
lumo::Button* findButton(QWidget* root, const QString& title);
lumo::Label* findLabel(QWidget* root, const QString& text);
