#pragma once
// Fixture for screen tests: a fresh home folder, the clock in manual mode,
// the sandbox server on a loopback port with the client pointed at it, the
// network reported up, a new session object, window and application delegate.
// Screens are driven through real widgets (clicks, typing) and the real HTTP
// client.
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "platform/AlertView.h"
#include "platform/Scheduler.h"
#include "platform/TextField.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "sandbox/SandboxServer.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  sandbox::SandboxServer& server() { return *m_server; }
  AppDelegate& delegate() { return *m_delegate; }
  GloablConfig& config() { return *GloablConfig::shared(); }
  lumo::Window& window() { return lumo::Window::instance(); }

  // Runs the launch sequence of the program.
  void launch();
  // Shows a screen as the window's root inside a navigation stack.
  lumo::NavigationController* showInStack(lumo::ViewController* vc);

  // Processes events (real time, for the network) until the condition holds;
  // false after the cap.
  bool waitUntil(const std::function<bool()>& cond, int capMs = 8000);
  // Waits until the sandbox has seen n requests of the interface in all and
  // the client has had the chance to handle the answer.
  bool waitForRequests(const QString& iface, int n = 1);
  // Waits until the client has handled every answer it is waiting for.
  void settle(int ms = 50);
  // Moves the one clock forward and lets events run.
  void advance(qint64 ms);

  // The customer's actions.
  void tap(QWidget* w);
  void tapAt(QWidget* w, QPoint p);
  void type(lumo::TextField* field, const QString& text);

  // What is on the screen.
  lumo::ViewController* visibleScreen() { return window().visibleViewController(); }
  template <typename T>
  T* visible() {
    return dynamic_cast<T*>(visibleScreen());
  }
  lumo::AlertView* topAlert() { return lumo::AlertView::topAlert(); }
  // The texts of the text toasts and toasts shown now.
  QStringList toasts();
  // The last value of a field of the last request to an interface.
  QString lastField(const QString& iface, const QString& field);
  // The config store as the program reads it.
  QVariantMap store() { return GloablConfig::shared()->getConfigDic(); }
  void setStore(const QVariantMap& m) { GloablConfig::shared()->saveConfigDic(m); }
  // Saves a picture of the window under the tour folder when LUMO_SHOTS is set.
  void shot(const QString& name);

  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<sandbox::SandboxServer> m_server;
  std::unique_ptr<AppDelegate> m_delegate;
};

// Finds a widget of a type under a root whose text, title or object name
// matches (the first one in tree order).
lumo::Button* findButton(QWidget* root, const QString& title);
lumo::Label* findLabel(QWidget* root, const QString& text);
