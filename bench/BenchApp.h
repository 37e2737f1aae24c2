#pragma once
// The program in a benchmark's own process, driven as a customer drives it:
// launched as shipped (the application delegate, every screen registered,
// the real window and HTTP client) with a customer whose login is kept from an
// earlier run, and taps delivered through the window's hit test. Also the
// display's round trip that ends a frame. For benchmarks only.
#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

#include "app/AppScreens.h"
#include "core/AppDelegate.h"
#include "core/BaseViewController.h"
#include "core/GloablConfig.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"

namespace bench {

// Runs the event loop until done() holds (looked at every few milliseconds at
// the latest); false after capMs.
inline bool spinUntil(const std::function<bool()>& done, int capMs = 20000) {
  QTimer tick;
  tick.start(2);
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > capMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Lets the event loop run for a while.
inline void spinFor(int ms) {
  QElapsedTimer t;
  t.start();
  spinUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

// Points the program's settings at a server of this process ("http://host:port"),
// its network checks too.
inline void pointSettingsAt(const QString& baseUrl) {
  const QString host = baseUrl.mid(QStringLiteral("http://").size());
  qputenv("LUMO_API_BASE", baseUrl.toUtf8());
  qputenv("LUMO_NOTIFIER_HOST", host.toUtf8());
  qputenv("LUMO_ACTION_HOST", host.toUtf8());
  lumo::Settings::instance().reload();
}

// The launch of a customer who logged in on an earlier run (no gesture set):
// the guide pages were seen, the first-screen choice shows the tab bar logged
// in. The API base and the other settings are the process's (LUMO_* in the
// environment, or set before this).
inline std::unique_ptr<AppDelegate> launchLoggedIn(const QString& mobile, const QString& userId) {
  lumo::UserDefaults::standard().setBool(QStringLiteral("firstLaunch"), true);
  lumo::UserDefaults::standard().synchronize();
  GloablConfig().saveConfigDic({{QStringLiteral("isLogin"), QStringLiteral("1")},
                                {QStringLiteral("username"), mobile},
                                {QStringLiteral("userId"), userId}});
  registerAppScreens();
  auto delegate = std::make_unique<AppDelegate>();
  delegate->application_didFinishLaunchingWithOptions();
  return delegate;
}

// A finger's tap at a point of the window: press and release go to whatever
// the window's hit test finds there.
inline void tapAt(QWidget* window, QPoint p) {
  QWidget* target = window->childAt(p);
  if (!target) target = window;
  const QPointF local = target->mapFrom(window, p);
  const QPointF global = window->mapToGlobal(QPointF(p));
  QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(p), global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(target, &release);
}

inline void tap(QWidget* w) {
  QWidget* window = w->window();
  tapAt(window, w->mapTo(window, w->rect().center()));
}

// The first label on display under root showing exactly this text.
inline lumo::Label* labelWithText(QWidget* root, const QString& text) {
  for (auto* l : root->findChildren<lumo::Label*>())
    if (l->text() == text && l->isVisible()) return l;
  return nullptr;
}

// A tap on the tab bar's item of that index (its items share the bar's width).
inline bool tapTab(int index) {
  auto* tabs = qobject_cast<lumo::TabBarController*>(lumo::Window::instance().rootViewController());
  if (!tabs || !tabs->tabBar()) return false;
  QWidget* bar = tabs->tabBar();
  const int count = int(tabs->viewControllers().size());
  if (index < 0 || index >= count) return false;
  const QPoint inBar(bar->width() * (2 * index + 1) / (2 * count), bar->height() / 2);
  QWidget* window = bar->window();
  tapAt(window, bar->mapTo(window, inBar));
  return true;
}

// Whether no request a screen started still waits for its answer.
inline bool requestsEnded(BaseViewController* screen) {
  if (!screen) return true;
  for (const auto& r : screen->arrayRequest)
    if (r && r->isStarted() && !r->isFinished() && !r->isCancelled()) return false;
  return true;
}

// Waits until the display has taken everything sent to it so far: on an X
// display a round trip to the server (which handles requests in order, so
// the frames put before are on the screen); elsewhere (offscreen) a flushed
// frame is already in its place.
inline void displayRoundTrip() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace bench
