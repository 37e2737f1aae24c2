#pragma once
// The application delegate: the launch sequence, the guide pages, the
// network-status notifier, the first-screen choice and the three-tab bar.
#include <QObject>
#include <QPointer>

#include "core/Notifications.h"
#include "platform/network/Reachability.h"
#include "platform/views/Screen.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Window.h"

class AppDelegate : public QObject {
  Q_OBJECT
 public:
  AppDelegate();
  ~AppDelegate() override;
  // The application's delegate (the one made by the program entry).
  static AppDelegate* shared();
  static void setShared(AppDelegate* d);

  lumo::Window* window = nullptr;
  QPointer<lumo::TabBarController> tabbar;
  QPointer<lumo::ScrollView> scr;
  lumo::Reachability* _reach = nullptr;
  unsigned _status = 2;

  bool application_didFinishLaunchingWithOptions();
  void makeLaunchView();
  void btn();
  void startWatchingNetworkStatus();
  void reachabilityChanged(lumo::Reachability* reach);
  void showGestureLoginController();
  void inittabar();
  void selectedTapTabBarItems(lumo::TabBarItem& item);
  // The kept tab bar becomes the root on its first tab with a 0.1-s fade (or
  // without a transition), or it is built when there is none yet.
  enum class Transition { Fade, None };
  void returnToTabBar(Transition transition = Transition::Fade);
  // Every tab's navigation stack back at its root, without animation: after a
  // logout no screen of the previous customer stays reachable.
  void popEveryTabToRoot();

  // The application-state callbacks do nothing. The delegate's interface
  // names them; nothing calls them (the desktop has no such states).
  void applicationWillResignActive() {}
  void applicationDidEnterBackground() {}
  void applicationWillEnterForeground() {}
  void applicationDidBecomeActive() {}
  void applicationWillTerminate() {}
};
